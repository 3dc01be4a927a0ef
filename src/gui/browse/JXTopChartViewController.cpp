#include "gui/browse/JXTopChartViewController.h"

#include "gui/browse/JXCategoryFilmView.h"
#include "gui/browse/JXNewTopChartView.h"
#include "gui/browse/JXTopChartPages.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceProfile.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXSegmentView.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>

namespace {
const char *const kSwipeSurface = "vodSwipeSurface";
} // namespace

JXTopChartViewController::JXTopChartViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
}

JXTopChartViewController::~JXTopChartViewController()
{
    NotificationManager::removeObserver(this);
}

void JXTopChartViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    setScreenName(QStringLiteral("Top Chart"));
    createPageViewController();
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { notificationChangeLanguage(); });
}

QList<JXNewTopChartView *> JXTopChartViewController::createViewControllers()
{
    return { new JXDownTopChartView, new JXNewTopChartView, new JXIMDbTopChartView };
}

QList<BaseViewController *> JXTopChartViewController::createPages()
{
    const QList<JXNewTopChartView *> grids = createViewControllers();
    return QList<BaseViewController *>(grids.begin(), grids.end());
}

QList<JXNewTopChartView *> JXTopChartViewController::viewControllers() const
{
    QList<JXNewTopChartView *> grids;
    for (BaseViewController *page : m_pages)
        if (auto *grid = qobject_cast<JXNewTopChartView *>(page))
            grids.append(grid);
    return grids;
}

void JXTopChartViewController::createPageViewController()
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
        if (auto *grid = qobject_cast<JXNewTopChartView *>(page))
            grid->setIndexNumber(index);
        ++index;
        page->hide();
    }
    m_pageHost->lower();
    m_pageHost->show();
    layoutPages();
    showPage(0, 0, false);
}

QRect JXTopChartViewController::pageFrame() const
{
    const int top = JXNavigationBar::kBarHeight;
    return { 0, top, width(), qMax(0, height() - top) };
}

void JXTopChartViewController::layoutPages()
{
    if (!m_pageHost)
        return;
    m_pageHost->setGeometry(pageFrame());
    for (BaseViewController *page : std::as_const(m_pages)) {
        page->resize(m_pageHost->size());
        if (page->isVisible() && !m_animation)
            page->move(0, 0);
    }
}

void JXTopChartViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    layoutPages();
}

void JXTopChartViewController::showPage(int index, int direction, bool animated)
{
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

BaseViewController *JXTopChartViewController::currentPage() const
{
    return m_shownIndex >= 0 && m_shownIndex < m_pages.size() ? m_pages.at(m_shownIndex) : nullptr;
}

JXNewTopChartView *JXTopChartViewController::getCurrentViewController() const
{
    return qobject_cast<JXNewTopChartView *>(currentPage());
}

int JXTopChartViewController::getIndexOfViewController(BaseViewController *page) const
{
    const int index = int(m_pages.indexOf(page));
    return index < 0 ? 0 : index;
}

BaseViewController *JXTopChartViewController::viewControllerBefore(BaseViewController *page) const
{
    if (m_pages.isEmpty())
        return nullptr;
    const int index = getIndexOfViewController(page);
    return index <= 0 ? m_pages.last() : m_pages.at(index - 1);
}

BaseViewController *JXTopChartViewController::viewControllerAfter(BaseViewController *page) const
{
    if (m_pages.isEmpty())
        return nullptr;
    const int index = getIndexOfViewController(page);
    return index + 1 >= m_pages.size() ? m_pages.first() : m_pages.at(index + 1);
}

void JXTopChartViewController::swipe(int direction)
{
    if (!isSwipeEnabled() || direction == 0)
        return;
    BaseViewController *current = currentPage();
    BaseViewController *target
        = direction > 0 ? viewControllerAfter(current) : viewControllerBefore(current);
    const int index = getIndexOfViewController(target);
    showPage(index, direction > 0 ? 1 : -1, true);
    didFinishSwipe(index);
}

void JXTopChartViewController::didFinishSwipe(int index)
{
    m_currentIndex = index;
    if (segmentView())
        segmentView()->setSelectedButtonIndex(index);
}

void JXTopChartViewController::didSelectSegmentViewButtonAtIndex(int index)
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

QStringList JXTopChartViewController::setListTitle()
{
    return { JXLocalizedString(QStringLiteral("  Popular  ")),
             JXLocalizedString(QStringLiteral(" Hot ")),
             JXLocalizedString(QStringLiteral("  Top IMDb  ")) };
}

QString JXTopChartViewController::setNameForTitle()
{
    m_nameTitle = QString();
    return m_nameTitle;
}

void JXTopChartViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->setDelegate(this);
    bar->title()->hide();
    bar->viewCenter()->show();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::Genres);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::BesideLeftInset);
    if (DeviceProfile::isPad())
        bar->buttonRight()->hide();
    bar->buttonLeft()->setBackgroundImageName(QString());
    bar->updateSearchView();
    bar->hiddenSearchBar(!DeviceProfile::isPad() || width() <= height());
}

void JXTopChartViewController::viewWillAppear(bool animated)
{
    JXBaseViewController::viewWillAppear(animated);
    layoutPages();
}

void JXTopChartViewController::viewDidAppear(bool animated)
{
    JXBaseViewController::viewDidAppear(animated);
    if (navigationBar())
        navigationBar()->setShowSearch(0);
}

void JXTopChartViewController::didSelectCategoryWithId(const QString &genreId, const QString &name)
{
    const bool all = name == QLatin1String("All");
    QPointer<JXTopChartViewController> self(this);
    QTimer::singleShot(0, this, [self, all, name] {
        if (!self || !self->navigationBar())
            return;
        // The genre button names the chosen genre on both devices: the phone's
        // title place is taken by the segment strip.
        self->navigationBar()->setGenreButtonText(all ? self->genresButtonText() : name);
    });
    for (JXNewTopChartView *page : viewControllers()) {
        page->setGenreId(genreId.isNull() ? QStringLiteral("") : genreId);
        if (page->isViewLoaded())
            page->setDataForCollectionView();
    }
}

void JXTopChartViewController::notificationChangeLanguage()
{
    const QStringList titles = setListTitle();
    if (segmentView())
        segmentView()->changeTitleLanguageWithListName(titles);
    if (JXNavigationBar *bar = navigationBar()) {
        bar->title()->setText(JXCategoryFilmView::titleForBar(bar, QString()));
        // The chosen genre keeps its place on the button, in the new language.
        const QString genre = JXCategoryFilmView::titleForBar(bar, QString());
        bar->setGenreButtonText(genre.isEmpty() ? genresButtonText() : genre);
    }
}

QString JXTopChartViewController::genresButtonText() const
{
    return JXLocalizedString(QStringLiteral("Genres"));
}

void JXTopChartViewController::handleScroll()
{
    if (navigationBar())
        navigationBar()->handleDidScroll();
}

bool JXTopChartViewController::eventFilter(QObject *watched, QEvent *event)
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
            if (qAbs(delta.x()) > kSwipeDistance && qAbs(delta.x()) > 2 * qAbs(delta.y()))
                swipe(delta.x() < 0 ? 1 : -1);
        }
        return false;
    }
    return JXBaseViewController::eventFilter(watched, event);
}
