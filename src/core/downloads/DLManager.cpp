/*
 * Takes an episode from the press of its button to a finished file, with at most kMaxRunning at
 * work and the others waiting in order. downloadWithFilmID() asks for the link, onLinkData()
 * checks it, and dlZRVideoWithLinkObject() starts a transfer or queues the episode.
 * onTransferEnd() records the result and advanceQueue() lets the next one in. writeState() keeps a
 * row write that failed and tries it again later. The maps are shared by all these steps without a
 * lock, so the calls belong on one thread.
 */
#include "core/downloads/DLManager.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AlertPresenter.h"
#include "core/base/Clock.h"
#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/Navigator.h"
#include "core/base/NotificationManager.h"
#include "core/base/SafeId.h"
#include "core/base/ToastPresenter.h"
#include "core/downloads/DownloadTransfer.h"
#include "core/downloads/ZRDownloadOperation.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/store/JXDatabaseHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>

namespace {

// The payload of the pause and downloaded notices; start notices build their own, as they carry
// more.
QVariantMap notice(const QString &filmId, const QString &episodeId)
{
    return QVariantMap { { QStringLiteral("id_film"), filmId },
                         { QStringLiteral("epid"), episodeId } };
}

void refusalAlert()
{
    AlertPresenter::show(JXLocalizedString(QStringLiteral("Tevra")),
                         JXLocalizedString(QStringLiteral("Tevra không hỗ trợ download phim này!")),
                         { JXLocalizedString(QStringLiteral("Dismiss")) });
}

// Pressing download again would only fill the disk again: the user is told what to free,
// in MB of 1,048,576 bytes, rounded up.
void diskFullAlert(qint64 spaceNeeded)
{
    // Rounds up to a tenth: 1,572,865 bytes are just over 1.5 MB, times ten just over 15, up to
    // 16, shown as 1.6. Rounding to the nearest would ask for too little.
    const double megabytes = std::ceil(double(spaceNeeded) * 10 / double(1 << 20)) / 10;
    AlertPresenter::show(
        JXLocalizedString(QStringLiteral("Error")),
        JXLocalizedString(
            QStringLiteral("The disk is full. Free at least %1MB to finish the download."))
            .arg(QString::asprintf("%0.1f", megabytes)),
        { JXLocalizedString(QStringLiteral("Dismiss")) });
}

// The download's folder takes no file (a read-only folder or disk).
void cannotSaveAlert()
{
    AlertPresenter::show(JXLocalizedString(QStringLiteral("Tevra")),
                         JXLocalizedString(QStringLiteral("Nothing can be saved on this device.")),
                         { JXLocalizedString(QStringLiteral("Dismiss")) });
}

// Whether the file of a download can be made or appended to. A file made to find
// out goes again.
bool canWriteDownloadFile(const QString &path)
{
    // The folder comes first, as opening a file does not make its missing folders.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    // Append keeps the bytes of a part already on disk; WriteOnly alone would cut the file to
    // nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    if (!existed)
        QFile::remove(path);
    return true;
}

void fileTooLargeAlert()
{
    AlertPresenter::show(
        JXLocalizedString(QStringLiteral("Error")),
        JXLocalizedString(QStringLiteral("The file is larger than this system allows.")),
        { JXLocalizedString(QStringLiteral("Dismiss")) });
}

// The context for retry timers belongs to the application object and goes with it. The QPointer is
// null from then on, so a later application object gets a context of its own.
QObject *retryContext()
{
    static QPointer<QObject> context;
    if (!context)
        context = new QObject(QCoreApplication::instance());
    return context;
}

// "1" is running and "2" is queued. A missing value or text that is no number converts to 0 and
// reads as idle.
bool isBusyState(const StoreText &state)
{
    return state.value_or(QString()).toInt() != 0;
}

// No row, no value and unreadable text all give 0, so callers can test for progress with a plain
// "> 0".
double storedFraction(const QString &episodeId)
{
    const std::shared_ptr<JXEpisodeObject> row = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId);
    return row ? row->lastDownload().value_or(QString()).toDouble() : 0.0;
}

} // namespace

DLManager &DLManager::shareInstance()
{
    static DLManager instance;
    // A static initialised by a lambda runs once, so the logout observer and the exit routine are
    // registered on the first call only. That call belongs after the application object is made,
    // as it owns the observer.
    static const bool watchesLogout = [] {
        // The queue belongs to the session: at logout it empties, as at launch.
        auto *observer = new QObject(QCoreApplication::instance());
        NotificationManager::registerNotificationWhenUserDidLogoutOnServer(
            observer, [](const QVariant &) { instance.dropQueue(); });
        // Transfer threads end while the application object still exists.
        qAddPostRoutine([] { instance.stopTransfers(); });
        return true;
    }();
    Q_UNUSED(watchesLogout)
    return instance;
}

DLManager::~DLManager()
{
    // When the exit routine has already run, the maps are empty and this does nothing more.
    stopTransfers();
}

// Both maps are emptied before the first cancel, so an end reported meanwhile finds no link and
// writes no row. The operations are deleted directly, because deleteLater() needs an event loop
// and at exit none is running.
void DLManager::stopTransfers()
{
    const QHash<QString, ZRDownloadOperation *> operations
        = std::exchange(m_operationsDictionary, {});
    m_linkDownloadsDictionary.clear();
    for (ZRDownloadOperation *operation : operations) {
        operation->cancel();
        delete operation;
    }
}

// Order and entries are swapped out before the first notice, so a listener that reacts to it
// already sees an empty queue. Running transfers are left alone.
void DLManager::dropQueue()
{
    const QStringList queued = std::exchange(m_listKeyOfQueues, {});
    const QHash<QString, QueueEntry> entries = std::exchange(m_queuesDictionary, {});
    for (const QString &episodeId : queued) {
        releaseQueuedRow(entries.value(episodeId).filmId, episodeId);
        postPause(entries.value(episodeId).filmId, episodeId);
    }
}

// Records how far each running transfer has come without stopping it. The rows are written as
// idle, so if the process ends now they read as paused parts rather than as downloads still
// running.
void DLManager::forceSaveDownload()
{
    for (auto it = m_operationsDictionary.cbegin(); it != m_operationsDictionary.cend(); ++it) {
        // Not kept for later when refused: the transfer goes on and writes its own end.
        if (const std::shared_ptr<LinkDownloadObject> link
            = m_linkDownloadsDictionary.value(it.key()))
            saveProgressOfLink(*link, QStringLiteral("0"));
    }
}

// Writes the row at rest: running state "0", with the fraction, size and path taken from the link.
// downloadedState "1" marks a finished file, "0" a part. A link that yields no path passes no
// value instead of an empty text.
bool DLManager::saveProgressOfLink(LinkDownloadObject &link, const QString &downloadedState)
{
    const QString path = DownloadPath::getPathWithURL(link.getLink(), link.episodeId());
    return JXDatabaseHelper::updateOneEpisodeFromEpID(
        link.episodeId(), double(link.lastDownload()), QStringLiteral("0"), link.totalbyte(),
        path.isEmpty() ? std::nullopt : std::optional<QString>(path), downloadedState);
}

// The write holds the link by shared pointer, because a retry may run long after the link has left
// m_linkDownloadsDictionary. The announcement below is run by a late retry only; callers post
// their own notice at once, whether or not the write went through.
bool DLManager::keepProgressOfLink(const std::shared_ptr<LinkDownloadObject> &link,
                                   const QString &downloadedState)
{
    const QString filmId = link->filmID();
    const QString episodeId = link->episodeId();
    return writeState(
        episodeId, [link, downloadedState] { return saveProgressOfLink(*link, downloadedState); },
        // The lists read the row again.
        [this, filmId, episodeId, downloaded = downloadedState == QLatin1String("1")] {
            if (downloaded)
                NotificationManager::postNotificationWhenDownloadedFilmWithObject(
                    notice(filmId, episodeId));
            else
                postPause(filmId, episodeId);
        });
}

// Tries a write once and decides whether the user hears of a refusal. The claim has to exist
// before the write so that it can report on it. A refusal is then told at once, held until the
// transfer ends, or left to the full-disk alert.
bool DLManager::storeWrite(const QString &episodeId, const std::function<bool()> &write)
{
    JXDatabaseHelper::RefusalClaim claim;
    if (write())
        return true;
    // Silent in two cases: the write failed without being refused by the store, or onTransferEnd()
    // is handling a full disk and shows diskFullAlert() itself.
    if (!claim.isRefused() || m_fullDiskEnd)
        return false;
    // A running transfer on a full disk is about to stop and say so: the store's
    // refusal is the same event, told then only when the transfer ends otherwise.
    const std::shared_ptr<LinkDownloadObject> link = m_linkDownloadsDictionary.value(episodeId);
    if (link
        && DownloadTransfer::isDiskFullAt(
            DownloadPath::getPathWithURL(link->getLink(), episodeId))) {
        m_heldRefusals.insert(episodeId);
        return false;
    }
    JXDatabaseHelper::tellRefusedWrite();
    return false;
}

// remove() is true only for an episode that was held, and a set keeps it once, so ten refusals
// during one transfer lead to one message.
void DLManager::tellHeldRefusal(const QString &episodeId)
{
    if (m_heldRefusals.remove(episodeId))
        JXDatabaseHelper::tellRefusedWrite();
}

// Writes now, or keeps the write for later. There is one pending write per episode: a newer one
// replaces it and a success removes it, so an old state cannot overwrite a newer one. True means
// the row is written; announce is run only when a retry succeeds and may be empty.
bool DLManager::writeState(const QString &episodeId, std::function<bool()> write,
                           std::function<void()> announce)
{
    if (storeWrite(episodeId, write)) {
        m_unsavedStates.remove(episodeId);
        // The store takes writes again: what it refused before goes now (on a turn of
        // its own, not inside this caller's change).
        m_retryDelayMs = kFirstRetryMs;
        if (!m_unsavedStates.isEmpty())
            scheduleStateRetry(0);
        return true;
    }
    m_unsavedStates.insert(episodeId, { std::move(write), std::move(announce) });
    // A retry already scheduled will take this write along. Scheduling anew at each failure would
    // keep pushing it back.
    if (!m_retryPending)
        scheduleStateRetry(m_retryDelayMs);
    return false;
}

// Timers are not cancelled; each carries its ticket and acts only while that is the latest. If
// ticket 4 is waiting and a success schedules ticket 5 with no delay, 5 does the retries and 4
// later finds a higher number and does nothing.
void DLManager::scheduleStateRetry(int delayMs)
{
    // The latest schedule replaces an earlier, later one.
    const quint64 ticket = ++m_retryTicket;
    m_retryPending = true;
    Clock::shared().singleShot(delayMs, retryContext(), [this, ticket] {
        if (ticket == m_retryTicket)
            retryUnsavedStates();
    });
}

void DLManager::retryUnsavedStates()
{
    // Cleared before the loop, so that a write failing inside it can schedule a retry of its own.
    m_retryPending = false;
    // The loop walks a swapped-out copy, as an announcement can lead back into writeState() and
    // change the map.
    const QHash<QString, UnsavedState> unsaved = std::exchange(m_unsavedStates, {});
    for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it) {
        // A state written meanwhile is newer than this one.
        if (m_unsavedStates.contains(it.key()))
            continue;
        bool written = false;
        {
            // Its refusal was told (or explained) the first time.
            JXDatabaseHelper::RefusalClaim told;
            written = it->write();
        }
        if (!written) {
            // Put back without its announcement, which waits for the try that succeeds.
            m_unsavedStates.insert(it.key(), *it);
            continue;
        }
        qCInfo(lcDownloads).noquote() << "download state written late:" << it.key();
        if (it->announce)
            it->announce();
    }
    if (!m_unsavedStates.isEmpty() && !m_retryPending) {
        // Still refused: the next try waits longer.
        scheduleStateRetry(m_retryDelayMs);
        // The delay doubles after it is used. With a first delay d, the waits are d, d, 2d, 4d and
        // so on up to kLongestRetryMs, until a successful writeState() sets it back to d.
        m_retryDelayMs = std::min(m_retryDelayMs * 2, kLongestRetryMs);
    }
}

bool DLManager::isDownloadableLink(const QString &link)
{
    // An m3u8 playlist only names the parts of a video, so saving it would not save the video. The
    // whole link is searched, so the word refuses it in a query as well.
    if (link.contains(QLatin1String("m3u8"), Qt::CaseInsensitive))
        return false;
    // StrictMode makes a malformed address invalid instead of repairing it. The scheme test below
    // then refuses addresses such as file: or ftp:.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A link request made while a slot was free holds that slot until its answer. With two transfers
// and one such request this gives 3. Without the held ones, two quick presses could both count on
// the last free slot.
int DLManager::usedSlots() const
{
    int held = 0;
    for (const LinkRequest &request : m_linkRequests)
        held += request.heldSlot ? 1 : 0;
    return int(m_operationsDictionary.size()) + held;
}

// Also posted when a download is refused or fails, so it means "no longer running or waiting" and
// not only a pause by the user.
void DLManager::postPause(const QString &filmId, const QString &episodeId)
{
    NotificationManager::postNotificationWhenPauseDownloadFilmWithObject(notice(filmId, episodeId));
}

// A queued row that leaves the queue without starting reads idle again.
void DLManager::releaseQueuedRow(const QString &filmId, const QString &episodeId)
{
    const std::shared_ptr<JXEpisodeObject> row = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId);
    // Only "2" is put back, so a row that reads running or idle keeps its state.
    if (row && row->isDownloading().value_or(QString()) == QLatin1String("2"))
        writeIdle(filmId, episodeId);
}

// False does not mean the change is lost: it waits in m_unsavedStates. The pause notice here
// belongs to a late write; callers post theirs straight away.
bool DLManager::writeIdle(const QString &filmId, const QString &episodeId)
{
    return writeState(
        episodeId,
        [episodeId] {
            return JXDatabaseHelper::updateOneEpisodeStateIsDownloadFromEpID(episodeId,
                                                                             QStringLiteral("0"));
        },
        [this, filmId, episodeId] { postPause(filmId, episodeId); });
}

// The way in both for a press of the button and for advanceQueue(). The checks run from login
// through running and queued episodes to the id itself, and the service is asked only when all of
// them pass.
void DLManager::downloadWithFilmID(const QString &filmId, const QString &episodeId,
                                   const QString &seasonId)
{
    if (!JXUserObject::sharedInstance().checkIsLogin()) {
        AlertPresenter::show(JXLocalizedString(QStringLiteral("Login")),
                             JXLocalizedString(QStringLiteral("You need login to download")),
                             { JXLocalizedString(QStringLiteral("Login")),
                               JXLocalizedString(QStringLiteral("Cancel")) },
                             [](int button) {
                                 if (button == 0)
                                     Navigator::current().openLogin(nullptr);
                             });
        return;
    }
    // Two writers must never append to one file.
    if (m_operationsDictionary.contains(episodeId) || m_linkRequests.contains(episodeId)) {
        qCInfo(lcDownloads).noquote() << "already downloading, ignored:" << episodeId;
        return;
    }
    // Pressing a waiting episode again takes it out of the queue and puts its row to rest.
    // advanceQueue() removes the entry before it calls here, so an episode whose turn has come
    // does not end up in this branch.
    if (m_queuesDictionary.contains(episodeId)) {
        const QueueEntry entry = m_queuesDictionary.take(episodeId);
        m_listKeyOfQueues.removeAll(episodeId);
        writeIdle(entry.filmId, episodeId);
        AlertPresenter::show(JXLocalizedString(QStringLiteral("Tevra")),
                             JXLocalizedString(QStringLiteral("Đang tải tập phim này!")),
                             { JXLocalizedString(QStringLiteral("Dismiss")) });
        postPause(entry.filmId, episodeId);
        return;
    }
    // The id goes into the file's name, so an unfit one is refused before anything is requested.
    if (!DownloadPath::isSafeFileId(episodeId)) {
        refusalAlert();
        postPause(filmId, episodeId);
        return;
    }

    // The slot is counted before the request is inserted, so it does not count itself. With no
    // slot free the link is still fetched, and dlZRVideoWithLinkObject() decides then whether to
    // queue.
    const LinkRequest request { m_nextRequestId++, usedSlots() < kMaxRunning, filmId };
    m_linkRequests.insert(episodeId, request);
    // Lets an answer through once, and only for the request that asked. If request 7 is paused and
    // the episode pressed again as request 8, the answer to 7 finds id 8 and is dropped. Passing
    // also removes the entry and with it the held slot, so the code that follows must use that
    // slot or call advanceQueue().
    const auto current = [this, episodeId, id = request.id] {
        const auto it = m_linkRequests.constFind(episodeId);
        if (it == m_linkRequests.cend() || it->id != id)
            return false;
        m_linkRequests.remove(episodeId);
        return true;
    };
    getLinkFilmDownloadWithFilmId(
        filmId, episodeId,
        [this, current, filmId, episodeId, seasonId,
         held = request.heldSlot](const QJsonObject &data) {
            if (current())
                onLinkData(filmId, episodeId, seasonId, data, held);
        },
        [this, current, filmId, episodeId, held = request.heldSlot](const QString &message) {
            if (!current())
                return;
            // Null means that the service was not reached. A refusal that lacks a message arrives
            // as an empty text, which is not null, and so takes the other branch.
            if (message.isNull())
                AlertPresenter::show(JXLocalizedString(QStringLiteral("Network error")),
                                     JXLocalizedString(QStringLiteral(
                                         "Can not connect to server. Please check your network")),
                                     { JXLocalizedString(QStringLiteral("Dismiss")) });
            else
                AlertPresenter::show(JXLocalizedString(QStringLiteral("Tevra")), message,
                                     { JXLocalizedString(QStringLiteral("Dismiss")) });
            releaseQueuedRow(filmId, episodeId);
            postPause(filmId, episodeId);
            // A request without a slot gives none back, so there is no room to pass on.
            if (held)
                advanceQueue();
        });
}

void DLManager::getLinkFilmDownloadWithFilmId(
    const QString &filmId, const QString &episodeId,
    const std::function<void(const QJsonObject &data)> &complete,
    const std::function<void(const QString &serviceMessage)> &error)
{
    JXAPIEngineer::sharedInstance().getFilmFromFilmId(
        filmId, episodeId, JXAPIEngineer::LinkDownload,
        [complete, error](const QJsonValue &answer) {
            const QJsonObject object = answer.toObject();
            const QJsonValue code = object.value(QStringLiteral("code"));
            // toInt() also gives 0 for a null or missing code, so both are ruled out by name. A
            // code sent as the text "0" counts as success like the number.
            if (code.toVariant().toInt() == 0 && !code.isNull() && !code.isUndefined()) {
                complete(object.value(QStringLiteral("data")).toObject());
                return;
            }
            // A refusal reaches the caller with its text, so no button stays busy.
            error(object.value(QStringLiteral("message")).toString(QStringLiteral("")));
        },
        [error](const ApiError &) { error(QString()); });
}

// Checks the link and passes it on. The request has left m_linkRequests by now, so heldSlot only
// remembers that a slot was set aside; on a refusal the queue must be moved on, or the free slot
// would wait for the next event.
void DLManager::onLinkData(const QString &filmId, const QString &episodeId, const QString &seasonId,
                           const QJsonObject &data, bool heldSlot)
{
    auto link = std::make_shared<LinkDownloadObject>(QJsonValue(data));
    link->setFilmID(filmId);
    link->setEpisodeId(episodeId);
    link->setIdSeason(seasonId);
    const QString url = link->getLink();
    // A cloud host's link is its web page, not the video: saving it would give a
    // "finished" file that cannot play.
    const bool cloudPage = link->getType() == 0 && !link->listLinkGoogleDrive();
    // An empty path refuses the link as well, since the transfer would have no file to write to.
    if (cloudPage || !isDownloadableLink(url)
        || DownloadPath::getPathWithURL(url, episodeId).isEmpty()) {
        qCInfo(lcDownloads).noquote() << "link refused for episode" << episodeId;
        refusalAlert();
        releaseQueuedRow(filmId, episodeId);
        postPause(filmId, episodeId);
        if (heldSlot)
            advanceQueue();
        return;
    }
    dlZRVideoWithLinkObject(link, heldSlot);
}

void DLManager::dlZRVideoWithLinkObject(const std::shared_ptr<LinkDownloadObject> &link,
                                        bool heldSlot)
{
    const QString episodeId = link->episodeId();
    // Said before anything starts or waits: no download could ever land there.
    if (!canWriteDownloadFile(DownloadPath::getPathWithURL(link->getLink(), episodeId))) {
        qCWarning(lcDownloads).noquote() << "the download folder cannot be written:" << episodeId;
        cannotSaveAlert();
        releaseQueuedRow(link->filmID(), episodeId);
        postPause(link->filmID(), episodeId);
        if (heldSlot)
            advanceQueue();
        return;
    }
    ToastPresenter::show(JXLocalizedString(QStringLiteral("Add to downloads")));
    // A request that held a slot takes it without a new count. One made while all were busy starts
    // now if a slot has come free since, and waits otherwise.
    if (!heldSlot && usedSlots() >= kMaxRunning) {
        addFilmToQueue(*link);
        return;
    }
    startTransfer(link);
}

// Makes sure the episode has a row, marks it "2" and puts it at the end of the queue. Only the ids
// are kept, not the link, because advanceQueue() asks for a fresh one.
void DLManager::addFilmToQueue(const LinkDownloadObject &link)
{
    const QString &episodeId = link.episodeId();
    std::shared_ptr<JXEpisodeObject> row = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId);
    if (!row) {
        // The toast said "Add to downloads": the request must not be dropped.
        std::optional<JXFilmObject> film = JXDatabaseHelper::getFilmFromFilmID(link.filmID());
        // A film the store does not have is saved with its id alone, so that the new episode row
        // has a film to go with.
        if (!film) {
            film = JXFilmObject {};
            film->id_film = link.filmID();
            JXDatabaseHelper::saveDetailFilm(*film);
        }
        EpisodeRow fresh;
        fresh.id_episode = episodeId;
        fresh.id_film = link.filmID();
        fresh.id_season = link.idSeason();
        fresh.isDownloaded = QStringLiteral("0");
        fresh.isDownloading = QStringLiteral("0");
        JXDatabaseHelper::saveOneEpisode(fresh, *film);
    }
    // Stored progress wins over the link's: stored 0.42 gives 0.42, stored 0 with 0.3 on the link
    // gives 0.3, and neither gives 0.01. The value stays above 0 because dropUnlistedFile() takes
    // 0 for an episode without a place in the lists.
    double fraction = link.lastDownload() > 0 ? double(link.lastDownload()) : 0.01;
    if (const double stored = storedFraction(episodeId); stored > 0)
        fraction = stored;
    writeState(episodeId, [episodeId, fraction] {
        return JXDatabaseHelper::updateOneEpisodeFromEpID(episodeId, fraction, QStringLiteral("2"),
                                                          std::nullopt, std::nullopt,
                                                          QStringLiteral("0"));
    });
    const QueueEntry entry { link.filmID(), episodeId, link.idSeason() };
    // A queued episode's request is refused until it leaves the queue.
    Q_ASSERT(!m_queuesDictionary.contains(episodeId));
    m_queuesDictionary.insert(episodeId, entry);
    m_listKeyOfQueues.append(episodeId);
    // This start notice is for an episode that waits: it has the season and no progress, unlike
    // the one startTransfer() sends.
    NotificationManager::postNotificationWhenStartDownloadFilmWithObject(
        QVariantMap { { QStringLiteral("id_film"), entry.filmId },
                      { QStringLiteral("epid"), entry.epid },
                      { QStringLiteral("seasonID"), entry.seasonId } });
}

// Sets up one operation with three callbacks: size marks the row as running, progress records the
// fraction, and completion leads to onTransferEnd(). The caller must have made sure that a slot is
// free and that the link has a usable path.
void DLManager::startTransfer(const std::shared_ptr<LinkDownloadObject> &link)
{
    Q_ASSERT(link);
    const QString episodeId = link->episodeId();
    // downloadWithFilmID lets one request per episode through: two writers would
    // append to one file.
    Q_ASSERT(!m_operationsDictionary.contains(episodeId));
    const QString url = link->getLink();
    const QString path = DownloadPath::getPathWithURL(url, episodeId);
    // The callbacks do not keep the link alive. Once it is gone, a late report finds nothing to
    // lock and writes no row.
    const std::weak_ptr<LinkDownloadObject> weakLink = link;
    QDir().mkpath(QFileInfo(path).absolutePath());

    // The start notice carries the first report's fraction, so it goes out right
    // after the progress block has stored it (and before any end notice).
    auto startPending = std::make_shared<bool>(false);
    // Progress goes through storeWrite(), so a failed write is not kept: the next report brings a
    // newer fraction, and keepProgressOfLink() writes the last one at the end.
    auto progress = [this, weakLink, startPending](const QString &epId, float fraction) {
        const auto record = weakLink.lock();
        if (record) {
            // Set before the row is written, so the link knows the fraction even when the store
            // refuses it.
            record->setLastDownload(fraction);
            // On the row too, so any re-read of the lists shows what was reached.
            storeWrite(epId, [epId, fraction] {
                return JXDatabaseHelper::updateOneEpisodeFromEpID(
                    epId, double(fraction), std::nullopt, std::nullopt, std::nullopt,
                    QStringLiteral("0"));
            });
        }
        // exchange() clears the flag as it reads it, so a size report leads to one start notice
        // and not to one per progress report.
        if (record && std::exchange(*startPending, false))
            NotificationManager::postNotificationWhenStartDownloadFilmWithObject(QVariantMap {
                { QStringLiteral("id_film"), record->filmID() },
                { QStringLiteral("progress"), QString::asprintf("%f", double(fraction)) },
                { QStringLiteral("epid"), epId } });
        // Looked up at each report, because listeners come and go during a transfer. The copied
        // pointer keeps the handler alive even if its own block removes or replaces it.
        const std::shared_ptr<AppDLHandle> handle = m_downloadHandlersDictionary.value(epId);
        if (handle && handle->progressBlock())
            handle->progressBlock()(epId, fraction);
    };
    // Marks the row as running with its size and path. The fraction is the stored one, or 0.01 for
    // a new episode, so once this is written the part on disk counts as listed and is kept for
    // resuming.
    auto size = [this, weakLink, episodeId, path, startPending](double, double total) {
        const auto record = weakLink.lock();
        if (!record)
            return;
        record->setTotalbyte(total);
        const double stored = storedFraction(episodeId);
        writeState(episodeId, [episodeId, path, total, fraction = stored != 0 ? stored : 0.01] {
            return JXDatabaseHelper::updateOneEpisodeFromEpID(
                episodeId, fraction, QStringLiteral("1"), total, path, QStringLiteral("0"));
        });
        *startPending = true;
    };
    auto completion = [this, episodeId](bool success) { onTransferEnd(episodeId, success); };

    ZRDownloadOperation *operation = ZRDownloadOperation::downloadingOperationWithURL(
        QUrl(url), episodeId, path, progress, size, completion);
    // A negative value leaves the operation's own timeout in place.
    if (m_transferTimeoutMs >= 0)
        operation->setTransferTimeout(m_transferTimeoutMs);
    // The part on disk continues only from the same version of the file.
    operation->setResumeValidator(JXDatabaseHelper::episodeResumeValidator(episodeId));
    // Stored whenever the operation reports a new one, so that a later run of this episode can
    // hand it back through setResumeValidator().
    operation->onValidatorChanged([episodeId](const QByteArray &validator) {
        JXDatabaseHelper::setEpisodeResumeValidator(episodeId, validator);
    });
    // A row stored before its first answer has no size: unknown, not 0.
    if (const auto row = JXDatabaseHelper::getOneEpisodeRowFromEpID(episodeId);
        row && row->totalByte && row->totalByte->toDouble() > 0)
        operation->setDeclaredSize(qint64(row->totalByte->toDouble()));
    m_linkDownloadsDictionary.insert(episodeId, link);
    m_operationsDictionary.insert(episodeId, operation);
    // A transfer starts on a slot its request held or on a free one.
    Q_ASSERT(usedSlots() <= kMaxRunning);
    qCInfo(lcDownloads).noquote() << QString::asprintf("Number operation %d",
                                                       int(m_operationsDictionary.size()));
    // Starting comes last: a callback that fires straight away needs the operation and its link in
    // the maps, and the settings above must be in place.
    operation->start();
}

// Closes a transfer however it ended. The episode leaves the maps first, so its slot is free and a
// new press is not taken for a running download by the time notices go out. Then come the file and
// the row, the message to the user, the notice and at last the queue.
void DLManager::onTransferEnd(const QString &episodeId, bool success)
{
    ZRDownloadOperation *operation = m_operationsDictionary.take(episodeId);
    const std::shared_ptr<LinkDownloadObject> link = m_linkDownloadsDictionary.take(episodeId);
    // A transfer and its link are kept and dropped together.
    Q_ASSERT(bool(operation) == bool(link));
    m_downloadHandlersDictionary.remove(episodeId);
    // Deleted later, because this runs from the operation's own completion and its results are
    // still read below.
    if (operation)
        operation->deleteLater();
    if (link) {
        // Above 0 only when a full disk stopped the transfer; a successful end counts as 0.
        const qint64 spaceNeeded = !success && operation ? operation->spaceNeeded() : 0;
        // One event, one alert: the full disk that stopped the transfer is also why
        // the store refuses the row's writes now.
        const QScopedValueRollback<bool> explained(m_fullDiskEnd, spaceNeeded > 0);
        if (spaceNeeded > 0)
            m_heldRefusals.remove(episodeId);
        else
            tellHeldRefusal(episodeId);
        if (!success) {
            // A part the lists show stays to be resumed; before that, the episode is
            // simply not downloaded and its button offers the download again.
            const bool tooLarge = operation && operation->isFileTooLarge();
            const bool unwritable = operation && operation->isFileUnwritable();
            // These three ends have an alert of their own further down, so the general toast is
            // left out for them.
            const bool refused = spaceNeeded > 0 || tooLarge || unwritable;
            if (dropUnlistedFile(*link)) {
                if (!refused)
                    ToastPresenter::show(
                        JXLocalizedString(QStringLiteral("Download Fail. Could not load data!")));
            } else {
                keepProgressOfLink(link, QStringLiteral("0"));
                if (!refused)
                    ToastPresenter::show(JXLocalizedString(QStringLiteral(
                        "Download interrupted. Press download to continue where it stopped.")));
            }
            // One alert at most: a file over the system's limit comes before a full disk, and that
            // before an unwritable file.
            if (tooLarge)
                fileTooLargeAlert();
            else if (spaceNeeded > 0)
                diskFullAlert(spaceNeeded);
            else if (unwritable)
                cannotSaveAlert();
            postPause(link->filmID(), episodeId);
        } else if (link->totalbyte() > 0) {
            keepProgressOfLink(link, QStringLiteral("1"));
            NotificationManager::postNotificationWhenDownloadedFilmWithObject(
                notice(link->filmID(), episodeId));
            ToastPresenter::show(QStringLiteral("%1 %2").arg(
                JXLocalizedString(QStringLiteral("Download success")), link->filmName()));
        } else {
            // A success without a size above 0 counts as a failure, so the row is written as not
            // downloaded.
            keepProgressOfLink(link, QStringLiteral("0"));
            ToastPresenter::show(
                JXLocalizedString(QStringLiteral("Download Fail. Could not load data!")));
            postPause(link->filmID(), episodeId);
        }
    }
    // Reached even when no link was found, as advanceQueue() checks for a free slot itself.
    advanceQueue();
}

// Removes the file of a download that has no place in the lists yet (no progress on
// its row): nothing would ever show it, resume it or delete it. True when removed.
bool DLManager::dropUnlistedFile(LinkDownloadObject &link)
{
    // Either source of progress keeps the file: the link's from this run or the row's from an
    // earlier one. With 0 and 0 it goes; with 0 on the link and 0.01 on the row it stays.
    if (link.lastDownload() > 0 || storedFraction(link.episodeId()) > 0)
        return false;
    const QString path = DownloadPath::getPathWithURL(link.getLink(), link.episodeId());
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcDownloads).noquote() << "cannot remove" << path;
    writeIdle(link.filmID(), link.episodeId());
    return true;
}

// Fills the free slots in order of arrival. The slots are counted anew in each round, as
// downloadWithFilmID() may take one or refuse: with a limit of 3 and 1 in use, two accepted
// episodes end the loop. Without the login test, entries would be taken out only to end at the
// login alert.
void DLManager::advanceQueue()
{
    // The order and the entries of the queue change together.
    Q_ASSERT(m_queuesDictionary.size() == m_listKeyOfQueues.size());
    // A queued episode goes through the full entry again: login and a fresh link.
    while (usedSlots() < kMaxRunning && !m_listKeyOfQueues.isEmpty()
           && JXUserObject::sharedInstance().checkIsLogin()) {
        const QString key = m_listKeyOfQueues.takeFirst();
        // Taken out of both containers before the call, or downloadWithFilmID() would see a second
        // press and cancel the episode. Its row still reads "2" until the transfer reports a size
        // or releaseQueuedRow() puts it to rest.
        const QueueEntry entry = m_queuesDictionary.take(key);
        if (entry.filmId.isEmpty() || entry.epid.isEmpty())
            continue;
        downloadWithFilmID(entry.filmId, entry.epid, entry.seasonId);
    }
}

// Stops an episode at whatever stage it has reached: transferring, queued or waiting for its link.
// "found" records that a stage matched, and "freed" that a slot was given up and the queue may
// move on.
void DLManager::pauseDownloadEpisodeWithID(const QString &episodeId)
{
    qCInfo(lcDownloads).noquote() << "---- Link: Pause -----";
    ZRDownloadOperation *operation = m_operationsDictionary.value(episodeId);
    const std::shared_ptr<LinkDownloadObject> link = m_linkDownloadsDictionary.value(episodeId);
    Q_ASSERT(bool(operation) == bool(link));
    bool freed = false;
    if (operation && link) {
        // Cancelled before its file and row are touched, as dropUnlistedFile() may remove the file
        // it writes to.
        operation->cancel();
        operation->deleteLater();
        tellHeldRefusal(episodeId);
        if (!dropUnlistedFile(*link))
            keepProgressOfLink(link, QStringLiteral("0"));
        m_operationsDictionary.remove(episodeId);
        m_linkDownloadsDictionary.remove(episodeId);
        qCInfo(lcDownloads).noquote() << "-- Link: Remove object did pause --";
        postPause(link->filmID(), episodeId);
        freed = true;
    }
    bool found = operation && link;
    if (m_queuesDictionary.contains(episodeId)) {
        const QueueEntry entry = m_queuesDictionary.take(episodeId);
        m_listKeyOfQueues.removeAll(episodeId);
        writeIdle(entry.filmId, episodeId);
        postPause(entry.filmId, episodeId);
        found = true;
    }
    if (const auto request = m_linkRequests.constFind(episodeId);
        request != m_linkRequests.cend()) {
        // Its answer is dropped when it arrives.
        freed = freed || request->heldSlot;
        // Copied out before remove(), which ends the iterator it is read through.
        const QString filmId = request->filmId;
        m_linkRequests.remove(episodeId);
        postPause(filmId, episodeId);
        found = true;
    }
    // A transfer that ended while the store refused its row's last write still reads
    // running (or queued): the pause puts the row to rest.
    if (!found) {
        const std::optional<EpisodeRow> row = JXDatabaseHelper::getOneEpisodeRowFromEpID(episodeId);
        if (row && isBusyState(row->isDownloading)) {
            const QString filmId = row->id_film.value_or(QString());
            // The transfer's own last write, when refused, says more than "idle".
            if (m_unsavedStates.contains(episodeId))
                retryUnsavedStates();
            else
                writeIdle(filmId, episodeId);
            postPause(filmId, episodeId);
        }
    }
    removeHandlerWithEpID(episodeId);
    // Comes last, so the paused episode is at rest and announced before another one starts.
    if (freed)
        advanceQueue();
}

void DLManager::attachListenerWithObject(AppDLHandle::ProgressBlock progressBlock,
                                         AppDLHandle::CompletionBlock completionBlock,
                                         const QString &episodeId)
{
    shareInstance().attachNewHandlerWithProgressBlock(std::move(progressBlock),
                                                      std::move(completionBlock), episodeId);
}

void DLManager::attachNewHandlerWithProgressBlock(AppDLHandle::ProgressBlock progressBlock,
                                                  AppDLHandle::CompletionBlock completionBlock,
                                                  const QString &episodeId)
{
    if (episodeId.isEmpty())
        return;
    // insert() replaces, so an episode has one listener: the one attached last.
    m_downloadHandlersDictionary.insert(
        episodeId,
        AppDLHandle::downloadingHandlerWithEpID(episodeId, std::move(progressBlock),
                                                std::move(completionBlock)));
}

// Goes by episode alone, so it drops the current listener whoever attached it.
void DLManager::removeHandlerWithEpID(const QString &episodeId)
{
    m_downloadHandlersDictionary.remove(episodeId);
}

// Cancels the transfers and empties the queue, requests and pending writes without notices or row
// writes. m_nextRequestId runs on, so the answer to an old request cannot match a new one.
void DLManager::resetForTests()
{
    for (ZRDownloadOperation *operation : std::as_const(m_operationsDictionary)) {
        operation->cancel();
        operation->deleteLater();
    }
    m_operationsDictionary.clear();
    m_linkDownloadsDictionary.clear();
    m_downloadHandlersDictionary.clear();
    m_queuesDictionary.clear();
    m_listKeyOfQueues.clear();
    m_linkRequests.clear();
    m_unsavedStates.clear();
    m_heldRefusals.clear();
    // Makes a retry timer that is still waiting outdated, so it does nothing when it fires.
    ++m_retryTicket;
    m_retryPending = false;
    m_retryDelayMs = kFirstRetryMs;
}
