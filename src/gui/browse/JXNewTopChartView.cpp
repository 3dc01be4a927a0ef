#include "gui/browse/JXNewTopChartView.h"

#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/JXICarouseView.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/Clock.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/lists/GridFlow.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/overlays/LoadingView.h"
#include "gui/ui/screens/JXPagerViewController.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QJsonObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Marks the banner row's item.
const QString kBannerItem = QStringLiteral("\x01banner");
} // namespace

// ---- controller ----

JXNewTopChartController::JXNewTopChartController(JXNewTopChartView *page)
    : BaseCollectionController(page)
    , m_page(page)
{
}

void JXNewTopChartController::registerNibWithCollection(BaseCollectionView *)
{
    BaseListCell *film = m_page->newFilmCell();
    m_filmCell = film->nibName();
    registerCell(film);
    registerCell(new NoFilmCell);
    registerCell(new JXNewTopBannerCell);
}

QString JXNewTopChartController::getCellIdentifierWithItem(const QVariant &item) const
{
    // Texts are the banner row and the empty or failure line; anything else is a film.
    if (item.typeId() != QMetaType::QString && !item.isNull())
        return m_filmCell;
    if (item.toString() == kBannerItem)
        return QStringLiteral("JXNewTopBannerCell");
    return QStringLiteral("NoFilmCell");
}

QSizeF JXNewTopChartController::sizeForItemAtIndexPath(const JXIndexPath &indexPath) const
{
    const QVariant item = itemAtIndexPath(indexPath);
    const int width = m_page->collectionView()->headerWidth();
    if (item.toString() == kBannerItem)
        return { double(qMax(10, width)), m_page->seams().sizes.getHeightFeatureHeaderBanner() };
    if (getCellIdentifierWithItem(item) == QLatin1String("NoFilmCell"))
        return { double(qMax(10, width)), 80 };
    // A film's place in its row of the grid.
    return GridFlow::posterGrid()
        .placeOf(indexPath.row, m_page->collectionView()->viewport()->width(), m_page->sizeCell())
        .size;
}

QRect JXNewTopChartController::cellRectForItemAtIndexPath(const JXIndexPath &indexPath,
                                                          const QRect &place) const
{
    if (getCellIdentifierWithItem(itemAtIndexPath(indexPath)) != m_filmCell)
        return place;
    const QSizeF cell = m_page->sizeCell();
    const GridFlow::Place film = GridFlow::posterGrid().placeOf(
        indexPath.row, m_page->collectionView()->viewport()->width(), cell);
    return { place.topLeft() + film.cellOffset.toPoint(), cell.toSize() };
}

void JXNewTopChartController::didSelectItemAtIndexPath(const JXIndexPath &indexPath)
{
    if (indexPath.section != 1)
        return;
    QPointer<JXNewTopChartView> page(m_page);
    const int row = indexPath.row;
    // Deferred, so the press finishes before a screen opens.
    QTimer::singleShot(0, m_page, [page, row] {
        if (page)
            page->didSelectItemAtRow(row);
    });
}

void JXNewTopChartController::refreshHeaderDidChange()
{
    m_page->refershCollectionView();
}

// ---- page ----

JXNewTopChartView::JXNewTopChartView(const AppSeams &seams, QWidget *parent)
    : BaseViewController(parent)
    , m_seams(seams)
{
}

JXNewTopChartView::~JXNewTopChartView() = default;

int JXNewTopChartView::pageSize()
{
    return DeviceHelper::isDeviceIPad() ? 30 : 15;
}

BaseListCell *JXNewTopChartView::newFilmCell() const
{
    return new JXFilmCollectionViewCell(m_seams);
}

QSizeF JXNewTopChartView::sizeCell() const
{
    return JXFilmCollectionViewCell::cellSize(m_seams.sizes);
}

void JXNewTopChartView::endRefreshing()
{
    m_refreshing = false;
    if (m_controller)
        m_controller->doneLoadingTableViewData();
}

void JXNewTopChartView::handOffScroll()
{
    if (auto *owner = qobject_cast<JXPagerViewController *>(ownerViewController()))
        owner->handleScroll();
}

void JXNewTopChartView::viewDidLoad()
{
    GAITracker();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);

    m_collectionView = new BaseCollectionView(this);
    // The films' places carry the grid's spacing and insets.
    m_collectionView->setSpacing(0);
    m_collectionView->setNearEndDistance(10);
    // The tab bar lies over the page's foot: the last row must scroll clear of it.
    m_collectionView->setContentInsetBottom(
        qMax(Shell::tabBarHeight(), int(GridFlow::posterGrid().insets().bottom())));
    m_collectionView->show();
    m_controller = new JXNewTopChartController(this);
    m_controller->initWithTargetCollection(m_collectionView, true);
    connect(m_collectionView, &BaseCollectionView::nearEnd, this,
            &JXNewTopChartView::scrollViewDidScroll);
    connect(m_collectionView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        placeCarousel();
        placeRetry();
        leaveEndWhenAway();
    });
    connect(m_collectionView->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &JXNewTopChartView::leaveEndWhenAway);

    m_carousel = new JXICarouseView(m_seams, m_collectionView->viewport());
    m_carousel->setAlwaysCarousel(true);
    m_carousel->hide();
    // The banners lie over the grid's head: Tab reaches them first.
    QWidget::setTabOrder(m_carousel, m_collectionView);

    m_spinner = new LoadingView(this);
    m_spinner->hide();

    m_retry
        = new QPushButton(JXLocalizedString(QStringLiteral("Retry")), m_collectionView->viewport());
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFixedSize(120, 36);
    KeyboardFocus::enable(m_retry); // the app's mark when Tab reaches it
    JXStyleSheet::setLook(m_retry, "retrySmall");
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The keyboard stays on the screen, on the grid that loads, rather than
        // moving on to the tab bar when the button hides.
        if (m_retry->hasFocus())
            m_collectionView->setFocus(KeyboardFocus::shows(m_retry) ? Qt::TabFocusReason
                                                                     : Qt::OtherFocusReason);
        m_retry->hide();
        m_listFilm.clear();
        reloadGrid();
        // The spinner stays a moment even when the answer fails at once (a service
        // that refuses the connection): the press shows that it asked again.
        m_retryFeedbackUntilMs = m_seams.clock.nowMs() + kRetryFeedbackMs;
        setDataForCollectionView();
    });

    updateFrameForCollectionView();
    setDataForCollectionView();
}

void JXNewTopChartView::viewWillAppear(bool)
{
    updateFrameForCollectionView();
}

void JXNewTopChartView::resizeEvent(QResizeEvent *event)
{
    BaseViewController::resizeEvent(event);
    updateFrameForCollectionView();
}

void JXNewTopChartView::updateFrameForCollectionView()
{
    if (!m_collectionView)
        return;
    // The grid's columns follow its width (GridFlow), asked again at every layout.
    m_collectionView->setGeometry(rect());
    m_spinner->setGeometry((width() - 60) / 2, qMin(height() / 3, 160), 60, 60);
    m_collectionView->doItemsLayout();
    placeCarousel();
}

void JXNewTopChartView::GAITracker()
{
    setScreenName(QStringLiteral("TopChart-Hot"));
    m_seams.tracker.trackEventWithView(QStringLiteral("TopChart-Hot"), QStringLiteral("View"),
                                       QStringLiteral("Film item"));
    m_seams.facebook.trackEventShowInforWithView(QStringLiteral("TopChart-Hot"));
}

JXNewTopChartView::PageAnswer JXNewTopChartView::readListAnswer(const QJsonValue &answer,
                                                                bool code3IsEmpty)
{
    PageAnswer result;
    // The chart and newest lists never say they ended: each arrival at the end asks
    // again, and what comes twice is dropped by the merge.
    result.more = true;
    const ApiAnswer reply(answer);
    if (reply.isAccepted()) {
        result.kind = PageAnswer::Kind::Films;
        result.films = reply.data().toArray();
    } else if (reply.isRefusal() && code3IsEmpty) {
        result.kind = PageAnswer::Kind::NoResult;
    } else {
        result.kind = PageAnswer::Kind::Unchanged;
        result.message = reply.message();
    }
    return result;
}

void JXNewTopChartView::callAPIgetDataFrom(int start, int limit, const QString &genreId,
                                           const PageDone &done)
{
    m_seams.api.getTopVoteWithGenreId(
        genreId, QString(), start, limit,
        [done](const QJsonValue &answer) { done(readListAnswer(answer, false)); },
        [done](const ApiError &error) {
            PageAnswer failed;
            failed.kind = PageAnswer::Kind::Failed;
            failed.message = error.message;
            done(failed);
        });
}

void JXNewTopChartView::setGenreId(const QString &genreId)
{
    if (genreId == m_genreId)
        return;
    m_genreId = genreId;
    m_listFilm.clear();
    if (m_controller)
        reloadGrid();
}

void JXNewTopChartView::clearFilms()
{
    m_listFilm.clear();
    if (m_controller)
        reloadGrid();
}

void JXNewTopChartView::setDataForCollectionView()
{
    ++m_generation;
    m_endloadmore = false;
    m_isLoading = false;
    m_askedAtEnd = false;
    m_isFirstLoading = true;
    if (m_listFilm.isEmpty() && m_spinner) {
        m_spinner->show();
        m_spinner->raise();
        m_spinner->startAnimation(true);
    }
    callAPIGetBanner(m_generation);
    loadPage(0, true);
}

void JXNewTopChartView::refershCollectionView()
{
    if (!DeviceHelper::detectInternet()) {
        m_controller->doneLoadingTableViewData();
        return;
    }
    m_refreshing = true;
    setDataForCollectionView();
}

void JXNewTopChartView::callAPIGetBanner(int generation)
{
    if (bannerPage() < 0)
        return;
    QPointer<JXNewTopChartView> self(this);
    m_seams.api.getDiscoverHeaderWithPosition(
        0, bannerPage(), 1, false,
        [self, generation](const QJsonValue &answer) {
            const ApiAnswer reply(answer);
            if (!self || generation != self->m_generation || !reply.isAccepted())
                return;
            const QList<JXBannerObject> banners = BrowseHelper::bannersFromAnswer(reply.data());
            // Replaced, never appended: a refresh shows each banner once, and an
            // empty answer takes the old ones away.
            self->m_listBanner = banners;
            self->m_carousel->setUpiCarouseViewWithObject(banners);
            self->reloadGrid();
        },
        [](const ApiError &) {});
}

void JXNewTopChartView::loadPage(int start, bool first)
{
    const int generation = m_generation;
    const int limit = pageSize();
    QPointer<JXNewTopChartView> self(this);
    callAPIgetDataFrom(
        start, limit, m_genreId, [self, generation, first](const PageAnswer &answer) {
            if (!self || generation != self->m_generation)
                return; // an answer for an earlier genre, keyword or refresh
            JXNewTopChartView *page = self.data();
            if (first) {
                const qint64 wait = page->m_retryFeedbackUntilMs - page->m_seams.clock.nowMs();
                page->m_retryFeedbackUntilMs = 0;
                if (wait > 0 && answer.kind == PageAnswer::Kind::Failed) {
                    page->m_seams.clock.singleShot(int(wait), page,
                                                   [self, generation, first, answer] {
                                                       if (self && generation == self->m_generation)
                                                           self->applyPage(answer, first);
                                                   });
                    return;
                }
            }
            page->applyPage(answer, first);
        });
}

void JXNewTopChartView::applyPage(const PageAnswer &answer, bool first)
{
    if (first && !answer.title.isEmpty())
        Q_EMIT titleAnswered(answer.title);
    if (first) {
        m_isFirstLoading = false;
        m_spinner->startAnimation(false);
        m_spinner->hide();
        if (m_refreshing) {
            m_refreshing = false;
            m_controller->doneLoadingTableViewData();
        }
    }
    m_isLoading = false;
    switch (answer.kind) {
    case PageAnswer::Kind::Films:
        if (first)
            m_listFilm.clear();
        getDataFromArray(answer.films);
        if (m_listFilm.isEmpty())
            ErrorCode3();
        m_endloadmore = !answer.more;
        break;
    case PageAnswer::Kind::NoResult:
        if (first)
            m_listFilm.clear();
        ErrorCode3();
        m_endloadmore = true;
        break;
    case PageAnswer::Kind::Unchanged:
    case PageAnswer::Kind::Failed:
        // A refusal ends paging only where the page says no more can come; a
        // failure keeps the list and paging open, so the next arrival at the
        // end asks again. A first load that brings no films over a list of none
        // ("no films", an older failure) says what went wrong: the service's
        // reason, else the failure with its retry, never "no films".
        m_endloadmore = answer.kind == PageAnswer::Kind::Unchanged && !answer.more;
        if (first && std::none_of(m_listFilm.cbegin(), m_listFilm.cend(), [](const QVariant &item) {
                return bool(item.value<FilmPtr>());
            })) {
            const bool failed
                = answer.kind == PageAnswer::Kind::Failed || answer.message.trimmed().isEmpty();
            const QString text = failed
                ? JXLocalizedString(QStringLiteral("Could not load. Pull down to try again."))
                : answer.message;
            m_listFilm = { text };
            // A failure offers a retry; a refusal's message does not.
            m_failureText = failed ? text : QString();
        }
        // A next page that failed says so; the user's next scroll at the end asks
        // again, even one that cannot move the grid.
        if (answer.kind == PageAnswer::Kind::Failed)
            m_askedAtEnd = false;
        if (!first && answer.kind == PageAnswer::Kind::Failed && isVisible())
            JXPopUpInfo::popInfoViewWithText(JXLocalizedString(
                QStringLiteral("Could not load more films. Scroll down to try again.")));
        break;
    }
    reloadGrid();
    if (first)
        m_collectionView->verticalScrollBar()->setValue(0);
}

void JXNewTopChartView::getDataFromArray(const QJsonArray &films)
{
    if (films.isEmpty())
        return;
    if (m_listFilm.size() == 1 && !m_listFilm.first().value<FilmPtr>())
        m_listFilm.clear();
    QSet<QString> ids;
    for (const QVariant &item : std::as_const(m_listFilm))
        if (const FilmPtr film = item.value<FilmPtr>())
            ids.insert(film->getFilmID().value_or(QString()));
    for (const auto &value : films) {
        auto film = std::make_shared<FilmObject>(value);
        const QString id = film->getFilmID().value_or(QString());
        if (ids.contains(id))
            continue;
        ids.insert(id);
        m_listFilm.append(QVariant::fromValue(film));
    }
}

void JXNewTopChartView::ErrorCode3()
{
    if (m_listFilm.isEmpty())
        m_listFilm.append(kNoResult);
}

void JXNewTopChartView::reloadGrid()
{
    BaseCollectionController::Items items;
    BaseCollectionController::Section banner;
    if (!m_listBanner.isEmpty())
        banner.append(kBannerItem);
    items.append(banner);
    items.append(m_listFilm);
    m_controller->updateCollectionViewWithListItem(items);
    // A list holding only its "no films" or failure line has nothing to reach: Tab
    // passes it (a failure's Retry is the stop).
    const bool reachable = !m_listBanner.isEmpty()
        || std::any_of(m_listFilm.cbegin(), m_listFilm.cend(), [](const QVariant &item) {
               return item.typeId() != QMetaType::QString && !item.isNull();
           });
    m_collectionView->setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
    QTimer::singleShot(0, this, [self = QPointer<JXNewTopChartView>(this)] {
        if (self) {
            self->placeCarousel();
            self->placeRetry();
        }
    });
}

void JXNewTopChartView::placeRetry()
{
    if (!m_retry)
        return;
    // Only the failure line itself: a lone film is no text and reads as empty.
    const bool failed = !m_isFirstLoading && !m_failureText.isEmpty() && m_listFilm.size() == 1
        && m_listFilm.first().typeId() == QMetaType::QString
        && m_listFilm.first().toString() == m_failureText;
    const QRect rect = failed
        ? m_collectionView->visualRect(m_controller->indexForIndexPath({ 1, 0 }))
        : QRect();
    if (!rect.isValid()) {
        m_retry->hide();
        return;
    }
    m_retry->move(rect.center().x() - m_retry->width() / 2, rect.bottom() + 4);
    m_retry->show();
    m_retry->raise();
}

void JXNewTopChartView::placeCarousel()
{
    if (!m_carousel)
        return;
    if (m_listBanner.isEmpty() || m_controller->rowCount() == 0) {
        m_carousel->hide();
        return;
    }
    const QRect rect = m_collectionView->visualRect(m_controller->index(0));
    if (!rect.isValid()) {
        m_carousel->hide();
        return;
    }
    m_carousel->setGeometry(rect);
    m_carousel->show();
}

void JXNewTopChartView::leaveEndWhenAway()
{
    if (m_askedAtEnd && m_collectionView && !m_collectionView->isNearEnd())
        m_askedAtEnd = false;
}

void JXNewTopChartView::scrollViewDidScroll()
{
    handOffScroll();
    // The grid reports its end at every wheel turn or key that leaves it there: a
    // chart that never says "no more" would ask once per turn.
    if (m_endloadmore || m_isLoading || m_isFirstLoading || m_askedAtEnd)
        return;
    int films = 0;
    for (const QVariant &item : std::as_const(m_listFilm))
        if (item.value<FilmPtr>())
            ++films;
    if (films == 0)
        return;
    m_isLoading = true;
    m_askedAtEnd = true;
    loadPage(films, false);
}

void JXNewTopChartView::didSelectItemAtRow(int row)
{
    if (row < 0 || row >= m_listFilm.size())
        return;
    const FilmPtr film = m_listFilm.at(row).value<FilmPtr>();
    if (!film)
        return;
    BrowseHelper::openFilm(m_seams.navigator, film->getFilmID().value_or(QString()));
}
