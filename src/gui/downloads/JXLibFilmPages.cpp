/*
 * Implements the library's pages of recent and favourite films: their cells, the page they share,
 * and what each adds. reloadList reads the films through readStore and hands them to the grid;
 * fetch asks LibraryListSync for more, and a stored answer leads back to reloadList. Edit mode and
 * ticks live on the items in m_list, which a recent cell paints directly and a favourite cell asks
 * for by row. Late answers and button handlers reach the page through a QPointer, since it may be
 * gone by then.
 */
#include "gui/downloads/JXLibFilmPages.h"

#include "gui/downloads/DownloadingCell.h"
#include "gui/downloads/JXLibDownloadedView.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/application/AppState.h"
#include "core/base/AlertPresenter.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/Navigator.h"
#include "core/base/NotificationCenter.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "core/device/Reachability.h"
#include "core/library/LibraryDeletes.h"
#include "core/library/RecentPlayback.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/FilmTitle.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXMyFavoriteObject.h"
#include "core/store/JXUserVideoManager.h"
#include "gui/browse/BrowseHelper.h"
#include "gui/detail/PlayerOpener.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/lists/CellMarks.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <utility>

namespace {

// Tells a picture to be loaded from the network from a local path. Case does not matter, and an
// empty string is not a web address.
bool isWebAddress(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A thumbnail without "http" is read only when it is the app's own screenshot of the film.
QImage ownScreenshot(const QString &path, const QString &filmId)
{
    if (path.isEmpty() || filmId.isEmpty())
        return {};
    const QString own = QDir(DataRoot::documentsPath()).filePath(filmId + QStringLiteral(".jpg"));
    // Canonical paths make two spellings of one file equal, with links and ".." resolved. A
    // missing file gives an empty canonical path, so two missing files would match too; hence the
    // separate test that the file exists.
    if (QFileInfo(path).canonicalFilePath() != QFileInfo(own).canonicalFilePath()
        || !QFileInfo::exists(own))
        return {};
    return QImage(own);
}

} // namespace

QSizeF LibraryFilmCell::getSize() const
{
    return m_seams.sizes.getSizeRecentCollectionView();
}

void LibraryFilmCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    if (!m_item)
        return;
    // These insets must stay the same as in posterOf, from which the buttons and the badge are
    // placed. Changing one alone would shift them against the picture.
    const QRectF cell = QRectF(option.rect).adjusted(4, 4, -4, -4);
    const QRectF poster(cell.left(), cell.top(), cell.width(), cell.height() - 34);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(poster, 5, 5);
    // Rounds the poster's corners: the picture, the watched bar and the selection shade are all
    // cut to this path until clipping is turned off below.
    painter->setClipPath(clip);
    // A local picture comes first; the web address is tried when there is none.
    QImage image = m_item->localThumb;
    if (image.isNull() && isWebAddress(m_item->thumb)) {
        // Painting must not wait for the network. On a cache miss the load is started, this pass
        // draws the placeholder, and the viewport is repainted when the picture arrives, which
        // brings the code back to this lookup.
        image = m_seams.images.cachedImage(m_item->thumb);
        if (image.isNull()) {
            auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
            // The view may be closed before the picture arrives, so the viewport is held weakly.
            QPointer<QWidget> target(view ? view->viewport() : nullptr);
            m_seams.images.load(m_item->thumb, target, [target](const QImage &) {
                if (target)
                    target->update();
            });
        }
    }
    if (image.isNull()) {
        painter->drawImage(poster.topLeft(), ImageLoader::placeholder(poster.size().toSize()));
    } else {
        // Fills the poster without distortion and lets the clip cut what sticks out. A 300 by 200
        // picture on a 112 by 158 poster becomes 237 by 158, and 62.5 is lost on the left and on
        // the right.
        const QSizeF scaled
            = QSizeF(image.size()).scaled(poster.size(), Qt::KeepAspectRatioByExpanding);
        painter->drawImage(
            QRectF(poster.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
            image);
    }
    // A negative value means the length is unknown, and no bar is drawn. Otherwise the track goes
    // first and the orange part over it: 0.25 on a poster 112 wide fills 28.
    if (m_item->watched >= 0) {
        painter->fillRect(QRectF(poster.left(), poster.bottom() - 3, poster.width(), 3),
                          JXColor::watchedTrackColor());
        painter->fillRect(
            QRectF(poster.left(), poster.bottom() - 3, poster.width() * m_item->watched, 3),
            JXColor::orangeColor());
    }
    if (m_item->editing && m_item->selected)
        painter->fillRect(poster, JXColor::black(90));
    // What follows must not be cut to the poster; the name lies below it and would vanish.
    painter->setClipping(false);
    // In edit mode the tick takes the place of the info and play buttons. Outside it, the buttons
    // appear for an item that has a recent record.
    if (m_item->editing)
        BaseCollectionViewCell::drawEditTick(
            painter, QRectF(poster.left() + 6, poster.top() + 6, 24, 24), m_item->selected);
    else if (m_item->recent) {
        // The rectangles come from the same functions that mouseEvent tests, so what is drawn and
        // what can be pressed stay together.
        CellMarks::drawInfoButton(painter, infoButtonRect(option.rect),
                                  m_buttons.down() == CardButtons::Part::Info);
        const QRectF play = playButtonRect(option.rect);
        painter->setPen(QPen(JXColor::white(230), 2));
        painter->setBrush(m_buttons.down() == CardButtons::Part::Play ? JXColor::orangeColor()
                                                                      : JXColor::black(110));
        painter->drawEllipse(play);
        // The triangle scales with the circle. At 40 wide, r is 20: the left edge lies 6 left of
        // the centre and reaches 9 up and down, and the tip lies 10 to the right, which makes the
        // shape look centred.
        const double r = play.width() / 2;
        const QPointF c = play.center();
        const QPointF triangle[3] = { { c.x() - r * 0.3, c.y() - r * 0.45 },
                                      { c.x() - r * 0.3, c.y() + r * 0.45 },
                                      { c.x() + r * 0.5, c.y() } };
        painter->setPen(Qt::NoPen);
        painter->setBrush(JXColor::whiteColor());
        painter->drawPolygon(triangle, 3);
    }
    if (m_item->downloaded && !m_item->editing)
        CellMarks::drawDownloadedBadge(painter, downloadedBadgeRect(option.rect));
    painter->setPen(JXColor::whiteColor());
    // The font has to be set before nameBox is worked out, because the box takes its height from
    // two lines of the painter's current font, with 30 as the least.
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceHelper::isDeviceIPad() ? 12 : 11));
    // Two lines of the name, on the tablet as on the phone.
    const QRectF nameBox(cell.left(), poster.bottom() + 3, cell.width(),
                         qMax(30.0, 2 * QFontMetricsF(painter->font()).lineSpacing()));
    const QString name = CellText::wrapped(m_item->name, painter->font(), nameBox.size());
    painter->drawText(nameBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, name);
    painter->restore();
}

namespace {

// The poster's part of a cell: 4 off each side, then 34 off the bottom for the name. A cell of 120
// by 200 has a poster of 112 by 158.
QRectF posterOf(const QRectF &cell)
{
    const QRectF inner = cell.adjusted(4, 4, -4, -4);
    return { inner.left(), inner.top(), inner.width(), inner.height() - 34 };
}

} // namespace

// Centred on the poster, not on the whole cell. With a side of 40 on a 112 by 158 poster, the
// button starts 36 from the left and 59 from the top.
QRectF LibraryFilmCell::playButtonRect(const QRectF &cell)
{
    const QRectF poster = posterOf(cell);
    const double side = DeviceHelper::isDeviceIPad() ? 50 : 40;
    return { poster.center().x() - side / 2, poster.center().y() - side / 2, side, side };
}

QRectF LibraryFilmCell::infoButtonRect(const QRectF &cell)
{
    return CellMarks::infoButtonRect(posterOf(cell));
}

QRectF LibraryFilmCell::downloadedBadgeRect(const QRectF &cell)
{
    // The poster's bottom right corner, above the watched bar.
    const QRectF poster = posterOf(cell);
    const double side = DeviceHelper::isDeviceIPad() ? 20 : 16;
    // The bottom gap is 8 because the watched bar takes 3, which leaves the same 5 as on the
    // right.
    return { poster.right() - side - 5, poster.bottom() - side - 8, side, side };
}

bool LibraryFilmCell::mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option)
{
    // Cleared on every press, before the test for buttons. Otherwise a button press from before
    // edit mode would stay recorded, and didSelectItemAtRow would drop the next tap on a film.
    if (event->type() == QEvent::MouseButtonPress)
        m_lastPressOnButton = false;
    if (!hasButtons())
        return false;
    const CardButtons::Click click
        = m_buttons.mouse(event, playButtonRect(option.rect), infoButtonRect(option.rect));
    // Decided by the press alone; moves and releases leave the flag as it is for
    // didSelectItemAtRow to read.
    if (event->type() == QEvent::MouseButtonPress)
        m_lastPressOnButton = click.taken;
    // Can be called for every event, since press does nothing for Part::None.
    press(click.pressed);
    return click.taken;
}

bool LibraryFilmCell::keyEvent(QKeyEvent *event)
{
    const CardButtons::Part part = CardButtons::keyPart(event);
    if (!hasButtons() || part == CardButtons::Part::None)
        return false;
    // A held key runs the action once. Its repeats are still reported as handled, so they do not
    // go on to anyone else.
    if (!event->isAutoRepeat())
        press(part);
    return true;
}

void LibraryFilmCell::press(CardButtons::Part part)
{
    // A copy of the shared pointer keeps the film alive should the action make the cell change its
    // item.
    const LibraryFilmPtr film = m_item;
    // Any part but Play selects the info action here, so None has to be ruled out before the call.
    const Action &action = part == CardButtons::Part::Play ? m_onPlay : m_onInfo;
    if (part != CardButtons::Part::None && action)
        action(film);
}

QRectF LibraryFilmCell::innerStopRect(int stop, const QRectF &cell) const
{
    // Stop 1, the info button, is the one inner stop; other numbers get an empty rectangle.
    return stop == 1 ? infoButtonRect(cell) : QRectF();
}

void LibraryFilmCell::pressInnerStop(int stop)
{
    if (stop == 1 && hasButtons())
        press(CardButtons::Part::Info);
}

void LibraryFavoriteCell::configCell(const QVariant &item)
{
    JXFilmCollectionViewCell::configCell(item);
    // The item given to the grid is the favourite alone, which carries no tick, so the cell asks
    // the page for the tick of its row. This comes after the base has set the cell up for that
    // row.
    if (isStateEdit() && m_isTicked)
        setButtonSelected(m_isTicked(order()));
}

bool LibraryFavoriteCell::mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option)
{
    const bool taken = JXFilmCollectionViewCell::mouseEvent(event, option);
    // In edit mode the tick button already toggles the film through buttonSelectedClicked. The
    // flag makes the page skip the tap reported for the same press, which would toggle it back.
    if (event->type() == QEvent::MouseButtonPress)
        m_lastPressOnButton = taken && isStateEdit();
    return taken;
}

// ---- page ----

JXLibFilmPage::JXLibFilmPage(LibraryListSync::Kind kind, const AppSeams &seams, QWidget *parent)
    : JXNewTopChartView(seams, parent)
    , m_sync(new LibraryListSync(kind, this))
{
}

JXLibFilmPage::~JXLibFilmPage()
{
    // Observers are registered in two places, through NotificationManager and through the seams'
    // notifications, and by the derived pages as well. Their handlers capture this, so both
    // registrations are removed here.
    NotificationManager::removeObserver(this);
    m_seams.notifications.removeObserver(this);
}

BaseListCell *JXLibFilmPage::newFilmCell() const
{
    return new LibraryFilmCell(m_seams);
}

QSizeF JXLibFilmPage::sizeCell() const
{
    return m_seams.sizes.getSizeRecentCollectionView();
}

void JXLibFilmPage::viewDidLoad()
{
    // The base goes first because the lines below use its collection view and controller.
    JXNewTopChartView::viewDidLoad();
    m_empty = emptyStateLabel(collectionView()->viewport(), QStringLiteral("No films yet"));
    m_empty->setVisible(m_list.isEmpty());
    // A page whose grid uses another cell gets null from the cast and skips these handlers.
    if (auto *cell = qobject_cast<LibraryFilmCell *>(
            controller()->cellWithIdentifier(QStringLiteral("LibraryFilmCell")))) {
        QPointer<JXLibFilmPage> self(this);
        cell->setOnPlay([self](const LibraryFilmPtr &film) {
            if (self)
                self->playFilm(film);
        });
        cell->setOnInfo([self](const LibraryFilmPtr &film) {
            if (self && film)
                self->m_seams.navigator.openFilm(film->filmId);
        });
    }
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(this,
                                                                       [this](const QVariant &) {
                                                                           // Logging out empties
                                                                           // the page; nothing is
                                                                           // asked of the service,
                                                                           // and answers still on
                                                                           // their way are dropped.
                                                                           m_sync->cancel();
                                                                           setIsLoading(false);
                                                                           setEndloadmore(false);
                                                                           // m_list and the grid's rows are emptied together,
                                                                           // because didSelectRow uses the grid's row number as
                                                                           // an index into m_list.
                                                                           m_list.clear();
                                                                           setListFilm({});
                                                                           reloadGrid();
                                                                           endRefreshing();
                                                                           if (m_empty)
                                                                               m_empty->show();
                                                                       });
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(
        this, [this](const QVariant &) { setDataForCollectionView(); });
}

void JXLibFilmPage::setDataForCollectionView()
{
    // The stored films show at once; the first page from the service replaces them when it has
    // been stored.
    reloadList();
    setEndloadmore(false);
    // Not asked for by the user, so a failure brings up no message.
    fetch(0, false);
}

void JXLibFilmPage::refershCollectionView()
{
    if (!m_seams.user.checkIsLogin()) {
        // The pull has already started the refresh sign, so it must be ended even though nothing
        // is fetched.
        endRefreshing();
        return;
    }
    fetch(0, true);
}

void JXLibFilmPage::scrollViewDidScroll()
{
    handOffScroll();
    // No further pages while editing, so the list does not change under the user's ticks.
    if (m_isEditing)
        return;
    if (m_list.isEmpty())
        setEndloadmore(false);
    if (endloadmore() || m_sync->isLoading() || m_list.isEmpty())
        return;
    // The next page starts after the films already held: with 40 in the list, the request starts
    // at 40.
    fetch(int(m_list.size()), false);
}

void JXLibFilmPage::fetch(int start, bool byUser)
{
    // In review mode the recent page asks for nothing, and reloadList gives it an empty list to
    // match.
    if (m_seams.state.isReview() && qobject_cast<JXLibRecentView *>(this)) {
        endRefreshing();
        return;
    }
    setIsLoading(true);
    QPointer<JXLibFilmPage> self(this);
    m_sync->fetch(start, pageLimit(), [self, start, byUser](const LibraryListSync::Result &result) {
        if (!self)
            return;
        self->setIsLoading(false);
        // A pull to refresh asks from 0, so answers for later pages leave the refresh sign alone.
        if (start == 0)
            self->endRefreshing();
        switch (result.outcome) {
        case LibraryListSync::Outcome::Stored:
            // With no more pages the end mark is set, and scrollViewDidScroll stops asking.
            self->setEndloadmore(!result.more);
            self->reloadList();
            break;
        case LibraryListSync::Outcome::Refused:
        case LibraryListSync::Outcome::Failed:
            // The stored list stays; more pages wait for the next refresh.
            self->setEndloadmore(true);
            // A message appears for a pull to refresh, not for loading in the background. A
            // refusal shows the text that came with it; a failure, or a refusal without text,
            // shows the general one.
            if (byUser)
                JXPopUpInfo::popInfoViewWithTextOnView(
                    result.message.isEmpty() || result.outcome == LibraryListSync::Outcome::Failed
                        ? JXLocalizedString(
                            QStringLiteral("Could not load. Pull down to try again."))
                        : result.message,
                    self->window(), 50);
            break;
        // A dropped answer changes neither the list nor the end mark.
        case LibraryListSync::Outcome::Dropped:
            break;
        }
    });
}

void JXLibFilmPage::reloadList()
{
    // Taken before m_list is replaced, because readStore makes new items without ticks. Going by
    // film id rather than row keeps the tick on a film that moves from row 5 to row 2, and lets go
    // of films no longer in the store.
    const QStringList ticked = selectedIds();
    m_list = m_seams.state.isReview() && qobject_cast<JXLibRecentView *>(this)
        ? QList<LibraryFilmPtr>()
        : readStore();
    QList<QVariant> items;
    for (const LibraryFilmPtr &film : std::as_const(m_list)) {
        film->editing = m_isEditing;
        film->selected = m_isEditing && ticked.contains(film->filmId);
        items.append(gridItem(film));
    }
    setListFilm(items);
    if (controller())
        reloadGrid();
    // Null until viewDidLoad has run, while the derived pages subscribe to notices in their
    // constructors and can get here earlier.
    if (m_empty)
        m_empty->setVisible(m_list.isEmpty());
}

void JXLibFilmPage::editHandle(bool editing)
{
    m_isEditing = editing;
    // The favourite cell keeps an edit state of its own, apart from the films' flags, so it has to
    // be told as well. On a page without that cell the cast gives null.
    if (auto *cell = qobject_cast<JXFilmCollectionViewCell *>(
            controller() ? controller()->cellWithIdentifier(QStringLiteral("LibraryFavoriteCell"))
                         : nullptr))
        cell->updateStateEdit(editing);
    for (const LibraryFilmPtr &film : std::as_const(m_list)) {
        film->editing = editing;
        // Leaving edit mode drops the ticks, so the next round starts with none.
        if (!editing)
            film->selected = false;
    }
    if (controller())
        controller()->reloadCollectionView();
}

void JXLibFilmPage::selectedAllHandle(bool selected)
{
    for (const LibraryFilmPtr &film : std::as_const(m_list)) {
        film->editing = true;
        film->selected = selected;
    }
    if (controller())
        controller()->reloadCollectionView();
}

QStringList JXLibFilmPage::selectedIds() const
{
    QStringList ids;
    for (const LibraryFilmPtr &film : m_list)
        if (film->selected)
            ids << film->filmId;
    return ids;
}

void JXLibFilmPage::didSelectItemAtRow(int row)
{
    // The list reports a tap on a cell's button as a tap on the film too.
    if (auto *cell = qobject_cast<LibraryFilmCell *>(
            controller()->cellWithIdentifier(QStringLiteral("LibraryFilmCell")));
        cell && cell->lastPressOnButton())
        return;
    // The same holds for the favourite cell's tick button, whose press has already toggled the
    // film.
    if (auto *cell = qobject_cast<LibraryFavoriteCell *>(
            controller()->cellWithIdentifier(QStringLiteral("LibraryFavoriteCell")));
        cell && cell->lastPressOnButton())
        return;
    didSelectRow(row);
}

void JXLibFilmPage::didSelectRow(int row)
{
    if (row < 0 || row >= m_list.size())
        return;
    const LibraryFilmPtr &film = m_list.at(row);
    // Outside edit mode a tap can open the film, if the page allows it; in edit mode it toggles
    // the tick instead.
    if (!m_isEditing) {
        if (opensFilmOnTap())
            m_seams.navigator.openFilm(film->filmId);
        return;
    }
    film->selected = !film->selected;
    // Called when a tick is taken away, not when one is set.
    if (!film->selected && m_onUntick)
        m_onUntick();
    // One changed row is announced, so the grid need not be reloaded for a single tick.
    const QModelIndex changed = controller()->indexForIndexPath({ 1, row });
    Q_EMIT controller()->dataChanged(changed, changed);
}

void JXLibFilmPage::deleteHandle()
{
    // The ids are fixed before the question is asked; ticks changed while it is open do not alter
    // what gets deleted.
    const QStringList ids = selectedIds();
    if (ids.isEmpty())
        return;
    QPointer<JXLibFilmPage> self(this);
    AlertPresenter::show(
        QStringLiteral("Tevra"), JXLocalizedString(QStringLiteral("Do you want delete films?")),
        { JXLocalizedString(QStringLiteral("Dismiss")), JXLocalizedString(QStringLiteral("OK")) },
        [self, ids](int button) {
            // Button 1 is OK, the second in the list above; any other answer deletes nothing.
            if (!self || button != 1)
                return;
            self->deleteFilms(ids);
            // The deletion works on the store, so the list is read again before m_onDeleted is
            // told.
            self->reloadList();
            if (self->m_onDeleted)
                self->m_onDeleted();
        });
}

// ---- Recent ----

JXLibRecentView::JXLibRecentView(const AppSeams &seams, QWidget *parent)
    : JXLibFilmPage(LibraryListSync::Kind::Recent, seams, parent)
{
    // Playback that has ended may have changed the stored recents, so they are read again.
    m_seams.notifications.addObserver(this, JXNotification::FinishFilm,
                                      [this](const QVariant &) { reloadList(); });
    // A finished download shows its badge.
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(
        this, [this](const QVariant &) { reloadList(); });
}

void JXLibRecentView::GAITracker()
{
    setScreenName(QStringLiteral("Recent-Library-View"));
    m_seams.tracker.trackEventWithView(QStringLiteral("Recent-Library-View"),
                                       QStringLiteral("View"), QStringLiteral("Film item"));
    m_seams.facebook.trackEventShowInforWithView(QStringLiteral("Recent-Library-View"));
}

QString JXLibRecentView::titleOf(const JXMyRecentObject &recent)
{
    // A season name that reads as a number of 1 or more marks a series. The season id counts from
    // 0, so id "2" is passed on as season 3; for a single film 0 is passed instead.
    const bool series = recent.name_season().value_or(QString()).toInt() >= 1;
    return FilmTitle::withEpisode(recent.name_en().value_or(QString()),
                                  recent.name_vi().value_or(QString()),
                                  recent.year().value_or(QString()),
                                  series ? recent.id_season().value_or(QString()).toInt() + 1 : 0,
                                  recent.name_episode().value_or(QString()));
}

double JXLibRecentView::watchedOf(const JXMyRecentObject &recent)
{
    const double duration = recent.duration().value_or(QString()).toDouble();
    // A missing or unreadable duration becomes 0 and ends here, which avoids a division by zero;
    // paint draws no bar for -1. Written as a negation, the test also catches a value that is not
    // a number.
    if (!(duration > 0))
        return -1;
    // 1800 of 7200 gives 0.25. A position past the end, such as 7300 of 7200, is held at 1 so the
    // bar cannot run beyond the poster.
    return std::clamp(recent.lastDuration().value_or(QString()).toDouble() / duration, 0.0, 1.0);
}

void JXLibRecentView::playFilm(const LibraryFilmPtr &item)
{
    if (!item || !item->recent)
        return;
    QPointer<JXLibRecentView> self(this);
    // Taken out before the call because the answer may come after the page is gone, when seams()
    // could no longer be used. The navigator itself has to outlive the request.
    Navigator &navigator = seams().navigator;
    RecentPlayback::play(*item->recent,
                         [self, &navigator](const std::shared_ptr<DetailFilmObject> &film) {
                             PlayerOpener::openEpisode(navigator, film, self);
                         });
}

QList<LibraryFilmPtr> JXLibRecentView::readStore() const
{
    const RecordList<JXMyRecentObject> recents = m_seams.videos.getAllMyRecent();
    // The episode ids are gathered first so that the downloaded ones are found with one call
    // instead of one for each film.
    QStringList episodes;
    for (const auto &recent : recents)
        episodes << recent->id_episode().value_or(QString());
    const QSet<QString> downloaded = RecentPlayback::downloadedEpisodeIds(episodes);
    QList<LibraryFilmPtr> films;
    for (const auto &recent : recents) {
        auto film = std::make_shared<LibraryFilm>();
        film->filmId = recent->id_film().value_or(QString());
        film->name = titleOf(*recent);
        const QString thumb = recent->thumb().value_or(QString());
        // A web picture is left for paint to load. A local one is read here, once for each reload,
        // so that painting does not touch the disk.
        if (isWebAddress(thumb))
            film->thumb = thumb;
        else
            film->localThumb = ownScreenshot(thumb, film->filmId);
        film->watched = watchedOf(*recent);
        film->downloaded = downloaded.contains(recent->id_episode().value_or(QString()));
        // Having this record is what makes paint show the play and info buttons and lets playFilm
        // go ahead.
        film->recent = recent;
        films.append(film);
    }
    return films;
}
void JXLibRecentView::deleteFilms(const QStringList &filmIds)
{
    LibraryDeletes::deleteRecents(filmIds);
}

// ---- Favorite ----

JXLibMyListView::JXLibMyListView(const AppSeams &seams, QWidget *parent)
    : JXLibFilmPage(LibraryListSync::Kind::Favorite, seams, parent)
{
    m_seams.notifications.addObserver(this, JXNotification::LibraryChange,
                                      [this](const QVariant &) { reloadList(); });
}

void JXLibMyListView::GAITracker()
{
    setScreenName(QStringLiteral("Favorite-Library-View"));
    m_seams.tracker.trackEventWithView(QStringLiteral("Favorite-Library-View"),
                                       QStringLiteral("View"), QStringLiteral("Film item"));
    m_seams.facebook.trackEventShowInforWithView(QStringLiteral("Favorite-Library-View"));
}

void JXLibMyListView::viewDidLoad()
{
    JXLibFilmPage::viewDidLoad();
    auto *cell = qobject_cast<LibraryFavoriteCell *>(
        controller()->cellWithIdentifier(QStringLiteral("LibraryFavoriteCell")));
    if (!cell)
        return;
    // Brings the cell in line with the page, which may already be in edit mode.
    cell->updateStateEdit(isEditing());
    QPointer<JXLibMyListView> self(this);
    cell->setIsTicked([self](int row) {
        if (!self)
            return false;
        // The cell may ask for a row that the current list no longer has, so the range is checked;
        // such a row counts as not ticked.
        const QList<LibraryFilmPtr> films = self->getListItem();
        return row >= 0 && row < films.size() && films.at(row)->selected;
    });
    // A click on the cell's tick button goes straight to didSelectRow, past the check in
    // didSelectItemAtRow that skips taps on buttons.
    connect(cell, &JXFilmCollectionViewCell::buttonSelectedClicked, this,
            &JXLibMyListView::didSelectRow);
}

QList<LibraryFilmPtr> JXLibMyListView::readStore() const
{
    // Row count and contents come from this one list.
    QList<LibraryFilmPtr> films;
    // Each favourite is taken by value, so its thumbnail can be cleared below without changing the
    // list it came from.
    for (JXMyFavoriteObject favorite : m_seams.videos.getListMyFavorite()) {
        auto film = std::make_shared<LibraryFilm>();
        film->filmId = favorite.id_film.value_or(QString());
        // A thumbnail that is not a web address is removed before the favourite reaches the grid.
        if (!isWebAddress(favorite.thumb.value_or(QString())))
            favorite.thumb.reset();
        // The favourite is moved from here, so its id and thumbnail have to be dealt with above.
        film->favorite = std::make_shared<JXMyFavoriteObject>(std::move(favorite));
        films.append(film);
    }
    return films;
}

QVariant JXLibMyListView::gridItem(const LibraryFilmPtr &film) const
{
    // The grid gets a copy of the favourite, without the film's tick or edit state; an item
    // without one gives an empty value.
    return film->favorite ? QVariant::fromValue(*film->favorite) : QVariant();
}

void JXLibMyListView::deleteFilms(const QStringList &filmIds)
{
    LibraryDeletes::deleteFavorites(filmIds);
}
