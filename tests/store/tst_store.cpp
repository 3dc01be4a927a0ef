/*
 * Tests the on-device SQLite store through JXDatabaseHelper: films, episodes and their downloads,
 * recents, favorites, genres, search keywords, schema migration and the reporting of failures.
 * Before each test, and each row of a data table, init() points VOD_HOME at a new empty directory
 * and reloads DataRoot, so a test finds only what it wrote itself. The free functions build rows
 * in memory or put them on disk; the tests then write through the static helper calls and read
 * back through them or by plain SQL on the same connection. The captured log is shared by the
 * whole run and emptied before each test, because some tests decide by what was logged.
 */
#include "core/account/JXUserObject.h"
#include "core/application/ApplicationLayers.h"
#include "core/base/DataRoot.h"
#include "core/base/DownloadPath.h"
#include "core/downloads/DLManager.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/player/WatchPositionSaver.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXUserVideoManager.h"
#include "support/LogCapture.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/TestTime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

// Lets addColumn and QFETCH carry an optional number, so that a row of updateDownloadState can
// tell "no value" from 0, which the store treats differently.
Q_DECLARE_METATYPE(std::optional<double>)

// The program's writers of an episode row.
enum class EpisodeWriter {
    // Each value has one row in everyWriterKeepsWhatItDoesNotOwn_data and one case in the test's
    // switch. The switch has no default, so a writer added here without a case would write nothing
    // and be checked against a row nobody touched.
    PlayerWithListCopy, // the player's save, its episode from the service's list
    PlayerWithOldCopy, // the player's save, its episode read before the download ended
    FilmPage, // the film page's save as a download starts
    DownloadProgress,
    DownloadState,
    ResumeValidator,
    Subtitle,
    LaunchReset,
    LogoutWipe,
};
// Needed for a data table column of this type. The macro specializes a Qt template, so it has to
// stand outside the unnamed namespace that follows.
Q_DECLARE_METATYPE(EpisodeWriter)

namespace {

// A null text in a data table stands for an unset value.
StoreText opt(const QString &text)
{
    // The test is for null, not for empty: QString() gives an unset value, while "" gives a set,
    // empty text. The tables rely on the difference, as in the "no id" and "empty id" rows of
    // saveOneEpisode.
    return text.isNull() ? StoreText() : StoreText(text);
}

// The default count of "1" makes saveOneEpisode store its episodes with season "0", the same as a
// count of "0". A test that needs the flag "1" passes "2" or more, or goes through
// saveDetailEpisode, which is given the flag.
JXFilmObject film(const QString &id, const QString &countSeason = QStringLiteral("1"))
{
    JXFilmObject film;
    film.id_film = id;
    film.name_en = QStringLiteral("Film ") + id;
    film.countSeason = countSeason;
    return film;
}

// Leaves id_film, season and the download columns unset; saveOneEpisode fills in the first two
// from the film. name_en repeats the id, so a test can foretell an order by name from the ids
// alone.
EpisodeRow episode(const QString &id)
{
    EpisodeRow row;
    row.id_episode = opt(id);
    row.name_vi = QStringLiteral("Tập ") + id;
    row.name_en = id;
    return row;
}

// Stores an episode row with the given download state under its film.
void storeEpisode(const QString &filmId, EpisodeRow row)
{
    // The film has to be stored first: saveOneEpisode returns true but stores nothing when its
    // film has no row. Calling this again for the same film is fine and adds a further episode
    // under it.
    const JXFilmObject owner = film(filmId);
    QVERIFY(JXDatabaseHelper::saveDetailFilm(owner));
    QVERIFY(JXDatabaseHelper::saveOneEpisode(row, owner));
}

// An episode of a series, downloaded whole and watched to 3 s, as the store holds it.
EpisodeRow downloadedEpisode()
{
    // Call it only after init() has set the home directory, as the path is built from the current
    // documents folder. Numbers are texts with six decimals, the form the store's own writers
    // produce, so that they can be compared as text.
    EpisodeRow row;
    row.id_episode = QStringLiteral("10070202");
    row.id_film = QStringLiteral("1007");
    row.name_vi = QStringLiteral("Tập 2");
    // A set but empty text, so this column too can show whether a writer replaced it with an unset
    // value.
    row.name_en = QStringLiteral("");
    row.duration = QStringLiteral("10.000000");
    row.lastDuration = QStringLiteral("3.000000");
    row.numEp = QStringLiteral("2");
    row.serverType = QStringLiteral("6");
    row.selected = QStringLiteral("1");
    row.season = QStringLiteral("1");
    row.id_season = QStringLiteral("1");
    row.subtitle_vi = QStringLiteral("10070202.vi.srt");
    row.isDownloaded = QStringLiteral("1");
    row.isDownloading = QStringLiteral("0");
    row.isPauseDownload = QStringLiteral("0");
    row.lastDownload = QStringLiteral("1.000000");
    row.totalByte = QStringLiteral("524288.000000");
    row.path = DataRoot::documentsPath() + QStringLiteral("/10070202.mp4");
    return row;
}

// The series as its page and the player hold it, on season index 1.
std::shared_ptr<DetailFilmObject> seriesDetail()
{
    // The id matches id_film in downloadedEpisode, so what is saved through this object lands on
    // the same film and episode rows. The current season "1" is what the film page's save is
    // expected to leave in id_season.
    auto detail = std::make_shared<DetailFilmObject>(
        QJsonObject { { "data",
                        QJsonObject { { "id", "1007" },
                                      { "name", "The Hidden Garden" },
                                      { "name_vi", "Khu vườn bí ẩn" },
                                      { "season", 1 },
                                      { "type", "series" } } } });
    detail->setCurrentSeason(QStringLiteral("1"));
    return detail;
}

int countRows(const QString &table)
{
    // The table name is joined into the statement because SQL can't bind a name as a parameter;
    // callers pass literals. A failed query gives -1, which no expected count equals, so an absent
    // table can't pass for an empty one.
    QSqlQuery query(JXDatabaseHelper::database());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void writeFile(const QString &path, qint64 size)
{
    // Sets only the length, as the readers under test look at the size or at whether the file
    // exists. A size of 0 still creates an empty file. The folder has to exist already, since
    // opening a file doesn't make one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

// Writes the store file as a program of the given schema version left it, with rows.
void writeOlderStore(int version, std::initializer_list<const char *> statements)
{
    {
        // The inner block ends the life of db and query before removeDatabase below. Qt warns that
        // a connection is still in use, and breaks its queries, if a handle to it is alive at that
        // point.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(DataRoot::storeFile());
        QVERIFY(db.open());
        // Stops the migration at the wanted version, so the tables have the columns of that
        // version and the statements must use only those. The helper's own connection isn't
        // involved; it meets the file on the test's first store call.
        QVERIFY(JXDatabaseHelper::migrate(db, version));
        QSqlQuery query(db);
        for (const char *statement : statements)
            QVERIFY2(query.exec(QString::fromLatin1(statement)),
                     qPrintable(query.lastError().text()));
        // Makes sure the file really carries the older version number. Otherwise the later open
        // would have nothing to migrate and the test would prove nothing.
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        QCOMPARE(query.value(0).toInt(), version);
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
}

// marker goes into name_en and tells which of two saves for the same film was kept. A null
// timeSave leaves the time unset. The thumb is a web address made from the film's id, which
// recentThumbnailOverride compares with.
RecentRow recent(const QString &filmId, const QString &timeSave, const QString &marker)
{
    RecentRow row;
    row.id_film = filmId;
    row.timeSave = opt(timeSave);
    row.name_en = marker;
    row.thumb = QStringLiteral("http://img/") + filmId;
    return row;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Made once in initTestCase and kept for the whole run. Since init() clears it, logged()
    // answers for the current test or data row only.
    std::unique_ptr<LogCapture> m_log;

    bool logged(const QString &text) const { return m_log->contains(text); }

    QString documents() const { return DataRoot::documentsPath(); }

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(); }

    void init()
    {
        // The assignment deletes the previous test's directory, so the variable and the reload
        // have to follow at once: until then DataRoot still points into the deleted one. The log
        // is cleared last, which also drops whatever the reload itself logged.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("VOD_HOME", QFile::encodeName(m_home->path()));
        DataRoot::reload();
        m_log->clear();
    }

    void storeIsSetUp()
    {
        // Most tests leave out this call, because their first store call sets the store up as
        // well. Here it is made directly so that its result can be checked.
        QVERIFY(JXDatabaseHelper::setupStore());
        QCOMPARE(DataRoot::storeFile(), m_home->path() + QStringLiteral("/vod.sqlite"));
        // SQLite keeps the WAL mode and user_version in the file, but foreign_keys and synchronous
        // belong to a connection. They are therefore read on the connection the helper hands out;
        // one opened by the test would show its own defaults.
        QSqlQuery query(JXDatabaseHelper::database());
        QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(query.exec(QStringLiteral("PRAGMA foreign_keys")) && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        QCOMPARE(query.value(0).toInt(), JXDatabaseHelper::schemaVersion());
        // The set-up's write probe skips the disk's sync; the writes after it do not.
        QVERIFY(query.exec(QStringLiteral("PRAGMA synchronous")) && query.next());
        QCOMPARE(query.value(0).toInt(), 1); // NORMAL
    }

    // ---- films and episodes ----

    void saveOneEpisode_data()
    {
        QTest::addColumn<bool>("filmStored");
        QTest::addColumn<QString>("countSeason");
        QTest::addColumn<QString>("episodeId");
        QTest::addColumn<QString>("storedUnder"); // null: nothing stored
        QTest::addColumn<QString>("season");

        // The expected season follows from countSeason: "3" and "2" give "1", while "0" and "1"
        // give "0". An episode whose id is null or empty is filed under the film's id, here "f1",
        // so it can still be found and rewritten.
        QTest::newRow("with film, seasons") << true << "3"
                                            << "e1"
                                            << "e1"
                                            << "1";
        QTest::newRow("with film, no seasons") << true << "0"
                                               << "e1"
                                               << "e1"
                                               << "0";
        // A movie's detail lists its one entry as a season.
        QTest::newRow("with film, one season") << true << "1"
                                               << "e1"
                                               << "e1"
                                               << "0";
        QTest::newRow("no id: under the film's id") << true << "0" << QString() << "f1"
                                                    << "0";
        QTest::newRow("empty id: under the film's id") << true << "2"
                                                       << ""
                                                       << "f1"
                                                       << "1";
        // Without a film row both saves still return true, yet no episode is stored and no film
        // row is made on the way.
        QTest::newRow("without film row") << false << "1"
                                          << "e1" << QString() << QString();
    }

    void saveOneEpisode()
    {
        QFETCH(bool, filmStored);
        QFETCH(QString, countSeason);
        QFETCH(QString, episodeId);
        QFETCH(QString, storedUnder);
        QFETCH(QString, season);

        const JXFilmObject owner = film(QStringLiteral("f1"), countSeason);
        if (filmStored)
            QVERIFY(JXDatabaseHelper::saveDetailFilm(owner));
        EpisodeRow row = episode(episodeId);
        row.lastDuration = QStringLiteral("120");
        QVERIFY(JXDatabaseHelper::saveOneEpisode(row, owner));
        // Saving again rewrites the same row.
        row.lastDuration = QStringLiteral("300");
        QVERIFY(JXDatabaseHelper::saveOneEpisode(row, owner));

        // A null storedUnder marks the case where nothing may be stored. Both saves above have
        // already returned true by then, so only the row counts can show that they were skipped.
        if (storedUnder.isNull()) {
            QCOMPARE(countRows(QStringLiteral("Episode")), 0);
            QCOMPARE(countRows(QStringLiteral("Film")), 0);
            return;
        }
        // Two saves and one row: the second has to replace the first, also when the id was missing
        // and the film's id took its place. The position "300" from the second save is then the
        // one to be found.
        QCOMPARE(countRows(QStringLiteral("Episode")), 1);
        const std::optional<EpisodeRow> stored
            = JXDatabaseHelper::getOneEpisodeRowFromEpID(storedUnder);
        QVERIFY(stored);
        QCOMPARE(stored->lastDuration, StoreText("300"));
        QCOMPARE(stored->season, StoreText(season));
        QCOMPARE(stored->id_film, StoreText("f1"));
        QCOMPARE(JXDatabaseHelper::getAllEpisodeRowsFromFilmId(QStringLiteral("f1")).size(), 1);
    }

    // A watch position saved under the film's row keeps the flag the film's detail
    // wrote: a watched movie is not an episode of a film with seasons.
    void watchSaveKeepsTheSeasonFlag_data()
    {
        // Both rows use a film that lists one season, so the count can't tell them apart. Worked
        // out again from "1", the flag would be "0", which is wrong for the series; the stored
        // flag has to win.
        QTest::addColumn<bool>("hasSeasons");
        QTest::newRow("movie") << false;
        QTest::newRow("one-season series") << true;
    }

    void watchSaveKeepsTheSeasonFlag()
    {
        QFETCH(bool, hasSeasons);
        const JXFilmObject owner = film(QStringLiteral("f1"), QStringLiteral("1"));
        QVERIFY(JXDatabaseHelper::saveDetailEpisode(episode(QStringLiteral("e1")), owner,
                                                    hasSeasons, QStringLiteral("0")));
        EpisodeRow watched = *JXDatabaseHelper::getOneEpisodeRowFromEpID(QStringLiteral("e1"));
        watched.lastDuration = QStringLiteral("600");
        watched.season.reset(); // a record built before the row was stored
        // The film is read back from the store instead of reusing owner, the way playerSave in
        // everyWriterKeepsWhatItDoesNotOwn does it. With season unset in the row, the save has to
        // take the flag from the stored episode.
        QVERIFY(JXDatabaseHelper::saveOneEpisode(
            watched, *JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("f1"))));
        const EpisodeRow stored = *JXDatabaseHelper::getOneEpisodeRowFromEpID(QStringLiteral("e1"));
        QCOMPARE(stored.lastDuration, StoreText("600"));
        QCOMPARE(stored.season, StoreText(hasSeasons ? "1" : "0"));
    }

    void saveDetailEpisodeKeepsProgress()
    {
        storeEpisode(QStringLiteral("f1"), [] {
            EpisodeRow row = episode(QStringLiteral("e1"));
            row.lastDownload = QStringLiteral("0.400000");
            return row;
        }());
        JXFilmObject detail = film(QStringLiteral("f1"));
        detail.name_vi = QStringLiteral("Phim");
        // This second row has no lastDownload. The save must take an unset column as "leave
        // alone": 0.400000 stays from the first save, while lastDuration takes the 42 given here.
        EpisodeRow row = episode(QStringLiteral("e1"));
        row.lastDuration = QStringLiteral("42");
        // The flag and the season index are passed separately: false becomes season "0" and "2"
        // goes into id_season. The film is saved in the same call, which is why its new name_vi
        // can be read back below.
        QVERIFY(JXDatabaseHelper::saveDetailEpisode(row, detail, false, QStringLiteral("2")));

        const EpisodeRow stored = *JXDatabaseHelper::getOneEpisodeRowFromEpID(QStringLiteral("e1"));
        QCOMPARE(stored.lastDownload, StoreText("0.400000"));
        QCOMPARE(stored.lastDuration, StoreText("42"));
        QCOMPARE(stored.season, StoreText("0"));
        QCOMPARE(stored.id_season, StoreText("2"));
        QCOMPARE(JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("f1"))->name_vi,
                 StoreText("Phim"));
    }

    // Each writer of an episode row against a finished download: the columns it owns
    // take its values, every other column stays as it was.
    void everyWriterKeepsWhatItDoesNotOwn_data()
    {
        QTest::addColumn<EpisodeWriter>("writer");
        QTest::addColumn<QVariantMap>("changes"); // column: value after the write
        using W = EpisodeWriter;
        // A save from the player owns these two columns. The values are the snapshot's position 7
        // and length 10, written with six decimals.
        const QVariantMap position { { "lastDuration", "7.000000" }, { "duration", "10.000000" } };
        QVariantMap oldCopy = position;
        // An episode read from the store also brings its own selected and serverType, and these
        // are written. Its older download state, path and name_vi differ from the stored ones too
        // but are not listed here, so the test fails if any of them gets through.
        oldCopy.insert({ { "selected", "0" }, { "serverType", "3" } });
        QTest::newRow("player, episode from the list") << W::PlayerWithListCopy << position;
        QTest::newRow("player, episode read before the download ended")
            << W::PlayerWithOldCopy << oldCopy;
        QTest::newRow("film page, download started")
            << W::FilmPage << QVariantMap { { "name_vi", "Tập 2 (mới)" }, { "id_season", "1" } };
        // The same call as in updateDownloadState: 0.5 and 600000 are stored with six decimals and
        // the two states as given. The path is passed as no value, so it isn't listed and has to
        // stay.
        QTest::newRow("download progress") << W::DownloadProgress
                                           << QVariantMap { { "isDownloaded", "0" },
                                                            { "lastDownload", "0.500000" },
                                                            { "totalByte", "600000.000000" },
                                                            { "isDownloading", "1" } };
        QTest::newRow("download state")
            << W::DownloadState << QVariantMap { { "isDownloading", "2" } };
        // An empty map means that no column in kEpisodeColumns may change. The launch reset finds
        // isDownloading at "0" already, and the logout wipe keeps this row because its download
        // has progress.
        QTest::newRow("resume validator") << W::ResumeValidator << QVariantMap {};
        QTest::newRow("subtitle") << W::Subtitle << QVariantMap { { "subtitle_vi", "new.srt" } };
        QTest::newRow("launch reset") << W::LaunchReset << QVariantMap {};
        QTest::newRow("logout wipe") << W::LogoutWipe << QVariantMap {};
    }

    void everyWriterKeepsWhatItDoesNotOwn()
    {
        QFETCH(EpisodeWriter, writer);
        QFETCH(QVariantMap, changes);
        const EpisodeRow written = downloadedEpisode();
        // Two seasons make the first save store season "1", the value downloadedEpisode holds, so
        // the flag is a real value that a later writer could lose.
        const JXFilmObject series = film(QStringLiteral("1007"), QStringLiteral("2"));
        QVERIFY(JXDatabaseHelper::saveDetailFilm(series));
        QVERIFY(JXDatabaseHelper::saveOneEpisode(written, series));
        // The subtitle gets its own update, so the check below holds whether or not saveOneEpisode
        // stores that column.
        QVERIFY(JXDatabaseHelper::updateOneEpisodeSubtitleFromEpID(*written.id_episode,
                                                                   *written.subtitle_vi));
        // Every column holds something a writer could lose (nothing writes subtitle_en).
        const EpisodeRow stored = *JXDatabaseHelper::getOneEpisodeRowFromEpID(*written.id_episode);
        // Guards the test itself. A writer that clears a column can be noticed only if the column
        // held something, so a column added to kEpisodeColumns and left unset by downloadedEpisode
        // fails here first.
        for (const EpisodeColumn &column : kEpisodeColumns)
            QVERIFY(column.field == &EpisodeRow::subtitle_en || stored.*column.field);
        const std::shared_ptr<DetailFilmObject> detail = seriesDetail();
        // As the service lists it: an id and a name, nothing of this device.
        auto listed = std::make_shared<JXEpisodeObject>(
            QJsonObject { { "id", "10070202" }, { "name", "Tập 2 (mới)" } });
        // Read from the row while the download ran.
        EpisodeRow before = stored;
        // These fields now differ from the finished row. If the player's save wrote the whole
        // record back, the download would return to 0.400000, not downloaded and without a path,
        // and the file on disk would no longer be found through its row.
        before.isDownloaded = QStringLiteral("0");
        before.lastDownload = QStringLiteral("0.400000");
        before.path.reset();
        before.name_vi = QStringLiteral("Tập cũ");
        before.selected = QStringLiteral("0");
        before.serverType = QStringLiteral("3");
        // The player's save as it writes the row (its request to the service aside).
        const auto playerSave = [&detail](const std::shared_ptr<JXEpisodeObject> &episode) {
            // positionRowOf turns the snapshot into the row to store, and the stored film goes
            // with it. When the film has no row the lambda gives false, so the QVERIFY around the
            // call fails instead of passing over a save that never ran.
            WatchPositionSaver::Snapshot shot;
            shot.filmId = QStringLiteral("1007");
            shot.film = detail;
            shot.episode = episode;
            shot.clockSet = true;
            shot.position = 7;
            shot.length = 10;
            shot.seasonIndex = 1;
            const std::optional<JXFilmObject> film = JXDatabaseHelper::getFilmFromFilmID("1007");
            return film
                && JXDatabaseHelper::saveWatchPosition(WatchPositionSaver::positionRowOf(shot),
                                                       *film);
        };
        const QString id = *stored.id_episode;
        switch (writer) {
        case EpisodeWriter::PlayerWithListCopy:
            QVERIFY(playerSave(listed));
            break;
        case EpisodeWriter::PlayerWithOldCopy:
            QVERIFY(playerSave(JXEpisodeObject::fromRow(before)));
            break;
        case EpisodeWriter::FilmPage:
            QVERIFY(JXDatabaseHelper::saveOneEpisode(*listed, *detail));
            break;
        case EpisodeWriter::DownloadProgress:
            // In order: the progress, the isDownloading state, the size in bytes, the path and
            // isDownloaded. The nullopt path stands for "keep the stored one".
            QVERIFY(JXDatabaseHelper::updateOneEpisodeFromEpID(
                id, 0.5, QStringLiteral("1"), 600000.0, std::nullopt, QStringLiteral("0")));
            break;
        case EpisodeWriter::DownloadState:
            QVERIFY(JXDatabaseHelper::updateOneEpisodeStateIsDownloadFromEpID(id, "2"));
            break;
        case EpisodeWriter::ResumeValidator:
            QVERIFY(JXDatabaseHelper::setEpisodeResumeValidator(id, "\"v2\""));
            break;
        case EpisodeWriter::Subtitle:
            QVERIFY(JXDatabaseHelper::updateOneEpisodeSubtitleFromEpID(id, "new.srt"));
            break;
        case EpisodeWriter::LaunchReset:
            QVERIFY(JXDatabaseHelper::updateDownloadStateEpisode());
            break;
        case EpisodeWriter::LogoutWipe:
            QVERIFY(JXDatabaseHelper::clearAllDataOfUser());
            break;
        }

        const std::optional<EpisodeRow> after = JXDatabaseHelper::getOneEpisodeRowFromEpID(id);
        QVERIFY(after);
        // Goes through the column table instead of a fixed list, so a new column is covered
        // without a change here. Expected is the value from changes if the writer owns the column,
        // else what was stored before. An unset value and an empty text count as different, and
        // the message names the column.
        for (const EpisodeColumn &column : kEpisodeColumns) {
            const QString name = QLatin1String(column.name);
            const StoreText expected = changes.contains(name)
                ? StoreText(changes.value(name).toString())
                : stored.*column.field;
            QVERIFY2((*after).*column.field == expected,
                     qPrintable(QStringLiteral("%1: %2, not %3")
                                    .arg(name, ((*after).*column.field).value_or("(none)"),
                                         expected.value_or("(none)"))));
        }
    }

    void updateDownloadState_data()
    {
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<std::optional<double>>("size");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lastDownload");
        QTest::addColumn<QString>("totalByte");
        QTest::addColumn<QString>("isDownloading");
        QTest::addColumn<QString>("storedPath");

        using D = std::optional<double>;
        // The row starts at 0.250000 of 1000 bytes, running, at "old".
        QTest::newRow("progress and size") << D(0.5) << D(2000) << "1"
                                           << "new"
                                           << "0.500000"
                                           << "2000.000000"
                                           << "1"
                                           << "new";
        // A size is taken only along with a progress above 0. Here 5000 is ignored and both
        // 0.250000 and 1000.000000 stay, but the state is still written. This keeps a download
        // that starts over from wiping the progress it can resume from.
        QTest::newRow("progress 0 keeps the bytes")
            << D(0) << D(5000) << "0" << QString() << "0.250000"
            << "1000.000000"
            << "0"
            << "old";
        QTest::newRow("no-value size keeps the total")
            << D(0.5) << D() << QString() << QString() << "0.500000"
            << "1000.000000"
            << "1"
            << "old";
        // Without a progress the size 9 is ignored as well, while the state changes to "2". State
        // and path don't depend on the progress.
        QTest::newRow("no-value progress keeps both")
            << D() << D(9) << "2" << QString() << "0.250000"
            << "1000.000000"
            << "2"
            << "old";
        // A size of 0 is a value, unlike no size at all: with a progress above 0 it replaces the
        // stored 1000.000000 by 0.000000.
        QTest::newRow("size 0 with progress") << D(0.01) << D(0) << "1" << QString() << "0.010000"
                                              << "0.000000"
                                              << "1"
                                              << "old";
    }

    void updateDownloadState()
    {
        QFETCH(std::optional<double>, progress);
        QFETCH(std::optional<double>, size);
        QFETCH(QString, state);
        QFETCH(QString, path);

        EpisodeRow row = episode(QStringLiteral("e1"));
        row.lastDownload = QStringLiteral("0.250000");
        row.totalByte = QStringLiteral("1000.000000");
        row.isDownloading = QStringLiteral("1");
        row.path = QStringLiteral("old");
        storeEpisode(QStringLiteral("f1"), row);

        // opt() turns a null state or path into no value, which leaves the stored column alone.
        // The row was built without isDownloaded, so the "0" checked at the end can come only from
        // this call; the next one passes "1" for an id that has no row.
        QVERIFY(JXDatabaseHelper::updateOneEpisodeFromEpID(
            QStringLiteral("e1"), progress, opt(state), size, opt(path), QStringLiteral("0")));
        // A missing row is left alone and not created.
        QVERIFY(JXDatabaseHelper::updateOneEpisodeFromEpID(
            QStringLiteral("nope"), progress, opt(state), size, opt(path), QStringLiteral("1")));
        QCOMPARE(countRows(QStringLiteral("Episode")), 1);

        const EpisodeRow stored = *JXDatabaseHelper::getOneEpisodeRowFromEpID(QStringLiteral("e1"));
        // QTEST compares with the named column of the current data row and needs the same type on
        // both sides, so the optional text is unwrapped. The columns read here were set before the
        // update, so each has a value.
        QTEST(*stored.lastDownload, "lastDownload");
        QTEST(*stored.totalByte, "totalByte");
        QTEST(*stored.isDownloading, "isDownloading");
        QTEST(*stored.path, "storedPath");
        QCOMPARE(stored.isDownloaded, StoreText("0"));
    }

    void getAllDownloading_data()
    {
        QTest::addColumn<QString>("isDownloaded");
        QTest::addColumn<QString>("totalByte");
        QTest::addColumn<QString>("lastDownload");
        QTest::addColumn<qint64>("fileBytes"); // -1: no file
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("reported");

        // A row is listed when its progress is a number above 0. It is reported as downloaded if
        // the row says so or if the file on disk has the full size; neither a missing file nor a
        // small total keeps it off the list.
        QTest::newRow("small size, no file") << "0"
                                             << "5.000000"
                                             << "1.000000" << qint64(-1) << true << "0";
        QTest::newRow("0.99 of the way is not finished")
            << "0"
            << "2000.000000"
            << "0.990000" << qint64(1980) << true << "0";
        // Closeness doesn't count, either as a share or in bytes: 1999500 of 2000000 is 99.975
        // percent and still unfinished.
        QTest::newRow("500 bytes short is not finished")
            << "0"
            << "2000000.000000"
            << "0.500000" << qint64(1999500) << true << "0";
        // The file's length decides here, not the progress: the row says 0.500000, but 2000 of
        // 2000 bytes are on disk, so it is reported as "1".
        QTest::newRow("whole file") << "0"
                                    << "2000.000000"
                                    << "0.500000" << qint64(2000) << true << "1";
        QTest::newRow("row says downloaded") << "1"
                                             << "2000.000000"
                                             << "1.000000" << qint64(-1) << true << "1";
        // With no known size an empty file must not pass as whole, though 0 bytes would equal a
        // total read as 0.
        QTest::newRow("no size") << "0" << QString() << "0.300000" << qint64(0) << true << "0";
        // No progress, progress 0 and a text that isn't a number are treated alike: the download
        // hasn't begun and the row stays off the list.
        QTest::newRow("no progress") << "0"
                                     << "2000.000000" << QString() << qint64(-1) << false << "";
        QTest::newRow("progress 0") << "0"
                                    << "2000.000000"
                                    << "0.000000" << qint64(-1) << false << "";
        QTest::newRow("progress not a number") << "0"
                                               << "2000.000000"
                                               << "abc" << qint64(-1) << false << "";
    }

    void getAllDownloading()
    {
        QFETCH(QString, isDownloaded);
        QFETCH(QString, totalByte);
        QFETCH(QString, lastDownload);
        QFETCH(qint64, fileBytes);
        QFETCH(bool, listed);

        // The row's path and the file written below both come from DownloadPath, so they name the
        // same place whatever folder the current home has.
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://h/v.mp4"), QStringLiteral("e1"));
        EpisodeRow row = episode(QStringLiteral("e1"));
        row.isDownloaded = isDownloaded;
        row.totalByte = opt(totalByte);
        row.lastDownload = opt(lastDownload);
        row.path = path;
        storeEpisode(QStringLiteral("f1"), row);
        if (fileBytes >= 0)
            writeFile(path, fileBytes);

        const QList<EpisodeRow> rows = JXDatabaseHelper::getAllDownloadingRows();
        QCOMPARE(rows.size(), listed ? 1 : 0);
        if (!listed)
            return;
        QTEST(*rows.first().isDownloaded, "reported");
        // The stored row is not changed by the reading.
        QCOMPARE(JXDatabaseHelper::getOneEpisodeRowFromEpID(QStringLiteral("e1"))->isDownloaded,
                 StoreText(isDownloaded));
    }

    void getAllDownloadingIsByName()
    {
        // The ids are stored in an order that is neither rising nor falling, so insertion order
        // can't pass for sorting. The small progress is needed, as a row without any isn't listed
        // at all.
        for (const char *name : { "b", "c", "a" }) {
            EpisodeRow row = episode(QString::fromLatin1(name));
            row.lastDownload = QStringLiteral("0.100000");
            storeEpisode(QStringLiteral("f1"), row);
        }
        QStringList names;
        for (const EpisodeRow &row : JXDatabaseHelper::getAllDownloadingRows())
            names << *row.name_en;
        QCOMPARE(names, QStringList({ "a", "b", "c" }));
    }

    void launchReset_data()
    {
        QTest::addColumn<QString>("isDownloading");
        QTest::addColumn<QString>("lastDownload");
        QTest::addColumn<QString>("after");

        // The reset sets isDownloading to "0", the paused state, but only on rows with a progress
        // above 0. The last two rows of the table have none and keep "2" and "1".
        QTest::newRow("running") << "1"
                                 << "0.500000"
                                 << "0";
        QTest::newRow("queued") << "2"
                                << "0.010000"
                                << "0";
        QTest::newRow("paused") << "0"
                                << "0.300000"
                                << "0";
        QTest::newRow("queued without progress") << "2" << QString() << "2";
        QTest::newRow("running at 0") << "1"
                                      << "0.000000"
                                      << "1";
    }

    void launchReset()
    {
        QFETCH(QString, isDownloading);
        QFETCH(QString, lastDownload);
        // Two episodes in the same state show that the reset reaches every matching row, not just
        // the first one. Their progress has to come through unchanged, since a later resume starts
        // from it.
        for (const char *id : { "e1", "e2" }) {
            EpisodeRow row = episode(QString::fromLatin1(id));
            row.isDownloading = isDownloading;
            row.lastDownload = opt(lastDownload);
            row.totalByte = QStringLiteral("1000.000000");
            storeEpisode(QStringLiteral("f1"), row);
        }
        QVERIFY(JXDatabaseHelper::updateDownloadStateEpisode());
        for (const char *id : { "e1", "e2" }) {
            const EpisodeRow stored
                = *JXDatabaseHelper::getOneEpisodeRowFromEpID(QString::fromLatin1(id));
            QTEST(*stored.isDownloading, "after");
            QCOMPARE(stored.lastDownload, opt(lastDownload));
        }
    }

    void logoutWipe()
    {
        // A null progress or total leaves the column unset. Every row gets a watch position of 60,
        // so the test also shows that a position alone doesn't save an episode from the wipe.
        auto withState = [](const char *id, const char *downloaded, const char *progress,
                            const char *total) {
            EpisodeRow row = episode(QString::fromLatin1(id));
            row.isDownloaded = QString::fromLatin1(downloaded);
            row.lastDownload = progress ? StoreText(QString::fromLatin1(progress)) : StoreText();
            row.totalByte = total ? StoreText(QString::fromLatin1(total)) : StoreText();
            row.lastDuration = QStringLiteral("60");
            return row;
        };
        // p1 and f1 have a download with progress and stay; p2 and w1 have none and go. The film
        // "partial" stays because of p1 although it loses p2, "watched" goes with its only
        // episode, and "empty" never had one.
        storeEpisode(QStringLiteral("partial"), withState("p1", "0", "0.300000", "1000.000000"));
        storeEpisode(QStringLiteral("partial"), withState("p2", "0", nullptr, nullptr));
        storeEpisode(QStringLiteral("finished"), withState("f1", "1", "1.000000", "1000.000000"));
        storeEpisode(QStringLiteral("watched"), withState("w1", "0", nullptr, nullptr));
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film(QStringLiteral("empty"))));
        QVERIFY(JXDatabaseHelper::addOneMyRecent(recent(QStringLiteral("partial"), "1", "r")));
        QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(
            { {}, {}, QStringLiteral("watched"), {}, {}, {} }));
        QVERIFY(JXDatabaseHelper::saveCategoryFilm(
            { QStringLiteral("g1"), {}, QStringLiteral("Drama"), {} }));

        QVERIFY(JXDatabaseHelper::clearAllDataOfUser());

        QStringList episodes;
        for (const QString &filmId :
             { QStringLiteral("partial"), QStringLiteral("finished"), QStringLiteral("watched") }) {
            for (const EpisodeRow &row : JXDatabaseHelper::getAllEpisodeRowsFromFilmId(filmId))
                episodes << *row.id_episode;
        }
        episodes.sort();
        // What is left is the two episodes with downloaded data. Their films have to stay as well,
        // because an episode row needs its film.
        QCOMPARE(episodes, QStringList({ "f1", "p1" }));
        QVERIFY(JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("partial")));
        QVERIFY(JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("finished")));
        QVERIFY(!JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("watched")));
        QVERIFY(!JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("empty")));
        QCOMPARE(countRows(QStringLiteral("MyRecent")), 0);
        QCOMPARE(countRows(QStringLiteral("MyFavoriteFilm")), 0);
        QCOMPARE(countRows(QStringLiteral("CategoryFilm")), 1);
    }

    // Writers on other threads wait for the wipe instead of failing, and a reader sees
    // the lists either whole or wiped, never half of them.
    void logoutWipeIsOneTransaction()
    {
        // Each of the two lists gets this many rows. More rows make the wipe take longer, which
        // gives the two threads more chance to run into the middle of it.
        constexpr int kRows = 1500;
        {
            QSqlDatabase db = JXDatabaseHelper::database();
            QSqlQuery query(db);
            // One transaction around the 3000 inserts replaces a commit for each. The helper's
            // calls take part in it because on this thread they use the connection that database()
            // returned.
            QVERIFY(query.exec(QStringLiteral("BEGIN")));
            for (int i = 0; i < kRows; ++i) {
                QVERIFY(JXDatabaseHelper::addOneMyRecent(
                    recent(QStringLiteral("r%1").arg(i), "1", "r")));
                QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(
                    { {}, {}, QStringLiteral("f%1").arg(i), {}, {}, {} }));
            }
            QVERIFY(query.exec(QStringLiteral("COMMIT")));
        }
        // The progress of 0.100000 keeps this episode through the wipe, so the writer thread has a
        // row to update before, during and after it.
        EpisodeRow kept = episode(QStringLiteral("kept"));
        kept.lastDownload = QStringLiteral("0.100000");
        kept.totalByte = QStringLiteral("1000.000000");
        storeEpisode(QStringLiteral("film"), kept);

        std::atomic<bool> wiping { true };
        std::atomic<int> failedWrites { 0 };
        std::atomic<int> halfSeen { 0 };
        std::atomic<int> reads { 0 };
        QSemaphore started;
        // Makes 200 rounds of two writes. The progress rises from 0.001 to 200 / 1000 = 0.2, so
        // the final row shows whether the last update arrived. A round with a failed write counts
        // once in failedWrites.
        QThread *writer = QThread::create([&] {
            started.release();
            for (int i = 1; i <= 200; ++i) {
                if (!JXDatabaseHelper::updateOneEpisodeFromEpID(QStringLiteral("kept"), i / 1000.0,
                                                                QStringLiteral("1"), 1000, {},
                                                                QStringLiteral("0"))
                    || !JXDatabaseHelper::createNewSuggestSearchWithKey(QString::number(i)))
                    ++failedWrites;
            }
        });
        QThread *reader = QThread::create([&] {
            started.release();
            // The connection is fetched inside the thread, because Qt allows a connection to be
            // used only on the thread that made it.
            QSqlQuery query(JXDatabaseHelper::database());
            while (wiping || reads < 5) {
                // Both counts come from one statement, so they show the store at a single moment.
                // As two statements they could fall on either side of the wipe's commit and look
                // like a half wipe. The second part of the condition makes sure of five reads even
                // if the wipe ends first.
                if (!query.exec(QStringLiteral("SELECT (SELECT count(*) FROM MyRecent), (SELECT "
                                               "count(*) FROM MyFavoriteFilm)"))
                    || !query.next()) {
                    // A read that fails is counted as a half-seen state too, so the test fails
                    // instead of quietly ending the loop.
                    ++halfSeen;
                    break;
                }
                const int recents = query.value(0).toInt();
                const int favorites = query.value(1).toInt();
                if (!((recents == kRows && favorites == kRows) || (recents == 0 && favorites == 0)))
                    ++halfSeen;
                // Ends the read, so the next round sees the newest state and this thread doesn't
                // hold on to an old one.
                query.finish();
                ++reads;
            }
        });
        writer->start();
        reader->start();
        // Waits until both threads are running; otherwise the wipe might be over before either of
        // them starts.
        started.acquire(2);
        QVERIFY(JXDatabaseHelper::clearAllDataOfUser());
        // Has to come before the waits: the reader leaves its loop only once this is false. The
        // waits are limited to 20 seconds, so a thread that hangs fails the test instead of
        // stopping the run.
        wiping = false;
        QVERIFY(writer->wait(20000));
        QVERIFY(reader->wait(20000));
        delete writer;
        delete reader;

        QCOMPARE(failedWrites.load(), 0);
        QCOMPARE(halfSeen.load(), 0);
        // SQLite reports a writer that gave up waiting as "database is locked", so the word in the
        // log would betray a collision even if the caller tried again and succeeded.
        QVERIFY(!logged(QStringLiteral("locked")));
        QCOMPARE(countRows(QStringLiteral("MyRecent")), 0);
        QCOMPARE(JXDatabaseHelper::getOneEpisodeRowFromEpID(QStringLiteral("kept"))->lastDownload,
                 StoreText("0.200000"));
    }

    void deleteEpisode_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withPath");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("log");

        // A file that is already gone is logged just like one that was deleted. A null log text
        // means the log isn't checked, as in the row without a path.
        QTest::newRow("file there") << "e1" << true << true << "Deleted file e1";
        QTest::newRow("file missing") << "e1" << true << false << "Deleted file e1";
        QTest::newRow("no path") << "e1" << false << false << QString();
        QTest::newRow("hostile id") << "../victim" << true << true << "unsafe episode id";
    }

    void deleteEpisode()
    {
        QFETCH(QString, id);
        QFETCH(bool, withPath);
        QFETCH(bool, withFile);

        // A hostile id would name Documents/../victim.mp4.
        const QString file
            = DataRoot::documentsPath() + QLatin1Char('/') + id + QStringLiteral(".mp4");
        EpisodeRow row = episode(id);
        row.lastDownload = QStringLiteral("1.000000");
        if (withPath)
            row.path = file;
        storeEpisode(QStringLiteral("f1"), row);
        if (withFile)
            writeFile(file, 10);

        // The call succeeds and removes the row in all four cases, also when the file is missing
        // or the id is refused as a file name. The row mustn't outlive the request because of
        // trouble with its file.
        QVERIFY(JXDatabaseHelper::deleteEpisodeWithEpisodeId(id));
        QVERIFY(!JXDatabaseHelper::getOneEpisodeRowFromEpID(id));
        QFETCH(QString, log);
        if (!log.isNull())
            QVERIFY2(logged(log), qPrintable(log));
        // For an id that may name a file, nothing may be left on disk. For "../victim" it is the
        // other way round: the file lies outside the documents folder and has to be still there,
        // even though the stored path pointed straight at it.
        if (DownloadPath::isSafeFileId(id))
            QVERIFY(!QFile::exists(file));
        else
            QVERIFY(QFile::exists(file));
    }

    void downloadPath_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("file"); // null: refused

        // The file name is the id plus the extension of the address, in lower case and without the
        // query, so file.MP4?sig=1 with id 123 gives 123.mp4. Where there is no extension, or not
        // one of a video, mp4 takes its place.
        QTest::newRow("extension in capitals, query") << "http://h/v/file.MP4?sig=1"
                                                      << "123"
                                                      << "123.mp4";
        QTest::newRow("no extension") << "http://h/v/file"
                                      << "123"
                                      << "123.mp4";
        QTest::newRow("mkv") << "https://h/a.b/file.mkv"
                             << "ep_1-2"
                             << "ep_1-2.mkv";
        QTest::newRow("ts") << "http://h/seg.ts"
                            << "9"
                            << "9.ts";
        QTest::newRow("not a video extension") << "http://h/v/file.exe"
                                               << "123"
                                               << "123.mp4";
        QTest::newRow("stored local path") << "/data/Documents/77.webm"
                                           << "77"
                                           << "77.webm";
        QTest::newRow("not an address") << "http://[bad"
                                        << "5"
                                        << "5.mp4";
        // From here on the rows are about the id. ASCII letters, digits, "_" and "-" pass, as in
        // "ep_1-2"; a dot, a slash, other letters or an empty id are refused.
        QTest::newRow("parent folder") << "http://h/v.mp4"
                                       << ".." << QString();
        QTest::newRow("path in id") << "http://h/v.mp4"
                                    << "../x" << QString();
        QTest::newRow("slash") << "http://h/v.mp4"
                               << "a/b" << QString();
        QTest::newRow("dot") << "http://h/v.mp4"
                             << "a.b" << QString();
        QTest::newRow("empty") << "http://h/v.mp4"
                               << "" << QString();
        // Sets the limit on length exactly: 64 characters pass and 65 are refused.
        QTest::newRow("too long") << "http://h/v.mp4" << QString(65, QLatin1Char('a')) << QString();
        QTest::newRow("64 is fine") << "http://h/v.mp4" << QString(64, QLatin1Char('a'))
                                    << QString(64, QLatin1Char('a')) + ".mp4";
        QTest::newRow("not ASCII") << "http://h/v.mp4" << QStringLiteral("tập1") << QString();
    }

    void downloadPath()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QFETCH(QString, file);
        const QString path = DownloadPath::getPathWithURL(url, id);
        // A refusal shows as an empty path and a line in the log, so callers have to check for an
        // empty result before they open a file.
        if (file.isNull()) {
            QVERIFY(path.isEmpty());
            QVERIFY(logged(QStringLiteral("unsafe episode id")));
            return;
        }
        QCOMPARE(path, documents() + QLatin1Char('/') + file);
        // A stored path gives back the same path, and nothing was created.
        QCOMPARE(DownloadPath::getPathWithURL(path, id), path);
        QVERIFY(!QFile::exists(path));
    }

    // ---- recents ----

    void recentNewerSave_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("winner");

        // An incoming save is kept out only if both times are set and its own is smaller. Equal
        // times go to the incoming one, and so does a save without a time.
        QTest::newRow("older stays out") << "1700000100"
                                         << "1700000099"
                                         << "stored";
        QTest::newRow("same time replaces") << "1700000100"
                                            << "1700000100"
                                            << "incoming";
        QTest::newRow("newer replaces") << "1700000100"
                                        << "1700000101"
                                        << "incoming";
        // Times are stored as text but compared as numbers. As text, "99" would be greater than
        // "100" and the newer save would be lost.
        QTest::newRow("more digits is newer") << "99"
                                              << "100"
                                              << "incoming";
        QTest::newRow("no time replaces") << "1700000100" << QString() << "incoming";
        QTest::newRow("over a row without time") << QString() << "5"
                                                 << "incoming";
    }

    void recentNewerSave()
    {
        QFETCH(QString, stored);
        QFETCH(QString, incoming);
        // Both saves return true whichever of them wins: keeping out an older one isn't an error.
        // Only the marker in name_en tells which is stored.
        QVERIFY(JXDatabaseHelper::addOneMyRecent(
            recent(QStringLiteral("f1"), stored, QStringLiteral("stored"))));
        QVERIFY(JXDatabaseHelper::addOneMyRecent(
            recent(QStringLiteral("f1"), incoming, QStringLiteral("incoming"))));
        QCOMPARE(countRows(QStringLiteral("MyRecent")), 1);
        QTEST(*JXDatabaseHelper::getMyRecentRowWithRecentId(QStringLiteral("f1"))->name_en,
              "winner");
    }

    void recentsNewestFirst()
    {
        // Text order would put "9" first.
        for (const char *time : { "9", "100", "10" })
            QVERIFY(JXDatabaseHelper::addOneMyRecent(
                recent(QStringLiteral("f") + QLatin1String(time), QLatin1String(time), {})));
        // The rows went in as 9, 100, 10, which is also their falling order as text. The expected
        // 100, 10, 9 can therefore come only from comparing the times as numbers.
        QStringList order;
        for (const RecentRow &row : JXDatabaseHelper::getAllMyRecentRows())
            order << *row.timeSave;
        QCOMPARE(order, QStringList({ "100", "10", "9" }));

        QVERIFY(JXDatabaseHelper::checkRecentIsExistsInDatabase(QStringLiteral("f10")));
        QVERIFY(JXDatabaseHelper::deleteMyRecentWithId(QStringLiteral("f10")));
        QVERIFY(!JXDatabaseHelper::checkRecentIsExistsInDatabase(QStringLiteral("f10")));
        QVERIFY(!JXDatabaseHelper::getMyRecentRowWithRecentId(QStringLiteral("f10")));
    }

    void recentThumbnailOverride()
    {
        // A picture in the documents folder named after the film replaces the thumb from the
        // service. The second file lies one folder up, where the id "../outside" would lead, and
        // it must not be picked up.
        writeFile(documents() + QStringLiteral("/shot.jpg"), 4);
        writeFile(m_home->path() + QStringLiteral("/outside.jpg"), 4);
        QVERIFY(JXDatabaseHelper::addOneMyRecent(recent(QStringLiteral("shot"), "3", {})));
        QVERIFY(JXDatabaseHelper::addOneMyRecent(recent(QStringLiteral("plain"), "2", {})));
        QVERIFY(JXDatabaseHelper::addOneMyRecent(recent(QStringLiteral("../outside"), "1", {})));

        // The times 3, 2 and 1 fix the order, so each row can be checked by its index. The local
        // picture is put in while the list is read; the stored row keeps the web address.
        const RecordList<JXMyRecentObject> rows
            = JXUserVideoManager::sharedInstance().getAllMyRecent();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0)->thumb(), StoreText(documents() + QStringLiteral("/shot.jpg")));
        QCOMPARE(rows.at(1)->thumb(), StoreText("http://img/plain"));
        QCOMPARE(rows.at(2)->thumb(), StoreText("http://img/../outside"));
        // The manager holds on to the list it last read, and arrayRecent() hands out the same
        // records without their being built again.
        QCOMPARE(JXUserVideoManager::sharedInstance().arrayRecent(), rows);
        // The store keeps the service's thumb.
        QCOMPARE(JXDatabaseHelper::getMyRecentRowWithRecentId(QStringLiteral("shot"))->thumb,
                 StoreText("http://img/shot"));
    }

    // ---- favorites and genres ----

    void favorites()
    {
        QVERIFY(!JXDatabaseHelper::checkFilmIsBookmark(QStringLiteral("b")));
        QVERIFY(JXUserVideoManager::sharedInstance().getListMyFavorite().isEmpty());
        // "b" is added twice. The repeat must neither make a second row nor move "b" behind "a",
        // so the list below is b, a.
        for (const char *id : { "b", "a", "b" }) {
            JXMyFavoriteObject favorite;
            favorite.id_film = QLatin1String(id);
            favorite.name_en = QStringLiteral("name ") + QLatin1String(id);
            QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite));
        }
        QStringList ids;
        for (const JXMyFavoriteObject &favorite :
             JXUserVideoManager::sharedInstance().getListMyFavorite())
            ids << *favorite.id_film;
        QCOMPARE(ids, QStringList({ "b", "a" })); // first added first
        QVERIFY(JXDatabaseHelper::checkFilmIsBookmark(QStringLiteral("b")));
        QVERIFY(JXDatabaseHelper::deleteMyFavoriteWithId(QStringLiteral("b")));
        QVERIFY(!JXDatabaseHelper::checkFilmIsBookmark(QStringLiteral("b")));
        QVERIFY(JXDatabaseHelper::deleteAllMyFavorite());
        QVERIFY(JXDatabaseHelper::getAllMyFavorite().isEmpty());
    }

    void favoriteFromService_data()
    {
        QTest::addColumn<QString>("released");
        QTest::addColumn<QString>("year");

        // A text of four or five characters is taken as it is, even "2015a". Three or six
        // characters give no year, while a date such as "12-03, 2015" gives the year at its end.
        QTest::newRow("year") << "2015"
                              << "2015";
        QTest::newRow("five characters") << "2015a"
                                         << "2015a";
        QTest::newRow("six characters") << "201512" << QString();
        QTest::newRow("three characters") << "201" << QString();
        QTest::newRow("date") << "12-03, 2015"
                              << "2015";
    }

    void favoriteFromService()
    {
        QFETCH(QString, released);
        // The id comes as a number and has to be stored as the text "42", since the store compares
        // ids as text. Of the two poster sizes, the one under "480" becomes the thumb.
        const QJsonObject object {
            { "id", 42 },
            { "name", "Name" },
            { "name_vi", "Tên" },
            { "released", released },
            { "poster", QJsonObject { { "480", "http://p/480" }, { "640", "http://p/640" } } }
        };
        const JXMyFavoriteObject favorite = JXMyFavoriteObject::myFavoriteObjectFromObject(object);
        QCOMPARE(favorite.id_film, StoreText("42"));
        QCOMPARE(favorite.name_vi, StoreText("Tên"));
        QCOMPARE(favorite.thumb, StoreText("http://p/480"));
        QFETCH(QString, year);
        QCOMPARE(favorite.year, opt(year));
    }

    void genres()
    {
        for (const char *id : { "2", "10", "2" })
            QVERIFY(JXDatabaseHelper::saveCategoryFilm(
                { QLatin1String(id), {}, QStringLiteral("Genre ") + QLatin1String(id), {} }));
        QStringList ids;
        for (const JXCategoryObject &category : JXDatabaseHelper::getAllCategoryFilm())
            ids << *category.id_category;
        QCOMPARE(ids, QStringList({ "10", "2" })); // text order
        QCOMPARE(JXDatabaseHelper::getOneCategoryWithId(QStringLiteral("10"))->name,
                 StoreText("Genre 10"));
        // The id is compared as a plain value and matches nothing. As part of the statement's text
        // it would make the condition true for every row, and a genre would come back.
        QVERIFY(!JXDatabaseHelper::getOneCategoryWithId(QStringLiteral("' OR 1=1 --")));
        QVERIFY(JXDatabaseHelper::deleteAllCategoryFilm());
        QVERIFY(JXDatabaseHelper::getAllCategoryFilm().isEmpty());
    }

    // ---- search history ----

    void keywordsAreLiteral_data()
    {
        // "%" and "_" are wildcards in SQL's LIKE, and the quote would end a text literal. Each
        // has to be stored and found as an ordinary character.
        QTest::addColumn<QString>("keyword");
        QTest::newRow("quote") << "' OR 1=1 --";
        QTest::newRow("percent") << "%";
        QTest::newRow("underscore") << "_";
        QTest::newRow("ordinary") << "phim hay";
    }

    void keywordsAreLiteral()
    {
        QFETCH(QString, keyword);
        for (const QString &stored : { QStringLiteral("abc"), QStringLiteral("a_c"), keyword })
            QVERIFY(JXDatabaseHelper::createNewSuggestSearchWithKey(stored));
        // Three keywords are stored and one may come back. Read as a pattern, "%" would bring all
        // three.
        const QList<SuggestSearchRow> found = JXDatabaseHelper::getSuggestSearchWithKey(keyword);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().keywork, keyword);
        QCOMPARE(countRows(QStringLiteral("SuggestSearch")), 3);
        // With one more character at its end the keyword finds nothing, so a shorter stored
        // keyword doesn't answer a longer search.
        QVERIFY(JXDatabaseHelper::getSuggestSearchWithKey(keyword + QStringLiteral("x")).isEmpty());
    }

    void repeatedKeywordKeepsOneRow()
    {
        QVERIFY(JXDatabaseHelper::createNewSuggestSearchWithKey(QStringLiteral("a")));
        const QDateTime first
            = JXDatabaseHelper::getSuggestSearchWithKey(QStringLiteral("a")).first().create_date;
        QVERIFY(JXDatabaseHelper::createNewSuggestSearchWithKey(QStringLiteral("b")));
        // The two saves of "a" need different times for the comparison below. Without the wait
        // both could fall in the same millisecond and the dates would be equal.
        QVERIFY(waitForWallClockPast(first.toMSecsSinceEpoch()));
        QVERIFY(JXDatabaseHelper::createNewSuggestSearchWithKey(QStringLiteral("a")));
        const QList<SuggestSearchRow> rows
            = JXDatabaseHelper::getSuggestSearchWithKey(QStringLiteral("a"));
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().create_date > first);
        // "b" was saved after the first "a", so "a" leads only if the repeat moved its date
        // forward.
        QCOMPARE(JXDatabaseHelper::getNewestSuggestSearch(5).first().keywork, QStringLiteral("a"));
    }

    void fiveNewestKeywords()
    {
        // There is no wait between the saves, so the order has to hold even where several of them
        // share a timestamp. The sixth save pushes out "one", the oldest.
        const QStringList keywords = { "one", "two", "three", "four", "five", "six" };
        for (const QString &keyword : keywords)
            QVERIFY(JXDatabaseHelper::createNewSuggestSearchWithKey(keyword));
        QStringList shown;
        for (const SuggestSearchRow &row : JXDatabaseHelper::getNewestSuggestSearch(5))
            shown << row.keywork;
        QCOMPARE(shown, QStringList({ "six", "five", "four", "three", "two" }));
        // The oldest keyword has to be gone from the table itself, not just left out of a list
        // that was limited to five.
        QVERIFY(JXDatabaseHelper::getSuggestSearchWithKey(QStringLiteral("one")).isEmpty());
        QCOMPARE(countRows(QStringLiteral("SuggestSearch")), 5);
    }

    // ---- schema ----

    void olderSchemaMigrates()
    {
        writeOlderStore(1,
                        { "INSERT INTO Film (id_film, name_en) VALUES ('f1', 'Old film')",
                          "INSERT INTO Episode (id_episode, id_film, lastDownload, isDownloaded)"
                          " VALUES ('e1', 'f1', '0.500000', '0')",
                          "INSERT INTO MyRecent (id_film, timeSave) VALUES ('f1', '7')" });
        // A QVERIFY that fails inside writeOlderStore returns from that function only, so the test
        // has to ask for itself whether to go on.
        if (QTest::currentTestFailed())
            return;

        // This first store call opens the file and brings it to the current version. The checks
        // after it show that the rows written under version 1 came through.
        QCOMPARE(JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("f1"))->name_en,
                 StoreText("Old film"));
        QCOMPARE(JXDatabaseHelper::getAllDownloadingRows().size(), 1);
        QCOMPARE(JXDatabaseHelper::getAllMyRecentRows().size(), 1);
        QSqlQuery query(JXDatabaseHelper::database());
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        QCOMPARE(query.value(0).toInt(), JXDatabaseHelper::schemaVersion());
        query.finish();
        // Writes to a table that version 1 doesn't have, which shows that the later steps made
        // their tables and didn't only raise the version number.
        QVERIFY(JXDatabaseHelper::saveApiCacheWithObject(QJsonObject { { "code", 0 } }, {}, "/x",
                                                         "POST"));
    }

    // Rows an older program marked as episodes of a film with seasons because the film
    // listed one season (a movie's one entry) are mended; films with seasons keep theirs.
    void seasonFlagsOfSingleSeasonFilmsAreMended()
    {
        // The file stops at version 4, so the mending happens in a later step. Only "m" should
        // change, from "1" to "0", because its film lists exactly one season; "n" has the right
        // flag already.
        writeOlderStore(4,
                        { "INSERT INTO Film (id_film, countSeason) VALUES ('movie', '1'),"
                          " ('series', '3'), ('bare', NULL)",
                          "INSERT INTO Episode (id_episode, id_film, season) VALUES"
                          " ('m', 'movie', '1'), ('s', 'series', '1'), ('b', 'bare', '1'),"
                          " ('n', 'movie', '0')" });
        if (QTest::currentTestFailed())
            return;

        // "b" keeps its "1": its film has no season count at all, and an unknown count is no
        // ground for changing the flag.
        const QList<QPair<QString, QString>> expected {
            { "m", "0" }, { "s", "1" }, { "b", "1" }, { "n", "0" }
        };
        for (const auto &[id, season] : expected)
            QCOMPARE(JXDatabaseHelper::getOneEpisodeRowFromEpID(id)->season, StoreText(season));
    }

    // A logout wipe that fails leaves the previous user's rows, is reported and runs
    // again when the store is set up at the next launch, before any screen.
    void failedLogoutWipeIsRetriedAtLaunch()
    {
        // Has to exist before the layers do their work, so that the alert raised by the logout is
        // recorded.
        RecordingNavigator navigator;
        ApplicationLayers layers;
        layers.setUpObjectStore();
        QVERIFY(JXDatabaseHelper::addOneMyRecent(recent(QStringLiteral("f1"), "1", "r")));
        QVERIFY(JXDatabaseHelper::addOneMyFavoriteWithFilmObject(
            { {}, {}, QStringLiteral("f2"), {}, {}, {} }));
        QSqlQuery query(JXDatabaseHelper::database());
        // With the table under another name the wipe's statement for it fails, while the tables'
        // contents stay as they are. Renaming it back later lets the second attempt succeed.
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE MyFavoriteFilm RENAME TO Hidden")));

        JXUserObject::sharedInstance().logoutSequence();
        QCOMPARE(navigator.alerts().size(), 1);
        // The recent is still there, so the failed wipe was undone as a whole and the two lists
        // still belong together.
        QCOMPARE(countRows(QStringLiteral("MyRecent")), 1);
        QVERIFY(JXUserObject::isUserDataWipePending());

        QVERIFY(query.exec(QStringLiteral("ALTER TABLE Hidden RENAME TO MyFavoriteFilm")));
        // A second set-up stands in for the next launch. It finds the wipe still pending and runs
        // it, so both lists are empty before anything reads them.
        layers.setUpObjectStore();
        QCOMPARE(countRows(QStringLiteral("MyRecent")), 0);
        QCOMPARE(countRows(QStringLiteral("MyFavoriteFilm")), 0);
        QVERIFY(!JXUserObject::isUserDataWipePending());
        // The wipe function is static state of JXUserObject and would outlast the layers of this
        // test, so it is cleared for the tests that follow.
        JXUserObject::setUserDataWipe({});
    }

    // A store written by a newer program is neither used nor changed, the log says why
    // and the user is told once the application is up.
    void newerSchemaIsRefused()
    {
        // One above the program's own version is the smallest number that has to be refused. The
        // table is made by hand with a column this program doesn't use, like one from an unknown
        // later schema.
        const int newer = JXDatabaseHelper::schemaVersion() + 1;
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(DataRoot::storeFile());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(
                QStringLiteral("CREATE TABLE Film (id_film TEXT PRIMARY KEY, title TEXT)")));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO Film VALUES ('f1', 'Kept')")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(newer)));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));

        RecordingNavigator navigator;
        ApplicationLayers().setUpObjectStore();
        // Asking again doesn't help: the refusal stands, and the reads and writes below give
        // nothing and false instead of reaching the file.
        QVERIFY(!JXDatabaseHelper::setupStore());
        QVERIFY(JXDatabaseHelper::storeIsNewerThanProgram());
        QVERIFY2(JXDatabaseHelper::storeFailure().contains(
                     QStringLiteral("schema version %1").arg(newer)),
                 qPrintable(JXDatabaseHelper::storeFailure()));
        QVERIFY(logged(QStringLiteral("refused the store")));
        QVERIFY(!JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("f1")));
        QVERIFY(!JXDatabaseHelper::saveDetailFilm(film(QStringLiteral("f2"))));
        // The alert arrives through the event loop after set-up has returned, so the check keeps
        // trying instead of looking once.
        QTRY_COMPARE(navigator.alerts().size(), 1);
        QVERIFY(navigator.alertMessages().first().contains(QStringLiteral("newer version")));

        // Looks at the file through a separate connection, as the helper refuses to open it. The
        // journal mode is still "delete": a switch to WAL would have been kept in the file, so
        // this shows that not even the set-up touched it.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(DataRoot::storeFile());
        QVERIFY(db.open());
        {
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
            QCOMPARE(query.value(0).toInt(), newer);
            QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("delete"));
            QVERIFY(query.exec(QStringLiteral("SELECT title FROM Film")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("Kept"));
            QVERIFY(!db.tables().contains(QStringLiteral("AppCacheData")));
        }
        db.close();
        // Lets go of the last handle before removeDatabase, which would otherwise warn that the
        // connection is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    // A store file that is no database is set aside at once under a dated name beside
    // it, with the log SQLite kept for it, and a new store is made: the launch does not
    // wait on it, and the user is told.
    void damagedStoreIsSetAsideAndMadeAnew()
    {
        // 17 bytes repeated 300 times make 5100, far more than SQLite's 100-byte header. The file
        // can't be taken for an empty one, which SQLite would simply accept as a new database.
        const QByteArray garbage = QByteArray("no database here\n").repeated(300);
        for (const QString &file : { DataRoot::storeFile(), DataRoot::storeFile() + "-wal" }) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(garbage);
        }
        RecordingNavigator navigator;
        // Damage must not be mistaken for a lock held by someone else, which is worth waiting for.
        // The log must not speak of a busy store, and the set-up has to end within the limit.
        QElapsedTimer took;
        took.start();
        ApplicationLayers().setUpObjectStore();
        QVERIFY(!logged(QStringLiteral("the store is busy")));
        QVERIFY2(took.elapsed() < TestTime::ms(5000), qPrintable(QString::number(took.elapsed())));
        QVERIFY(JXDatabaseHelper::setupStore());
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film(QStringLiteral("f1"))));
        QVERIFY(JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("f1")));

        // The file and its log; SQLite's shared-memory index may go along.
        const QStringList aside
            = QDir(m_home->path())
                  .entryList({ QStringLiteral("vod.sqlite.damaged-*") }, QDir::Files, QDir::Name);
        // Sorted by name, the store file comes first, because its name is the beginning of the one
        // ending in "-wal". The check below relies on that when it takes first() and adds the
        // suffix.
        QVERIFY2(aside.size() >= 2, qPrintable(aside.join(QLatin1Char(' '))));
        QVERIFY2(QRegularExpression(QStringLiteral("^vod\\.sqlite\\.damaged-\\d{8}-\\d{6}$"))
                     .match(aside.first())
                     .hasMatch(),
                 qPrintable(aside.first()));
        // Both files are compared byte for byte: they are moved out of the way, neither repaired
        // nor cut short, so their content could still be looked at.
        for (const QString &name : { aside.first(), aside.first() + QStringLiteral("-wal") }) {
            QFile kept(m_home->filePath(name));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), garbage);
        }
        QTRY_COMPARE(navigator.alertMessages(),
                     QStringList { QStringLiteral(
                         "The data on this device was damaged and has been reset.") });
    }

    // Writes the store or its disk refuses reach the user, once a launch, as "Nothing
    // can be saved on this device."; a fault of the statement itself is for the log.
    void refusedWritesAreToldOnceALaunch()
    {
        // Lives across both rounds of the loop, so it would also catch an alert that belongs to
        // the first launch but comes late.
        RecordingNavigator navigator;
        // query_only makes SQLite refuse every change on this connection. That imitates a store
        // that can't be written without touching the file's permissions or filling the disk.
        const auto refuse = [](bool on) {
            QSqlQuery query(JXDatabaseHelper::database());
            return query.exec(QStringLiteral("PRAGMA query_only = %1").arg(on ? 1 : 0));
        };
        // The second round shows that the limit of one alert holds for a launch and not for the
        // whole process: setting the store up anew must let the message appear again.
        for (int launch = 0; launch < 2; ++launch) {
            ApplicationLayers layers;
            layers.setUpObjectStore();
            QSqlQuery query(JXDatabaseHelper::database());
            // A dropped table is a fault of the statement, not of the disk. The write returns
            // false, but no alert may follow, and it mustn't use up the one alert expected further
            // down.
            if (launch == 0) {
                QVERIFY(query.exec(QStringLiteral("DROP TABLE MyFavoriteFilm")));
                QVERIFY(!JXDatabaseHelper::addOneMyFavoriteWithFilmObject(
                    { {}, {}, QStringLiteral("f"), {}, {}, {} }));
                // Lets waiting events run before the check. An alert that was only queued would
                // otherwise be missed and the list would look empty.
                QVERIFY(settleEvents());
                QVERIFY2(navigator.alerts().isEmpty(),
                         qPrintable(navigator.alertMessages().join(QLatin1Char('|'))));
            }
            QVERIFY(refuse(true));
            QVERIFY(!JXDatabaseHelper::createNewSuggestSearchWithKey(QStringLiteral("a")));
            QVERIFY(!JXDatabaseHelper::saveDetailFilm(film(QStringLiteral("f1"))));
            QVERIFY(!JXDatabaseHelper::addOneMyRecent(recent(QStringLiteral("f1"), "1", "r")));
            QTRY_COMPARE(navigator.alertMessages(),
                         QStringList { QStringLiteral("Nothing can be saved on this device.") });
            // Three writes were refused. After the first alert has come, the events are run once
            // more, so a second or third one would show up in the count.
            QVERIFY(settleEvents());
            QCOMPARE(navigator.alerts().size(), 1);
            // Writing has to be allowed again before the next round sets the store up. Clearing
            // the navigator then lets that round count its alerts from zero.
            QVERIFY(refuse(false));
            navigator.clear();
        }
    }

    // Steps run in order from any older version; a version beyond the program's is not
    // a migration target.
    void migrationStepsRunInOrder()
    {
        // Uses its own file and connection, because migrate() works on the database it is given.
        // The store that the helper manages stays out of this test.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("steps"));
        db.setDatabaseName(m_home->filePath(QStringLiteral("steps.sqlite")));
        QVERIFY(db.open());
        {
            // Goes in two stages: version 1 has Episode but not yet AppCacheData, and the second
            // call continues from there. The refused third call must leave the version number
            // where it was, which the last check reads.
            QVERIFY(JXDatabaseHelper::migrate(db, 1));
            QVERIFY(db.tables().contains(QStringLiteral("Episode")));
            QVERIFY(!db.tables().contains(QStringLiteral("AppCacheData")));
            QVERIFY(JXDatabaseHelper::migrate(db, JXDatabaseHelper::schemaVersion()));
            QVERIFY(db.tables().contains(QStringLiteral("AppCacheData")));
            QVERIFY(!JXDatabaseHelper::migrate(db, JXDatabaseHelper::schemaVersion() + 1));
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
            QCOMPARE(query.value(0).toInt(), JXDatabaseHelper::schemaVersion());
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("steps"));
    }

    // Removes a table behind the helper's back. The favorite's save then has to return false with
    // SQLite's own message in the log, and the logout wipe, which needs the same table, has to
    // fail and roll back.
    void failedWriteIsReported()
    {
        QSqlQuery query(JXDatabaseHelper::database());
        QVERIFY(query.exec(QStringLiteral("DROP TABLE MyFavoriteFilm")));
        QVERIFY(!JXDatabaseHelper::addOneMyFavoriteWithFilmObject(
            { {}, {}, QStringLiteral("f"), {}, {}, {} }));
        QVERIFY(logged(QStringLiteral("no such table: MyFavoriteFilm")));
        QVERIFY(!JXDatabaseHelper::clearAllDataOfUser());
        QVERIFY(logged(QStringLiteral("rolled back")));
    }
};

// Makes a main() with a core application only, so the tests run without a display but still have
// the event loop that the alert checks need. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
