/*
 * Builds the home page as a scrolled column of rows and keeps it in step with the catalogue,
 * banner and recents answers. A load shows stored answers or placeholders when there is nothing to
 * keep, asks for banners and catalogue together, and waits for both before it decides whether the
 * rows must be built again. Until the first paint just the rows that fill the window are made; the
 * rest wait as recipes in m_rowsToBuild. m_rows, m_rowHeight and the layout describe the same rows
 * and have to change together. Mouse and wheel pulls at the top open a gap for the refresh header,
 * which starts a new load through its delegate calls.
 */
#include "gui/browse/JXFeatureTableView.h"

#include "gui/browse/BrowseHelper.h"
#include "gui/browse/JXFeatureRows.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/AppState.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "core/device/Reachability.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXUserVideoManager.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "gui/ui/style/ScrollIndicators.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

constexpr int kPlaceholderRows = 4;
constexpr int kPlaceholderFilms = 10;

// A row of blank posters shown before any answer.
std::shared_ptr<CollectionObject> collectionDefault()
{
    QJsonArray films;
    for (int i = 0; i < kPlaceholderFilms; ++i)
        films.append(QJsonObject { { QStringLiteral("name_en"), QString() },
                                   { QStringLiteral("name_vi"), QString() } });
    const QJsonObject group { { QStringLiteral("contents"), films },
                              { QStringLiteral("name"), QString() } };
    // The values lead rowFor() to an ordinary film row: no ads, style 1 and a film list that is
    // not empty. The empty group name later hides the "See more" button.
    return std::make_shared<CollectionObject>(
        QJsonObject { { QStringLiteral("ads"), QStringLiteral("0") },
                      { QStringLiteral("style"), QStringLiteral("1") },
                      { QStringLiteral("contents"), QJsonArray { group } } });
}

// A missing film list gives an empty one, which the row's dataForCell() ignores.
QList<QVariant> itemsOf(const std::optional<RecordList<FilmObject>> &films)
{
    QList<QVariant> items;
    if (films)
        for (const auto &film : *films)
            items.append(QVariant::fromValue(film));
    return items;
}

} // namespace

JXFeatureTableView::RowSpec JXFeatureTableView::rowFor(const JXGetSizeItemHelper &sizes,
                                                       CollectionObject &collection, bool last)
{
    // A style that is not a number reads as 0 and falls through to the film row.
    const int style = collection.getCollectionStype().toInt();
    const bool ads = collection.getAds();
    RowSpec shape { RowKind::TopFilm, sizes.getSizeTableFeatureTop() };
    // Style 2 is tested before ads, so such a collection is a banner row even when it is marked as
    // an ad.
    if (style == 2) {
        shape = { RowKind::CategoryBanner, sizes.getHeightListCateFeature() };
    } else if (ads) {
        shape = { RowKind::Empty,
                  style == 1 ? sizes.getHeightFeatureHeaderBanner()
                             : sizes.getHeightListCateFeature() };
    } else {
        const auto films = collection.getListFilmOfCollection();
        if (!films || films->isEmpty())
            shape.kind = RowKind::Empty;
    }
    // The last collection gets 10 pixels more, so a row of 180 becomes 190, except for a style 1
    // ad. The height is worked out again whenever it is asked, which is why the caller keeps the
    // value of last with each row.
    if (last && !(style == 1 && ads))
        shape.height += 10;
    return shape;
}

JXFeatureTableView::JXFeatureTableView(const AppSeams &seams, QWidget *parent)
    : QScrollArea(parent)
    , m_seams(seams)
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so the rows need no width of their own.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of its own: Tab goes through its rows, each scrolled into view.
    setFocusPolicy(Qt::NoFocus);
    // No style sheet here: one on the area would send every widget of every row
    // through its rules as Home is built and shown.
    viewport()->setAutoFillBackground(false);
    useThinScrollBars(this);
    m_content = new QWidget;
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    m_content->setPalette(palette);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 60);
    m_layout->setSpacing(0);
    // The scroll area takes ownership of the content here, and the rows are later made as children
    // of the content.
    setWidget(m_content);
    // A wheel sends no release event. Each wheel step restarts this timer, and its running out
    // counts as letting go.
    m_wheelRelease = new QTimer(this);
    m_wheelRelease->setSingleShot(true);
    m_wheelRelease->setInterval(kWheelReleaseMs);
    connect(m_wheelRelease, &QTimer::timeout, this, &JXFeatureTableView::releasePull);
    // Scrolled before the rows below the window were built: they come at once.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &JXFeatureTableView::buildRowsBelow);
    // The filter goes on the empty area as well as on the rows, so a pull can start between or
    // below them.
    watchForPulls(viewport());
    watchForPulls(m_content);
    setUpKvqRefreshHeader();
    // Every reported change of the network asks the service's client initialisation
    // again; the catalogue is asked again when the network comes back after a failure.
    connect(&Reachability::shared(), &Reachability::statusChanged, this,
            [this](Reachability::Status status) {
                // Asked on each change, even when the network has gone; only the catalogue below
                // depends on the new status.
                m_seams.state.checkUpdate();
                if (status != Reachability::NotReachable
                    && (m_topFailed || m_listTopFilms.isEmpty()))
                    setdataForTableView();
            });
}

JXFeatureTableView::~JXFeatureTableView() = default;

void JXFeatureTableView::initDelegateAndDataSource()
{
    setdataForTableView();
}

void JXFeatureTableView::dataDefualt()
{
    m_listBanner.clear();
    m_listTopFilms.clear();
    // With the remembered answers cleared, the next accepted banner answer differs from them and
    // is taken; the catalogue is taken because of m_placeholder.
    m_bannerAnswer = QJsonValue();
    m_topAnswer = QJsonValue();
    for (int i = 0; i < kPlaceholderRows; ++i)
        m_listTopFilms.append(collectionDefault());
    m_placeholder = true;
    rebuildRows();
}

void JXFeatureTableView::setdataForTableView()
{
    // Answers carry the number of the load that asked for them. If a retry raises it from 3 to 4,
    // a late answer of load 3 is dropped and cannot complete load 4.
    ++m_generation;
    // The flags are cleared before the calls, so that an answer delivered at once still counts for
    // this load.
    m_isBannerResponse = false;
    m_isTopResponse = false;
    m_topFailed = false;
    // A refresh over real rows leaves them in place until its answers are in. Stored rows or
    // placeholders come only when there are no rows or the error box is showing.
    if ((m_listTopFilms.isEmpty() || m_errorShown) && !showStoredAnswers())
        dataDefualt();
    callAPIGetBanner();
    callAPIGetListTop();
}

bool JXFeatureTableView::showStoredAnswers()
{
    // The stored catalogue is shown at once, so the first paint has the rows and
    // pictures of the last visit rather than placeholders; the same answers delivered
    // again by the calls change nothing.
    JXAPIEngineer &api = m_seams.api;
    const ApiAnswer top(api.storedAllListCategory());
    // Nothing has been changed up to here, so on false the caller can still put up placeholders.
    if (top.raw().isNull() || !top.isAccepted())
        return false;
    m_listTopFilms = CollectionObject::createListDataFromListDict(top.data())
                         .value_or(RecordList<CollectionObject>());
    // Kept in its raw form, because callAPIGetListTop() compares the next answer with it to tell
    // whether the rows are out of date.
    m_topAnswer = top.data();
    m_placeholder = false;
    const ApiAnswer banner(api.storedDiscoverHeader(kBannerPosition, kBannerPage, kBannerType));
    // The banners are optional: without a stored answer the rows are shown with no banner row, and
    // the catalogue is still used.
    m_listBanner.clear();
    m_bannerAnswer = QJsonValue();
    if (!banner.raw().isNull() && banner.isAccepted()) {
        m_listBanner = BrowseHelper::bannersFromAnswer(banner.data());
        m_bannerAnswer = banner.data();
    }
    rebuildRows();
    return true;
}

void JXFeatureTableView::answered()
{
    // Both answers are awaited, so the rows are built once for the pair. A failed call counts as
    // an answer too, otherwise a refresh would never end.
    if (!m_isBannerResponse || !m_isTopResponse)
        return;
    if (m_refreshing)
        doneLoadingTableViewData();
    else if (m_refreshHeaderView)
        m_refreshHeaderView->refreshLastUpdatedDate(); // the first pull shows when the rows came
    // A fresh answer that says what the stored one said leaves the rows as they are:
    // building them again costs the launch its first pictures' time.
    if (m_rowsStale || m_errorShown != (m_topFailed && (m_placeholder || m_listTopFilms.isEmpty()))
        || m_builtWithRecents != showsRecents())
        reloadData();
    else
        ++m_reloadCount;
    completeBlockSetDataForTableView();
}

void JXFeatureTableView::completeBlockSetDataForTableView()
{
    // Before Home's first paint the recents wait for it: their answer is written to the
    // store and shown, which that paint need not wait for.
    if (m_seams.user.checkIsLogin()) {
        // firstPainted() picks the note up and makes the call then.
        if (m_painted)
            callAPIGetRecent();
        else
            m_recentsAfterPaint = true;
    }
    if (!JXNetworkHelper::detectInternet()) {
        m_seams.shell.setTabBarCanTouch(true);
        setEnabled(true);
    }
}

void JXFeatureTableView::callAPIGetListTop()
{
    const int generation = m_generation;
    QPointer<JXFeatureTableView> self(this);
    m_seams.api.getAllListCategoryWithCompleteBlock(
        [self, generation](const QJsonValue &answer) {
            // The pointer is tested first, since the page may be gone and the number is read
            // through it. Nothing below relies on a single answer for each load: a second one is
            // compared and counted in the same way.
            if (!self || generation != self->m_generation)
                return;
            // A cache miss comes as an empty answer: it counts, and changes nothing.
            const ApiAnswer reply(answer);
            if (!answer.isNull() && reply.isAccepted()) {
                // Placeholders have to give way whatever the answer says; real rows only when its
                // data differs. An accepted answer that cannot be read as a list gives an empty
                // catalogue.
                if (self->m_placeholder || reply.data() != self->m_topAnswer) {
                    const auto list = CollectionObject::createListDataFromListDict(reply.data());
                    self->m_listTopFilms = list.value_or(RecordList<CollectionObject>());
                    self->m_topAnswer = reply.data();
                    self->m_rowsStale = true;
                }
                self->m_placeholder = false;
            } else if (!answer.isNull()) {
                // A refused answer is a failure only while placeholders are showing. Rows already
                // loaded are kept, and no error box takes their place.
                self->m_topFailed = self->m_placeholder;
            }
            self->m_isTopResponse = true;
            self->answered();
        },
        [self, generation](const ApiError &) {
            if (!self || generation != self->m_generation)
                return;
            // Set even when real rows are showing. They stay, as the error box also needs
            // placeholders or an empty list, but the flag makes the catalogue be asked again when
            // the network returns.
            self->m_topFailed = true;
            self->m_isTopResponse = true;
            self->answered();
        });
}

void JXFeatureTableView::callAPIGetBanner()
{
    const int generation = m_generation;
    QPointer<JXFeatureTableView> self(this);
    m_seams.api.getDiscoverHeaderWithPosition(
        kBannerPosition, kBannerPage, kBannerType, true,
        [self, generation](const QJsonValue &answer) {
            if (!self || generation != self->m_generation)
                return;
            const ApiAnswer reply(answer);
            // An empty, refused or unchanged answer leaves the banners and the rows as they are.
            if (!answer.isNull() && reply.isAccepted() && reply.data() != self->m_bannerAnswer) {
                // Fresh banners replace the cached ones.
                self->m_listBanner = BrowseHelper::bannersFromAnswer(reply.data());
                self->m_bannerAnswer = reply.data();
                self->m_rowsStale = true;
            }
            self->m_isBannerResponse = true;
            self->answered();
        },
        [self, generation](const ApiError &) {
            if (!self || generation != self->m_generation)
                return;
            // A banner failure sets no error: the load goes on with the banners it has.
            self->m_isBannerResponse = true;
            self->answered();
        });
}

void JXFeatureTableView::getListRecent()
{
    if (!m_seams.state.isReview())
        callAPIGetRecent();
}

void JXFeatureTableView::callAPIGetRecent()
{
    // No load number is needed here: answers go into the store and the row is read from the store,
    // so a late one shows nothing out of date by itself. The storing also goes on when the page
    // has been deleted; just the display is skipped.
    QPointer<JXFeatureTableView> self(this);
    m_seams.api.getListRecentOfUser(
        m_seams.user.getIdOfUser(), 6, 0,
        [self](const QJsonValue &answer) {
            const ApiAnswer reply(answer);
            if (reply.isAccepted()) {
                const QJsonArray items = reply.data().toArray();
                for (const auto &value : items) {
                    const QJsonObject item = value.toObject();
                    // An entry is split: "ext" holds the record of the watching and "data" the
                    // film. An entry without a readable record is passed over, and the rest are
                    // still stored.
                    auto recent = JXMyRecentObject::myRecentObjectFromObject(
                        item.value(QLatin1String("ext")));
                    if (!recent)
                        continue;
                    const QJsonValue cover = item.value(QLatin1String("data"))
                                                 .toObject()
                                                 .value(QLatin1String("cover"));
                    // The cover's address for width 320 replaces the record's own picture. If the
                    // cover is not an object, the picture stays as it was.
                    if (cover.isObject())
                        recent->setThumb(JXAPIEngineer::textForm(
                            cover.toObject().value(QLatin1String("320")).toVariant()));
                    JXDatabaseHelper::addOneMyRecentWithEpObject(*recent);
                }
            }
            if (self)
                self->recentsChanged();
        },
        [self](const ApiError &) {
            // The stored recents may have changed on this device, so they are shown again even
            // when the service did not answer.
            if (self)
                self->recentsChanged();
        });
}

void JXFeatureTableView::recentsChanged()
{
    // Only the recents row shows them: while it stays, it takes them in place, and the
    // other rows (and their pictures) are left alone.
    if (m_recentRow && !m_rowsStale && m_builtWithRecents && showsRecents()) {
        ++m_reloadCount;
        m_recentRow->dataForCell();
        return;
    }
    // The row coming or going alone: the other rows are not built again (at launch the
    // first recents answer lands as Home's first pictures do).
    if (!m_rowsStale && !m_rows.isEmpty() && m_builtWithRecents != showsRecents()) {
        ++m_reloadCount;
        setRecentRowShown(showsRecents());
        return;
    }
    // Rows that are out of date for another reason are built anew as a whole, which brings the
    // recents in as well.
    reloadData();
}

void JXFeatureTableView::setRecentRowShown(bool shown)
{
    m_builtWithRecents = shown;
    if (!shown) {
        if (m_recentRow) {
            // Taken out of the bookkeeping before it is deleted, so fitRowHeights() and the Tab
            // chain do not meet a dying row. It is hidden at once because deleteLater() waits for
            // the event loop.
            m_rows.removeAll(m_recentRow.data());
            m_rowHeight.remove(m_recentRow.data());
            m_layout->removeWidget(m_recentRow);
            m_recentRow->hide();
            m_recentRow->deleteLater();
        }
        m_recentRow = nullptr;
        return;
    }
    // Under the banners, where a full build puts it.
    const int at = m_header && !m_rows.isEmpty() && m_rows.constFirst() == m_header ? 1 : 0;
    auto *recent = new JXMyRecentTableViewCell(m_seams, m_content);
    recent->dataForCell();
    m_rowHeight.insert(recent, [this] { return m_seams.sizes.getSizeTableFeatureRecent(); });
    // Heights are cut to whole pixels in the same way everywhere, 123.7 to 123. fitRowHeights()
    // compares the cut values, so a different rounding here would make it see a change that is not
    // there.
    recent->setFixedHeight(int(m_rowHeight.value(recent)()));
    m_layout->insertWidget(at, recent);
    m_rows.insert(at, recent);
    m_recentRow = recent;
    watchForPulls(recent);
    // Tab meets it where it shows, not after everything built before it.
    KeyboardFocus::chainInOrder(m_rows);
}

void JXFeatureTableView::refreshHeaderDidChange()
{
    getListRecent();
    setdataForTableView();
}

void JXFeatureTableView::startRefresh()
{
    // One refresh at a time: another trigger is ignored until answered() ends the current one.
    if (m_refreshing)
        return;
    if (!JXNetworkHelper::detectInternet()) {
        // Nothing to ask: the header goes back once it has taken the release.
        QTimer::singleShot(0, this, [self = QPointer<JXFeatureTableView>(this)] {
            if (self && self->m_refreshHeaderView)
                self->m_refreshHeaderView->scrollViewDataSourceDidFinishedLoading();
        });
        return;
    }
    // Set before the calls, so an answer that comes at once finds the refresh under way and can
    // end it.
    m_refreshing = true;
    refreshHeaderDidChange();
}

void JXFeatureTableView::setUpKvqRefreshHeader()
{
    if (m_refreshHeaderView)
        return;
    // A child of the scroll area rather than of its content, so it does not scroll with the rows;
    // placeHeader() moves it instead.
    auto *header = new BaseRefreshTableHeaderView(this);
    header->setDelegate(this);
    // The gap closes when the header reports that it has finished, not when the answers arrive.
    connect(header, &BaseRefreshTableHeaderView::loadingFinished, this,
            [this] { setContentInsetTop(0, true); });
    m_refreshHeaderView = header;
    placeHeader();
    header->show();
}

void JXFeatureTableView::doneLoadingTableViewData()
{
    // Cleared before the header is told, so that if it asks whether loading is still going on it
    // hears no.
    m_refreshing = false;
    if (m_refreshHeaderView)
        m_refreshHeaderView->scrollViewDataSourceDidFinishedLoading();
}

void JXFeatureTableView::egoRefreshTableHeaderDidTriggerRefresh(BaseRefreshTableHeaderView *)
{
    startRefresh();
}

bool JXFeatureTableView::egoRefreshTableHeaderDataSourceIsLoading(BaseRefreshTableHeaderView *)
{
    return m_refreshing;
}

QDateTime
JXFeatureTableView::egoRefreshTableHeaderDataSourceLastUpdated(BaseRefreshTableHeaderView *)
{
    // No time is stored: the moment of asking is the answer, and answered() has the header ask
    // when the rows have come.
    return QDateTime::currentDateTime();
}

void JXFeatureTableView::pullTo(double distance)
{
    if (!m_refreshHeaderView)
        return;
    // The distance is held between 0 and kMaxPull, so an upward move past the starting point
    // closes the gap and goes no further.
    m_pull = qBound(0.0, distance, double(kMaxPull));
    m_refreshHeaderView->scrollViewDidScroll(m_pull);
    // Read after the header has been told the distance. While it is loading, the gap does not
    // shrink below kLoadingInset, even with a pull of 0.
    const bool loading = m_refreshHeaderView->state() == BaseRefreshTableHeaderView::Loading;
    // Not animated, so the gap keeps to the pointer.
    setContentInsetTop(
        qMax(qRound(m_pull), loading ? BaseRefreshTableHeaderView::kLoadingInset : 0), false);
}

void JXFeatureTableView::releasePull()
{
    // The release may come from the mouse while a wheel pull is still waiting for its timer;
    // stopping it avoids a second release.
    m_wheelRelease->stop();
    const double pulled = m_pull;
    m_pull = 0;
    if (!m_refreshHeaderView)
        return;
    m_refreshHeaderView->scrollViewDidEndDragging(pulled);
    // The header may start a refresh during the call above, so its state is read only now: the gap
    // then settles at the loading height, otherwise it closes.
    const bool loading = m_refreshHeaderView->state() == BaseRefreshTableHeaderView::Loading;
    setContentInsetTop(loading ? BaseRefreshTableHeaderView::kLoadingInset : 0, true);
}

void JXFeatureTableView::setContentInsetTop(int inset, bool animated)
{
    BaseRefreshTableHeaderView::moveInset(this, m_insetAnimation, m_inset, inset, animated,
                                          [this](int value) {
                                              // Runs for each value on the way. The margin and the
                                              // header move in the same step, so the header's foot
                                              // does not drift from the rows.
                                              m_inset = value;
                                              setViewportMargins(0, value, 0, 0);
                                              placeHeader();
                                          });
}

void JXFeatureTableView::placeHeader()
{
    if (!m_refreshHeaderView)
        return;
    // The header's foot follows the top of the rows, so its text shows in the gap.
    const int h = qMax(height(), BaseRefreshTableHeaderView::kLoadingInset);
    m_refreshHeaderView->setGeometry(0, m_inset - h, width(), h);
    m_refreshHeaderView->setVisible(m_inset > 0);
}

void JXFeatureTableView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeHeader();
    fitRowHeights();
}

void JXFeatureTableView::fitRowHeights()
{
    // The rows' heights are those of the window now (a turned tablet's, say).
    bool changed = false;
    for (QWidget *row : std::as_const(m_rows)) {
        const auto height = m_rowHeight.constFind(row);
        // Only rows whose whole-pixel height differs are touched, so a resize that changes no
        // height asks for no new layout.
        if (height != m_rowHeight.constEnd() && row->height() != int((*height)())) {
            row->setFixedHeight(int((*height)()));
            changed = true;
        }
    }
    // Laid out again once the rows show: a page coming into sight is resized before its
    // content counts as shown, and the rows' own request is dropped then, which left
    // taller rows over one another in the old room.
    if (changed)
        QTimer::singleShot(0, this, [this] { m_layout->invalidate(); });
}

void JXFeatureTableView::watchForPulls(QWidget *widget)
{
    // Covers the children that exist at this moment, so a row is passed in after it has been
    // filled. Installing the filter again on the same widget does not double it.
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

bool JXFeatureTableView::eventFilter(QObject *watched, QEvent *event)
{
    // Presses land on the rows' own widgets: the pull is read from all of them.
    switch (event->type()) {
    case QEvent::Paint:
        // Paints arrive from every watched widget; firstPainted() acts on the first and returns at
        // once for the others.
        firstPainted();
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Taken in screen coordinates: the rows move down as the gap opens, so a position within
        // the row would shift under a pointer that stands still.
        m_pressGlobal = mouse->globalPosition();
        // A pull can begin only with the left button and with the list at its top; elsewhere the
        // press is left to the row.
        m_pressAtTop = mouse->button() == Qt::LeftButton && m_refreshHeaderView
            && verticalScrollBar()->value() <= verticalScrollBar()->minimum();
        m_pulling = false;
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressAtTop || !(mouse->buttons() & Qt::LeftButton))
            break;
        const double dy = mouse->globalPosition().y() - m_pressGlobal.y();
        // The first 6 pixels are left to an ordinary press: a move of 5 is none of ours, one of 7
        // begins a pull. Once begun it remains a pull, even if the pointer goes back above its
        // start.
        if (m_pulling || dy > 6) {
            m_pulling = true;
            pullTo(dy * kPullResistance);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressAtTop = false;
        if (m_pulling) {
            // A pull is not a tap on what lies under the pointer.
            m_pulling = false;
            releasePull();
            return true;
        }
        break;
    default:
        break;
    }
    // The base filter has to see the remaining events, since QScrollArea follows the resizing of
    // its content through it.
    return QScrollArea::eventFilter(watched, event);
}

bool JXFeatureTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        // Done before the wheel step is applied, so that the scroll range already includes the
        // rows still waiting.
        buildRowsBelow();
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        const bool atTop = verticalScrollBar()->value() <= verticalScrollBar()->minimum();
        // Upward steps at the top open the gap and downward steps close an open one before the
        // list scrolls. A usual notch of 120 adds 30 pixels to the pull, and one the other way
        // takes them off.
        if (m_refreshHeaderView && ((delta > 0 && atTop) || (delta < 0 && m_pull > 0))) {
            pullTo(m_pull + delta / 4.0);
            m_wheelRelease->start();
            event->accept();
            return true;
        }
    }
    return QScrollArea::viewportEvent(event);
}

bool JXFeatureTableView::showsRecents() const
{
    // The one test for whether the recents row belongs on the page; its result is kept in
    // m_builtWithRecents at each build and compared later to see whether the row must come or go.
    return m_seams.user.checkIsLogin() && !m_seams.state.isReview()
        && !m_seams.videos.getAllMyRecent().isEmpty();
}

void JXFeatureTableView::reloadData()
{
    // Counts the reloads after answers; placeholders and stored rows are built through
    // rebuildRows() directly and do not count.
    ++m_reloadCount;
    rebuildRows();
}

void JXFeatureTableView::rebuildRows()
{
    m_rowsStale = false;
    m_builtWithRecents = showsRecents();
    const int scroll = verticalScrollBar()->value();
    // A rebuild can start inside a click on one of these rows, as with the retry button, so the
    // widgets must outlive the current event.
    for (QWidget *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    m_rowHeight.clear();
    // Rows still waiting belong to the old catalogue and would otherwise be added under the new
    // one.
    m_rowsToBuild.clear();
    // takeAt() hands over the layout item, which has to be deleted here; the row's widget is not
    // deleted with it.
    while (m_layout->count())
        delete m_layout->takeAt(0);
    // A row's height is asked of the window's sizes again at every turn.
    auto add = [this](QWidget *row, const std::function<double()> &height) {
        // A finished widget is wrapped like a waiting row, so both kinds go through addRow() and
        // its bookkeeping.
        addRow({ height, [row] { return row; } });
    };
    const auto fixed = [](double height) { return [height] { return height; }; };

    if (!m_listBanner.isEmpty()) {
        auto *header = new JXFeatureTopHeaderView(m_seams, m_content);
        header->dataForCell(m_listBanner);
        add(header, [this] { return m_seams.sizes.getHeightFeatureHeaderBanner() + 4; });
        m_header = header;
    }
    if (showsRecents()) {
        auto *recent = new JXMyRecentTableViewCell(m_seams, m_content);
        recent->dataForCell();
        add(recent, [this] { return m_seams.sizes.getSizeTableFeatureRecent(); });
        m_recentRow = recent;
    }
    m_errorShown = m_topFailed && (m_placeholder || m_listTopFilms.isEmpty());
    if (m_errorShown) {
        auto *box = new QWidget(m_content);
        auto *label
            = new QLabel(JXLocalizedString(QStringLiteral(
                             "Could not load the catalogue. Check your connection and try again.")),
                         box);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        JXStyleSheet::setLook(label, "sectionText");
        label->setFont(JXFontFormat::bodyFont());
        auto *retry = new QPushButton(JXLocalizedString(QStringLiteral("Try again")), box);
        retry->setObjectName(QStringLiteral("retryButton"));
        retry->setCursor(Qt::PointingHandCursor);
        JXStyleSheet::setLook(retry, "retryBig");
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(30, 40, 30, 20);
        layout->addWidget(label);
        layout->addWidget(retry, 0, Qt::AlignHCenter);
        connect(retry, &QPushButton::clicked, this, [this] { setdataForTableView(); });
        add(box, fixed(200));
    }
    // Before Home's first paint only the rows the window shows are built: the others
    // would cost that paint their making and polishing, and come right after it.
    QList<PendingRow> below;
    // With the error box up no collections are listed, but the information row below is still
    // added.
    for (int i = 0; !m_errorShown && i < m_listTopFilms.size(); ++i) {
        const std::shared_ptr<CollectionObject> entry = m_listTopFilms[i];
        const bool last = i == m_listTopFilms.size() - 1;
        const RowSpec shape = rowFor(m_seams.sizes, *entry, last);
        // Ads are never shown, so their rows take no room.
        if (shape.kind == RowKind::Empty)
            continue;
        // The collection is shared with the lambdas, so a waiting row can still be measured and
        // made after m_listTopFilms has been replaced.
        const auto height
            = [this, entry, last] { return rowFor(m_seams.sizes, *entry, last).height; };
        below.append(
            { height, [this, entry, kind = shape.kind]() -> QWidget * {
                 CollectionObject &collection = *entry;
                 const auto films = collection.getListFilmOfCollection();
                 if (kind == RowKind::CategoryBanner) {
                     auto *row = new JXFeatureTopFilmTableViewCell(
                         m_seams, JXFeatureStripController::Kind::CategoryBanners, m_content);
                     // Banner collections have no page of their own to open here, so the id is
                     // empty and the button is hidden.
                     row->dataForCell(itemsOf(films), QString(), collection.getCollectionName());
                     row->buttonSeeAll()->hide();
                     return row;
                 }
                 auto *row = new JXFeatureTopFilmTableViewCell(
                     m_seams, JXFeatureStripController::Kind::Films, m_content);
                 const QString name = collection.getCollectionName();
                 row->dataForCell(itemsOf(films), collection.getColletionID(), name);
                 row->buttonSeeAll()->setHidden(name.isEmpty());
                 return row;
             } });
    }
    below.append({ fixed(DeviceHelper::isDeviceIPad() ? 150 : 140), [this]() -> QWidget * {
                      return new JXFeatureInfoTableViewCell(m_seams.navigator, m_content);
                  } });
    const double room = scroll + DeviceHelper::getWinFrame().height();
    double filled = 0;
    // The banner, recents or error rows are already in place and count towards the filled height.
    for (const QWidget *row : std::as_const(m_rows))
        filled += m_rowHeight.value(row)();
    for (const PendingRow &row : std::as_const(below)) {
        // With a window of 800 at the top and 250 already filled, rows of 200 are built at 250,
        // 450 and 650; the next would start at 850 and waits. The sum only grows, so once a row
        // waits those after it wait too and the order holds.
        if (m_painted || filled < room)
            addRow(row);
        else
            m_rowsToBuild.append(row);
        filled += row.height();
    }
    // The stretch takes the spare height and keeps the rows together at the top. It stays last,
    // because addRow() inserts in front of it.
    m_layout->addStretch(1);
    // The old scroll position is set from the event loop, when the new rows have been laid out;
    // set now, it could be cut to a range that is still too short. If the page has become shorter,
    // the scroll bar limits the value.
    QTimer::singleShot(0, this, [self = QPointer<JXFeatureTableView>(this), scroll] {
        if (self)
            self->verticalScrollBar()->setValue(scroll);
    });
}

void JXFeatureTableView::addRow(const PendingRow &row)
{
    QWidget *widget = row.make();
    widget->setFixedHeight(int(row.height()));
    m_rowHeight.insert(widget, row.height);
    // The number of rows so far is also the next layout index, which places the row after its
    // predecessors and before the stretch.
    m_layout->insertWidget(int(m_rows.size()), widget);
    m_rows.append(widget);
    watchForPulls(widget);
}

void JXFeatureTableView::firstPainted()
{
    if (m_painted)
        return;
    // From now on rebuildRows() makes all its rows at once.
    m_painted = true;
    // Right after the paint that shows the rows in view.
    QTimer::singleShot(0, this, [this] {
        buildRowsBelow();
        // The note is cleared as it is read, so the call is made once. The login is tested again
        // because it may have ended since the note was made.
        if (std::exchange(m_recentsAfterPaint, false) && m_seams.user.checkIsLogin())
            callAPIGetRecent();
    });
}

void JXFeatureTableView::buildRowsBelow()
{
    if (m_rowsToBuild.isEmpty())
        return;
    // The list is emptied before any row is built: adding rows changes the scroll range and can
    // lead back here, where the second call then finds nothing to do.
    const QList<PendingRow> rows = std::exchange(m_rowsToBuild, {});
    for (const PendingRow &row : rows)
        addRow(row);
    // Tab meets them after the rows above them, not after the window's other stops.
    KeyboardFocus::chainInOrder(m_rows);
}
