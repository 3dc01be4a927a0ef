/*
 * Builds the pages once when the screen loads, keeps them stacked in one host widget below the
 * navigation bar, and slides from one to another. Taps on the segment strip and drags caught by
 * the event filter both end in showPage(), which is also where a page's view gets loaded and its
 * lists start being watched for drags. Two indexes are kept: m_currentIndex is the selection in
 * step with the strip, while m_shownIndex is the page showPage() last brought in and is -1 before
 * the first.
 */
#include "gui/ui/screens/JXPagerViewController.h"

#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/screens/JXSegmentView.h"
#include "gui/ui/style/JXColor.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>

namespace {
const char *const kSwipeSurface = "vodSwipeSurface";
} // namespace

JXPagerViewController::JXPagerViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
}

void JXPagerViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    // createPages() is pure virtual, so the pages are made here and not in the constructor, where
    // the subclass part does not exist yet.
    createPageViewController();
}

void JXPagerViewController::createPageViewController()
{
    m_pageHost = new QWidget(this);
    m_pageHost->setAutoFillBackground(true);
    QPalette palette = m_pageHost->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    m_pageHost->setPalette(palette);
    m_pages = createPages();
    int index = 0;
    for (BaseViewController *page : std::as_const(m_pages)) {
        page->setParent(m_pageHost);
        page->setOwnerViewController(this);
        didAddPage(page, index);
        ++index;
        // Hidden explicitly, as a child that was not would appear together with the host when that
        // is shown below.
        page->hide();
    }
    m_pageHost->lower();
    m_pageHost->show();
    layoutPages();
    showPage(0, 0, false);
}

QRect JXPagerViewController::pageFrame() const
{
    const int top = JXNavigationBar::kBarHeight;
    // An 800 x 600 screen gives the pages (0, 62, 800, 538); a screen lower than the bar gives
    // height 0, not a negative one.
    return { 0, top, width(), qMax(0, height() - top) };
}

void JXPagerViewController::layoutPages()
{
    // A resize can arrive before the view is loaded, when there is no host yet.
    if (!m_pageHost)
        return;
    m_pageHost->setGeometry(pageFrame());
    for (BaseViewController *page : std::as_const(m_pages)) {
        page->resize(m_pageHost->size());
        // While a slide runs, the animation owns the positions; moving a page to 0 here would make
        // it jump.
        if (page->isVisible() && !m_animation)
            page->move(0, 0);
    }
}

void JXPagerViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    layoutPages();
}

void JXPagerViewController::viewWillAppear(bool animated)
{
    JXBaseViewController::viewWillAppear(animated);
    layoutPages();
}

void JXPagerViewController::showPage(int index, int direction, bool animated)
{
    // The list is empty until the pages are made, so this check also keeps the null m_pageHost
    // from being used.
    if (index < 0 || index >= m_pages.size())
        return;
    BaseViewController *next = m_pages.at(index);
    BaseViewController *previous
        = m_shownIndex >= 0 && m_shownIndex < m_pages.size() && m_shownIndex != index
        ? m_pages.at(m_shownIndex)
        : nullptr;
    m_shownIndex = index;
    if (m_animation)
        m_animation->stop();
    next->resize(m_pageHost->size());
    next->loadViewIfNeeded();
    // Any list on the page turns pages with a horizontal drag.
    for (QAbstractScrollArea *list : next->findChildren<QAbstractScrollArea *>()) {
        // The property marks a viewport that already has the filter. The search is repeated each
        // time a page is shown, so lists added since the last time are picked up too.
        if (list->viewport()->property(kSwipeSurface).toBool())
            continue;
        list->viewport()->setProperty(kSwipeSurface, true);
        list->viewport()->installEventFilter(this);
    }
    if (!previous || !animated || direction == 0) {
        if (previous)
            previous->hide();
        next->move(0, 0);
        next->show();
        return;
    }
    const int w = m_pageHost->width();
    next->move(direction * w, 0);
    next->show();
    next->raise();
    QPointer<BaseViewController> in(next), out(previous);
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kPageAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Both pages move by the same dx and stay edge to edge: with w = 400, direction = 1 and v =
    // 0.25, dx is 100, the new page is at 300 and the old one at -100. The QPointers cover a page
    // destroyed during the slide.
    connect(animation, &QVariantAnimation::valueChanged, this,
            [in, out, w, direction](const QVariant &v) {
                const int dx = int(v.toDouble() * w);
                if (in)
                    in->move(direction * w - direction * dx, 0);
                if (out)
                    out->move(-direction * dx, 0);
            });
    connect(animation, &QVariantAnimation::finished, this, [in, out] {
        if (out)
            out->hide();
        if (in)
            in->move(0, 0);
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

BaseViewController *JXPagerViewController::currentPage() const
{
    return m_shownIndex >= 0 && m_shownIndex < m_pages.size() ? m_pages.at(m_shownIndex) : nullptr;
}

int JXPagerViewController::getIndexOfViewController(BaseViewController *page) const
{
    const int index = int(m_pages.indexOf(page));
    // An unknown or null page counts as the first, so the ring functions still return a page.
    return index < 0 ? 0 : index;
}

BaseViewController *JXPagerViewController::viewControllerBefore(BaseViewController *page) const
{
    if (m_pages.isEmpty())
        return nullptr;
    const int index = getIndexOfViewController(page);
    return index <= 0 ? m_pages.last() : m_pages.at(index - 1);
}

BaseViewController *JXPagerViewController::viewControllerAfter(BaseViewController *page) const
{
    if (m_pages.isEmpty())
        return nullptr;
    const int index = getIndexOfViewController(page);
    return index + 1 >= m_pages.size() ? m_pages.first() : m_pages.at(index + 1);
}

void JXPagerViewController::swipe(int direction)
{
    if (!isSwipeEnabled() || direction == 0)
        return;
    BaseViewController *current = currentPage();
    BaseViewController *target
        = direction > 0 ? viewControllerAfter(current) : viewControllerBefore(current);
    const int index = getIndexOfViewController(target);
    // The direction is passed on and not worked out from the indexes: from the last of four pages,
    // +1 leads to index 0 and must still come in from the right.
    showPage(index, direction > 0 ? 1 : -1, true);
    didFinishSwipe(index);
}

void JXPagerViewController::didFinishSwipe(int index)
{
    // Set before the strip is told, so that a selection of the same index reported back returns
    // early in didSelectSegmentViewButtonAtIndex().
    m_currentIndex = index;
    if (segmentView())
        segmentView()->setSelectedButtonIndex(index);
}

void JXPagerViewController::didSelectSegmentViewButtonAtIndex(int index)
{
    if (index == m_currentIndex)
        return;
    const int old = m_currentIndex;
    m_currentIndex = index;
    if (index >= m_pages.size())
        return;
    if (JXSegmentView *strip = segmentView()) {
        // Taps during the page animation are ignored.
        strip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        QPointer<JXSegmentView> guard(strip);
        QTimer::singleShot(kSegmentPauseMs, this, [guard] {
            if (guard)
                guard->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        });
    }
    showPage(index, index < old ? -1 : 1, true);
}

void JXPagerViewController::handleScroll()
{
    if (navigationBar())
        navigationBar()->handleDidScroll();
}

bool JXPagerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A horizontal drag over a page turns to the next or previous one.
    if (watched->property(kSwipeSurface).toBool()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            m_tracking = true;
        } else if (event->type() == QEvent::MouseButtonRelease && m_tracking) {
            m_tracking = false;
            const QPoint delta
                = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_pressPos;
            // The drag must be longer than 60 px and more than twice as wide as high: (-90, 40)
            // turns to the next page, since 90 > 80, but (-90, 50) does not.
            if (qAbs(delta.x()) > kSwipeDistance && qAbs(delta.x()) > 2 * qAbs(delta.y()))
                swipe(delta.x() < 0 ? 1 : -1);
        }
        // The event is never consumed, so the list still gets its own presses and releases.
        return false;
    }
    return JXBaseViewController::eventFilter(watched, event);
}
