/*
 * Turns the store's unfinished and finished downloads into rows, keeps them in step with running
 * transfers and carries out what their buttons ask. loadRows rebuilds the rows and their lookup
 * tables together, then attachListeners points the engine's reports at updateCellWithProgress,
 * which changes the shared episode object and repaints one row. Presses come in through
 * clickDownloadOrPause, clickInfo and play, and go out to the engine, the navigator or
 * PlayerOpener. Film and title lookups are remembered until the next loadRows; a speed meter
 * outlives it while its transfer runs.
 */
#include "gui/downloads/DownloadListController.h"

#include "gui/detail/EpisodeLinkResolver.h"
#include "gui/detail/PlayerOpener.h"

#include "core/account/JXUserObject.h"
#include "core/base/AlertPresenter.h"
#include "core/base/Clock.h"
#include "core/base/DownloadPath.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/device/DeviceHelper.h"
#include "core/downloads/DLManager.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/style/JXColor.h"

#include <QEvent>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>

namespace {

// The engine's operations table decides; the row's own isDownloading text plays no part.
bool isRunning(const DLManager &downloads, const QString &episodeId)
{
    return downloads.operationsDictionay().contains(episodeId);
}

} // namespace

DownloadListController::DownloadListController(const AppSeams &seams, QObject *parent)
    : BaseCollectionController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    // This timer only measures speed windows. The button guard uses the shared clock in m_seams,
    // so the two times must not be mixed.
    m_clock.start();
}

DownloadListController::~DownloadListController()
{
    // The engine can outlive this list, so its listeners for running rows are dropped here. The
    // callbacks also hold a QPointer and do nothing once the list is gone.
    for (const EpisodePtr &episode : std::as_const(m_listItem))
        if (isRunning(m_seams.downloads, episode->getID()))
            m_seams.downloads.removeHandlerWithEpID(episode->getID());
}

void DownloadListController::registerNibWithCollection(BaseCollectionView *collectionView)
{
    // The list takes the engine's listeners each time it comes on screen.
    collectionView->installEventFilter(this);
    // The cells fill their cached pixmaps with the same Base role, so rows and the empty space
    // around them match.
    QPalette palette = collectionView->palette();
    palette.setColor(QPalette::Base, JXColor::backgroundColor());
    collectionView->setPalette(palette);
    // Every row has one size: the view need not ask 2,000 rows for theirs.
    collectionView->setUniformItemSizes(true);
    registerCell(new DownloadingCell(this));
}

QString DownloadListController::getCellIdentifierWithItem(const QVariant &item) const
{
    Q_UNUSED(item)
    return QStringLiteral("DownloadingCell");
}

void DownloadListController::getData()
{
    // With an empty prepare the rows keep the list state they were read with.
    loadRows({});
}

void DownloadListController::loadRows(const std::function<void(JXEpisodeObject &row)> &prepare)
{
    const RecordList<JXEpisodeObject> rows = JXDatabaseHelper::getAllDownloading();
    // These go together: m_rowOf holds positions in m_listItem, and a remembered film or title
    // could differ from what the store now says.
    m_listItem.clear();
    m_rowOf.clear();
    m_films.clear();
    m_titles.clear();
    m_configuredAt.clear();
    // One time for the whole read, so the guards of its rows run out together.
    const qint64 now = m_seams.clock.nowMs();
    Section section;
    section.reserve(rows.size());
    for (const std::shared_ptr<JXEpisodeObject> &row : rows) {
        const QString id = row->getID();
        // Finished only when the engine marked it so, never while it still writes.
        if (isRunning(m_seams.downloads, id))
            row->setIsDownloaded(QStringLiteral("0"));
        else
            m_meters.remove(id);
        // Runs after the finished flag is corrected and before the row joins the list, so the view
        // is not handed a half-prepared row.
        if (prepare)
            prepare(*row);
        m_configuredAt.insert(id, now);
        // The size before the append is the row's position: the first row gets 0.
        m_rowOf.insert(id, int(m_listItem.size()));
        m_listItem.append(row);
        // The view's item and m_listItem share one episode object, so a later progress change
        // needs a repaint but no new item.
        section.append(QVariant::fromValue(EpisodePtr(row)));
    }
    ++m_reloads;
    updateCollectionViewWithListItem({ section });
    // Must follow the rows and the view update: it skips ids without a row, and it may report
    // progress at once.
    attachListeners();
    Q_EMIT listChanged();
}

void DownloadListController::rowChanged(int row)
{
    // The rows all sit in section 0. The same index at both ends limits the repaint to this row.
    const QModelIndex changed = indexForIndexPath({ 0, row });
    Q_EMIT dataChanged(changed, changed);
}

bool DownloadListController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only looks on; the event still takes its normal way through the base class.
    if (event->type() == QEvent::Show && watched == targetCollectionView())
        attachListeners();
    return BaseCollectionController::eventFilter(watched, event);
}

void DownloadListController::attachListeners()
{
    // An episode has one listener: the view on screen keeps it. A list out of sight
    // (another tab's) takes it when it shows again.
    const BaseCollectionView *view = targetCollectionView();
    // Qt marks a widget visible before it sends the Show event, so the call from eventFilter
    // passes this test.
    if (!view || !view->isVisible())
        return;
    // The engine may keep the callback longer than this list lives; the pointer turns null when
    // the list is destroyed.
    QPointer<DownloadListController> self(this);
    const DLManager &manager = m_seams.downloads;
    for (const QString &id : manager.operationsDictionay().keys()) {
        if (rowOf(id) < 0)
            continue;
        DLManager::attachListenerWithObject(
            [self](const QString &episodeId, float fraction) {
                if (self)
                    self->updateCellWithProgress(episodeId, fraction);
            },
            {}, id);
        // Reports went elsewhere meanwhile: the row starts where the transfer is.
        const std::shared_ptr<LinkDownloadObject> link = manager.linkDownloadsDictionay().value(id);
        // A transfer that has reported nothing yet keeps the progress read from the store instead
        // of being set to 0.
        if (link && link->lastDownload() > 0)
            updateCellWithProgress(id, link->lastDownload());
    }
}

void DownloadListController::updateCellWithProgress(const QString &episodeId, float fraction)
{
    // A report can arrive for an episode that has no row here; it is dropped.
    const int row = rowOf(episodeId);
    if (row < 0)
        return;
    const EpisodePtr &episode = m_listItem.at(row);
    // Kept as text like the stored fields: 0.25 becomes "0.250000", which
    // DownloadingCell::fraction reads back.
    episode->setLastDownload(QString::asprintf("%f", double(fraction)));
    // Both flags are needed: buttonState looks at isDownloaded first, and only with that at "0"
    // does "1" here give the pause button. A queued row turns into a running one this way.
    episode->setIsDownloading(QStringLiteral("1"));
    episode->setIsDownloaded(QStringLiteral("0"));
    // An unset or unreadable total reads as 0 and is then taken from the engine's link and kept on
    // the episode, so later reports find it there. While the total stays 0 the meter is fed 0
    // bytes and the size shows "--".
    double total = episode->totalByte().value_or(QString()).toDouble();
    if (total <= 0) {
        if (const auto link = m_seams.downloads.linkDownloadsDictionay().value(episodeId)) {
            total = double(link->totalbyte());
            episode->setTotalByte(QString::asprintf("%f", total));
        }
    }
    // The engine reports a share but the meter wants bytes: 0.25 of a total of 8,000,000 is
    // 2,000,000. The first report of an episode creates its meter.
    m_meters[episodeId].addSample(m_clock.elapsed(), qint64(double(fraction) * total));
    ++m_progressUpdates;
    rowChanged(row);
}

JXFilmObject DownloadListController::filmOf(const JXEpisodeObject &episode) const
{
    const QString id = episode.filmId().value_or(QString());
    auto found = m_films.constFind(id);
    // A film the store does not have is remembered as an empty one, so the store is asked once per
    // film between two reads of the list.
    if (found == m_films.cend())
        found
            = m_films.insert(id, JXDatabaseHelper::getFilmFromFilmID(id).value_or(JXFilmObject {}));
    return *found;
}

QString DownloadListController::titleOf(const JXEpisodeObject &episode) const
{
    const QString id = episode.getID();
    // Building the title needs the film and several joins, and the cell asks each time it is
    // configured, so the result is kept by episode id.
    auto found = m_titles.constFind(id);
    if (found == m_titles.cend())
        found = m_titles.insert(id, DownloadingCell::getFilmName(episode, filmOf(episode)));
    return *found;
}

QString DownloadListController::thumbOf(const JXEpisodeObject &episode) const
{
    // Looks in the table first because filmOf returns a copy of the whole film, too much for one
    // text on each repaint.
    const auto found = m_films.constFind(episode.filmId().value_or(QString()));
    if (found != m_films.cend())
        return found->thumbImage.value_or(QString());
    return filmOf(episode).thumbImage.value_or(QString());
}

QString DownloadListController::speedTextOf(const JXEpisodeObject &episode) const
{
    // An episode without a meter gets a fresh one here, whose text is empty, and nothing is added
    // to the table.
    return m_meters.value(episode.getID()).text();
}

bool DownloadListController::isButtonGuarded(const QString &episodeId) const
{
    const auto configured = m_configuredAt.constFind(episodeId);
    // A row configured at 10,000 ms refuses presses up to 11,999 and takes them from 12,000. An id
    // that was never configured is not guarded.
    return configured != m_configuredAt.cend()
        && m_seams.clock.nowMs() - *configured < kButtonGuardMs;
}

void DownloadListController::clickDownloadOrPause(const EpisodePtr &episode)
{
    const QString id = episode->getID();
    if (isButtonGuarded(id))
        return;
    // The press sets the row's state: the row counts as configured again.
    if (rowOf(id) >= 0)
        m_configuredAt.insert(id, m_seams.clock.nowMs());
    // Checked before the button state, so without a network a pause is refused as well as a start.
    if (!DeviceHelper::detectInternet()) {
        AlertPresenter::show(JXLocalizedString(QStringLiteral("Network error")),
                             JXLocalizedString(QStringLiteral(
                                 "Can not connect to server. Please check your network")),
                             { JXLocalizedString(QStringLiteral("Dismiss")) });
        // Only an idle episode is written back as "0"; the stored state of a running one is left
        // alone.
        if (!isRunning(m_seams.downloads, id))
            JXDatabaseHelper::updateOneEpisodeStateIsDownloadFromEpID(id, QStringLiteral("0"));
        return;
    }
    const DownloadingCell::ButtonState state = DownloadingCell::buttonState(*episode);
    if (state == DownloadingCell::ButtonState::Pause
        || state == DownloadingCell::ButtonState::Waiting) {
        // A queued episode leaves the queue the same way.
        m_seams.downloads.pauseDownloadEpisodeWithID(id);
        return;
    }
    // A finished row has nothing to start or pause; the cell sends its presses to play instead.
    if (state != DownloadingCell::ButtonState::Download)
        return;
    // The engine holds the login gate and its alert.
    const JXFilmObject film = filmOf(*episode);
    // When the film is not stored, filmOf gives an empty one and the episode's own filmId stands
    // in. An unset season counts as "0".
    m_seams.downloads.downloadWithFilmID(
        film.id_film.value_or(episode->filmId().value_or(QString())), id,
        episode->id_season().value_or(QStringLiteral("0")));
    // The row is looked up after the engine call, since a start notice can have the list read
    // again in between.
    if (m_seams.user.checkIsLogin() && rowOf(id) >= 0) {
        // Busy at once; the engine's notices correct it if the link is refused.
        episode->setIsDownloading(QStringLiteral("1"));
        rowChanged(rowOf(id));
    }
}

void DownloadListController::clickInfo(const EpisodePtr &episode)
{
    const QString filmId = filmOf(*episode).id_film.value_or(episode->filmId().value_or(QString()));
    if (!filmId.isEmpty())
        m_navigator.openFilm(filmId);
}

QString DownloadListController::fileOf(const JXEpisodeObject &episode)
{
    // An unset path and a file missing from disk both give an empty text, so callers need a single
    // test.
    const QString stored = episode.path().value_or(QString());
    if (stored.isEmpty())
        return {};
    // The stored path only lends its extension: the file is always the episode's own in Documents.
    const QString file = DownloadPath::getPathWithURL(stored, episode.getID());
    return QFileInfo::exists(file) ? file : QString();
}

void DownloadListController::play(const EpisodePtr &episode)
{
    // Read again from the store because the list's object may be older than the stored path. An
    // episode deleted meanwhile ends the call quietly.
    const std::shared_ptr<JXEpisodeObject> fresh
        = JXDatabaseHelper::getOneEpisodeFromEpID(episode->getID());
    if (!fresh)
        return;
    if (!fresh->id_season().has_value())
        fresh->setId_season(QStringLiteral("0"));
    const QString file = fileOf(*fresh);
    if (file.isEmpty()) {
        AlertPresenter::show(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(QStringLiteral("Download Fail. Could not load data!")),
            { JXLocalizedString(QStringLiteral("Dismiss")) });
        return;
    }
    // The title is remembered by episode id, so the player shows the same one as the row.
    const QString title = titleOf(*fresh);
    // The player screen, on the episode's own file (never the stored path as such).
    if (const std::shared_ptr<LinkDownloadObject> link
        = EpisodeLinkResolver::localLink(fresh->getID())) {
        // Must be set before openLink, which checks the address and takes a local file only inside
        // the documents folder.
        link->setLinkSource(file);
        link->setFilmName(title);
        PlayerOpener::openLink(m_navigator, link, offlineFilmOf(fresh), nullptr);
    }
}

std::shared_ptr<DetailFilmObject>
DownloadListController::offlineFilmOf(const std::shared_ptr<JXEpisodeObject> &episode)
{
    if (!episode)
        return nullptr;
    const QString filmId = episode->filmId().value_or(QString());
    // Without a stored film the answer still carries an id, the episode's filmId, and simply has
    // no names or year.
    const JXFilmObject stored
        = JXDatabaseHelper::getFilmFromFilmID(filmId).value_or(JXFilmObject {});
    // The detail answer's shape, so the player and a save read it as the film's own.
    QJsonObject data { { QStringLiteral("id"), stored.id_film.value_or(filmId) } };
    // Unset and empty values are left out, so a reader finds no key rather than an empty text.
    const auto put = [&data](const char *key, const StoreText &value) {
        if (value && !value->isEmpty())
            data.insert(QLatin1String(key), *value);
    };
    put("name", stored.name_en);
    put("name_vi", stored.name_vi);
    put("year", stored.year);
    const std::optional<QList<DetailFilmObject::Season>> seasons
        = JXDatabaseHelper::createListFilmDownloadedWithFilmID(filmId);
    // The kind is set only when the store lists at least one downloaded season; otherwise the key
    // is absent.
    if (seasons && !seasons->isEmpty())
        data.insert(QStringLiteral("type"), QStringLiteral("series"));
    auto film
        = std::make_shared<DetailFilmObject>(QJsonObject { { QStringLiteral("data"), data } });
    film->setListFilm(seasons.value_or(QList<DetailFilmObject::Season>()));
    film->setCurrentEpisoderObject(episode);
    film->setCurrentSeason(episode->id_season().value_or(QStringLiteral("0")));
    film->setCurrentEpisodeName(episode->name_vi());
    film->setIsRecent(true);
    film->setLastDuration(episode->lastDuration());
    film->setDuration(episode->duration());
    return film;
}
