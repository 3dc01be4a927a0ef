#pragma once

#include "JXTabDeleteView.h"

#include "ui/JXBaseViewController.h"
#include "ui/JXNavigationBar.h"

class JXLibDownloadedView;
class JXLibMyListView;
class JXLibRecentView;
class QStackedWidget;

// The Library tab: Recent, Favourite and Offline pages under a three-title strip,
// and one edit mode ("Edit" in the bar, a delete bar from the bottom) that acts on
// the page shown. In review mode only the Favourite page shows.
class JXLibraryViewController : public JXBaseViewController,
                                public JXNavigationBarDelegate,
                                public JXTabDeleteDelegate
{
    Q_OBJECT
public:
    static constexpr int kEditDelayMs = 200;

    explicit JXLibraryViewController(QWidget *parent = nullptr);
    ~JXLibraryViewController() override;

    QStringList setListTitle() override;
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didSelectSegmentViewButtonAtIndex(int index) override;

    // The bar.
    void didPressEdit() override;
    void didCancelEdit() override;
    // The delete bar.
    void didPressDelete() override;
    void didPressSelectAll(bool selectAll) override;

    // The Edit button: always for a signed-in user, else only when the page has items.
    void checkCanEdit();
    int currentIndex() const { return m_currentIndex; }
    bool isEditing() const { return m_editing; }
    JXLibRecentView *recentVC() const { return m_recentVC; }
    JXLibMyListView *myFavoriteVC() const { return m_myFavoriteVC; }
    JXLibDownloadedView *libDownload() const { return m_libDownload; }
    JXTabDeleteView *deleteView() const { return m_deleteView; }
    // A swipe ended on this page (or a strip tap).
    void showPage(int index);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int pageCount() const;
    int pageItemCount(int index) const;
    void notificationChangeLanguage();
    void layoutPages();

    QStackedWidget *m_pages = nullptr;
    JXLibRecentView *m_recentVC = nullptr;
    JXLibMyListView *m_myFavoriteVC = nullptr;
    JXLibDownloadedView *m_libDownload = nullptr;
    JXTabDeleteView *m_deleteView = nullptr;
    int m_currentIndex = 0;
    bool m_editing = false;
};
