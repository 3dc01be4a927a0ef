#pragma once

#include "gui/downloads/JXTabDeleteView.h"

#include "gui/browse/JXTopChartViewController.h"
#include "gui/seams/AppSeams.h"

class JXLibDownloadedView;
class JXLibMyListView;
class JXLibRecentView;

// The Library tab, a pager over the Recent, Favorite and Offline pages under a
// three-title strip (tap or swipe), and one edit mode ("Edit" in the bar, a delete
// bar from the bottom) that acts on the page shown; a page switch ends it. In
// review mode only the Favorite page shows.
class JXLibraryViewController : public JXTopChartViewController, public JXTabDeleteDelegate
{
    Q_OBJECT
public:
    static constexpr int kEditDelayMs = 200;

    explicit JXLibraryViewController(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXLibraryViewController() override;

    QStringList setListTitle() override;
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didSelectSegmentViewButtonAtIndex(int index) override;
    bool selectsOwnSegment() const override { return true; }

    // The bar.
    void didPressEdit() override;
    void didCancelEdit() override;
    // The delete bar.
    void didPressDelete() override;
    void didPressSelectAll(bool selectAll) override;
    void didAskToLeaveEdit() override;

    // The Edit button: always for a signed-in user, else only when the page has items.
    void checkCanEdit();
    int currentIndex() const { return m_libraryIndex; }
    bool isEditing() const { return m_editing; }
    JXLibRecentView *recentVC() const { return m_recentVC; }
    JXLibMyListView *myFavoriteVC() const { return m_myFavoriteVC; }
    JXLibDownloadedView *libDownload() const { return m_libDownload; }
    JXTabDeleteView *deleteView() const { return m_deleteView; }
    // Shows the pager's page at index, as a strip tap does.
    void showPage(int index);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    QList<BaseViewController *> createPages() override;
    bool isSwipeEnabled() const override;
    void didFinishSwipe(int index) override;
    QString barTitle() const override;
    bool showsSearchBox() const override { return false; }

private:
    // After a delete on the page shown.
    void didDeleteOnPage();
    int pageItemCount(int index) const;
    void placeDeleteView();
    void fitCenterView();

    JXLibRecentView *m_recentVC = nullptr;
    JXLibMyListView *m_myFavoriteVC = nullptr;
    JXLibDownloadedView *m_libDownload = nullptr;
    JXTabDeleteView *m_deleteView = nullptr;
    int m_libraryIndex = 0; // the library's page: 0 Recent, 1 Favorite, 2 Offline
    bool m_editing = false;
};
