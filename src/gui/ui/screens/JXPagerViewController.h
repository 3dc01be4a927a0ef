#pragma once

#include "gui/ui/screens/JXBaseViewController.h"

#include <QList>
#include <QPointer>

class QVariantAnimation;

// The base of every screen that shows pages side by side under the segment strip:
// pages in a ring, kept in step with the strip. A tap on the strip or a horizontal
// drag over a list on the page turns to another page. What the pages are is the
// screen's: it makes them and hears of each one placed and each swipe that ends.
class JXPagerViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    static constexpr int kSegmentPauseMs = 200;
    static constexpr int kPageAnimationMs = 260;
    static constexpr int kSwipeDistance = 60;

    explicit JXPagerViewController(QWidget *parent = nullptr);

    // Every page, in order.
    const QList<BaseViewController *> &pages() const { return m_pages; }
    int currentIndex() const { return m_currentIndex; }
    BaseViewController *currentPage() const;
    int getIndexOfViewController(BaseViewController *page) const;
    // The ring: the page before the first is the last, after the last the first.
    BaseViewController *viewControllerBefore(BaseViewController *page) const;
    BaseViewController *viewControllerAfter(BaseViewController *page) const;
    // A completed swipe to the next (+1) or previous (-1) page.
    void swipe(int direction);
    void didSelectSegmentViewButtonAtIndex(int index) override;
    // A page's list scrolled: the bar follows it.
    void handleScroll();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The pages, made once when the screen loads.
    virtual QList<BaseViewController *> createPages() = 0;
    // The page at index was placed in the pager.
    virtual void didAddPage(BaseViewController *page, int index)
    {
        Q_UNUSED(page)
        Q_UNUSED(index)
    }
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
    QPointer<QVariantAnimation> m_animation;
    QPoint m_pressPos;
    bool m_tracking = false;
};
