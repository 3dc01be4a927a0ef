#pragma once

#include "gui/ui/JXBaseViewController.h"
#include "gui/ui/JXNavigationBar.h"

#include <QList>
#include <QPointer>

class BaseViewController;
class JXNewTopChartView;
class QVariantAnimation;

// The Top Chart tab and the base of every screen that shows pages side by side
// (grid pages or any other screen): pages in a ring, kept in step with the segment
// strip; the genre menu reloads every grid page with the chosen genre.
class JXTopChartViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    static constexpr int kSegmentPauseMs = 200;
    static constexpr int kPageAnimationMs = 260;
    static constexpr int kSwipeDistance = 60;

    explicit JXTopChartViewController(QWidget *parent = nullptr);
    ~JXTopChartViewController() override;

    // Every page, in order.
    const QList<BaseViewController *> &pages() const { return m_pages; }
    // The grid pages among them.
    QList<JXNewTopChartView *> viewControllers() const;
    int currentIndex() const { return m_currentIndex; }
    // The page shown, when it is a grid page.
    JXNewTopChartView *getCurrentViewController() const;
    BaseViewController *currentPage() const;
    int getIndexOfViewController(BaseViewController *page) const;
    // The ring: the page before the first is the last, after the last the first.
    BaseViewController *viewControllerBefore(BaseViewController *page) const;
    BaseViewController *viewControllerAfter(BaseViewController *page) const;
    // A completed swipe to the next (+1) or previous (-1) page.
    void swipe(int direction);

    QStringList setListTitle() override;
    virtual QString setNameForTitle();
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didSelectSegmentViewButtonAtIndex(int index) override;
    void didSelectCategoryWithId(const QString &genreId, const QString &name) override;
    virtual void notificationChangeLanguage();
    // The genre button's text while no genre is chosen.
    virtual QString genresButtonText() const;
    void handleScroll();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The pages; the top chart's are Popular, Hot and Top IMDb.
    virtual QList<JXNewTopChartView *> createViewControllers();
    // Any page widgets; the default is the grid pages above.
    virtual QList<BaseViewController *> createPages();
    // Whether the pages can be swiped (one page: no).
    virtual bool isSwipeEnabled() const { return m_pages.size() > 1; }
    // A swipe ended on the page at index; the default selects its segment.
    virtual void didFinishSwipe(int index);
    void showPage(int index, int direction, bool animated);
    void layoutPages();
    QRect pageFrame() const;

private:
    void createPageViewController();

    QWidget *m_pageHost = nullptr;
    QList<BaseViewController *> m_pages;
    int m_currentIndex = 0;
    int m_shownIndex = -1;
    QString m_nameTitle;
    QPointer<QVariantAnimation> m_animation;
    QPoint m_pressPos;
    bool m_tracking = false;
};
