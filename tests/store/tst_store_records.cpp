/*
 * Checks how film, episode, link and recent-view records are built from JSON answers, merged with
 * rows in the store and written back to it. The helpers build answers and store rows that all
 * belong to film "f1", and the test slots feed these to the database helper, the link object or
 * the download manager and compare the resulting fields. The store is shared state on disk, so
 * init() moves the data root to a new temporary directory before every test and data row. Within
 * one test, rows pile up from step to step, and later checks depend on what was stored earlier.
 */
#include "core/base/DataRoot.h"
#include "core/downloads/DLManager.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/store/JXDatabaseHelper.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a null QString into an absent value, while an empty but non-null string stays a present,
// empty text. Data tables need this because a QString column has no other way to say "absent":
// opt(QString()) holds nothing, opt("") holds "".
StoreText opt(const QString &text)
{
    return text.isNull() ? StoreText() : StoreText(text);
}

// A detail answer whose seasons hold the given numbers of episodes; -1 gives a season
// object without "contents", -2 an element that is not an object.
QJsonObject detailAnswer(const QList<int> &seasons, bool flat = false)
{
    QJsonArray episodes;
    for (int s = 0; s < seasons.size(); ++s) {
        if (seasons[s] == -2) {
            // A bare number takes the place of the season object. It still occupies an array slot,
            // so the seasons after it keep their indices.
            episodes.append(5);
            continue;
        }
        QJsonObject season { { "name", QStringLiteral("Season %1").arg(s + 1) } };
        if (seasons[s] >= 0) {
            // Ids count from 0 but names and order count from 1. The first episode of the second
            // season is therefore "s1e0", named "Tập 1" with order 1. The expected ids in the
            // tables below rely on this.
            QJsonArray contents;
            for (int e = 0; e < seasons[s]; ++e)
                contents.append(QJsonObject { { "id", QStringLiteral("s%1e%2").arg(s).arg(e) },
                                              { "name", QStringLiteral("Tập %1").arg(e + 1) },
                                              { "order", e + 1 } });
            season.insert("contents", contents);
        }
        episodes.append(season);
    }
    const QJsonObject film { { "id", "f1" },
                             { "name", "Film" },
                             { "name_vi", "Phim" },
                             { "year", "2015" },
                             { "season", 1 },
                             { "tv_show", 1 },
                             { "poster", QJsonObject { { "320", "http://p/320" } } },
                             { "episodes", episodes } };
    // The flat form has its fields at the top level under other keys and carries no episodes, so
    // the requested season sizes have no effect on it.
    if (flat)
        return QJsonObject { { "id_film", "f1" }, { "name_en", "Film" } };
    return QJsonObject { { "code", 0 }, { "data", film } };
}

// Stores a recent-view row for "f1" with fixed times. seasons() expects exactly these values, 2700
// and 1200, to turn up on the film, so change them in both places. A failed QVERIFY leaves this
// helper but not the calling test, which goes on with its next statement.
void storeRecent(const QString &season, const QString &episode)
{
    auto recent = std::make_shared<JXMyRecentObject>();
    recent->setId_film(QStringLiteral("f1"));
    recent->setId_season(season);
    recent->setId_episode(episode);
    recent->setDuration(QStringLiteral("2700"));
    recent->setLastDuration(QStringLiteral("1200"));
    recent->setTimeSave(QStringLiteral("1700000000"));
    QVERIFY(JXDatabaseHelper::addOneMyRecentWithEpObject(*recent));
}

// A film without a season list and a film with an empty one both give an empty result here, so a
// test that must tell them apart has to look at listFilm() itself.
QList<int> seasonSizes(const DetailFilmObject &film)
{
    QList<int> sizes;
    for (const auto &season : film.listFilm().value_or(QList<DetailFilmObject::Season>()))
        sizes << int(season.size());
    return sizes;
}

// Saves the film before the episode that belongs to it. Tests call this several times for the same
// film, so saving "f1" again has to succeed and must keep the episodes stored so far.
void storeDownloaded(const QString &id, const QString &season, const QString &name, bool done)
{
    JXFilmObject film;
    film.id_film = QStringLiteral("f1");
    QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
    EpisodeRow row;
    row.id_episode = id;
    row.id_season = season;
    row.name_vi = name;
    row.isDownloaded = done ? QStringLiteral("1") : QStringLiteral("0");
    row.lastDownload = QStringLiteral("0.500000");
    QVERIFY(JXDatabaseHelper::saveOneEpisode(row, film));
}

} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills the table for the slot of
// the same name without that ending, which then runs once per row.
class TestStoreRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

private Q_SLOTS:
    void init()
    {
        // Assigning the new directory destroys the previous QTemporaryDir, which deletes the files
        // of the test before.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // The variable has to be set before reload(), otherwise the data root would still point at
        // the directory just removed.
        qputenv("VOD_HOME", QFile::encodeName(m_home->path()));
        DataRoot::reload();
    }

    // ---- episode records ----

    void episodeListMergesStoredState()
    {
        EpisodeRow row;
        row.id_episode = QStringLiteral("e1");
        row.name_vi = QStringLiteral("Stored name");
        row.lastDuration = QStringLiteral("300");
        row.isDownloaded = QStringLiteral("1");
        row.path = QStringLiteral("/docs/e1.mp4");
        row.subtitle_vi = QStringLiteral("e1.srt");
        JXFilmObject film;
        film.id_film = QStringLiteral("f1");
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
        QVERIFY(JXDatabaseHelper::saveOneEpisode(row, film));
        QVERIFY(JXDatabaseHelper::updateOneEpisodeSubtitleFromEpID(QStringLiteral("e1"),
                                                                   QStringLiteral("e1.srt")));

        // Three cases in one answer: "e1" has a stored row, "e2" has none and gives its order as
        // text, and the last element is not an object.
        const QJsonArray answer { QJsonObject {
                                      { "id", "e1" }, { "name", "Tập 1" }, { "order", 1 } },
                                  QJsonObject { { "id", "e2" }, { "order", "2" } }, 5 };
        const RecordList<JXEpisodeObject> list
            = *JXDatabaseHelper::createEpisodeListFromListDict(answer);
        // The element that is not an object still yields a record, so positions in the list match
        // positions in the answer.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0]->lastDuration(), StoreText("300"));
        QCOMPARE(list[0]->isDownloaded(), StoreText("1"));
        QCOMPARE(list[0]->path(), StoreText("/docs/e1.mp4"));
        QCOMPARE(list[0]->subtitle_vi(), StoreText("e1.srt"));
        // The answer's name wins over the stored "Stored name", while the fields checked above,
        // which the answer lacks, come from the row.
        QCOMPARE(list[0]->getName(), QStringLiteral("Tập 1"));
        QCOMPARE(list[0]->getOrder(), 1);
        QCOMPARE(list[1]->getID(), QStringLiteral("e2"));
        QCOMPARE(list[1]->getName(), QString());
        // The order "2" arrives as text and is read as the number 2.
        QCOMPARE(list[1]->getOrder(), 2);
        QVERIFY(!list[1]->lastDuration());
        // A non-object element becomes a record with an empty dictionary, whose order falls back
        // to 0.
        QVERIFY(list[2]->objectDict().isEmpty());
        QCOMPARE(list[2]->getOrder(), 0);
        // Anything but an array gives no list at all, which callers can tell apart from an empty
        // list.
        QVERIFY(!JXDatabaseHelper::createEpisodeListFromListDict(QJsonObject()));
    }

    void episodeName_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QString>("nameVi");
        QTest::addColumn<QString>("nameEn");
        QTest::addColumn<QString>("name");
        // The rows walk down the order of preference: the answer's name, then the stored
        // Vietnamese name, then the stored English one. A JSON null counts as no name, so the last
        // row ends with an empty text.
        QTest::newRow("answer's name") << QJsonObject { { "name", "A" } } << "V"
                                       << "E"
                                       << "A";
        QTest::newRow("stored Vietnamese") << QJsonObject {} << "V"
                                           << "E"
                                           << "V";
        QTest::newRow("stored English") << QJsonObject {} << QString() << "E"
                                        << "E";
        QTest::newRow("none") << QJsonObject { { "name", QJsonValue::Null } } << QString()
                              << QString() << "";
    }

    void episodeName()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QString, nameVi);
        QFETCH(QString, nameEn);
        JXEpisodeObject episode(object);
        // opt() makes a null column an absent name, so the fallback is tested against a missing
        // value and not against an empty one.
        episode.setName_vi(opt(nameVi));
        episode.setName_en(opt(nameEn));
        QTEST(episode.getName(), "name");
    }

    // ---- link records ----

    void linkType_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<int>("type");
        // A missing type has its own code, 1, and is not treated like an unrecognised type, which
        // gives 2.
        QTest::newRow("cloud host") << QJsonObject { { "type", "drive.google" } } << 0;
        QTest::newRow("other type") << QJsonObject { { "type", "mp4" } } << 2;
        QTest::newRow("no type") << QJsonObject {} << 1;
    }

    void linkType()
    {
        QFETCH(QJsonObject, object);
        QTEST(LinkDownloadObject(object).getType(), "type");
    }

    void linkAndQualities_data()
    {
        using Map = QMap<QString, QString>;
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QVariant>("map"); // Map, or invalid for none
        QTest::addColumn<QString>("link");
        QTest::addColumn<QJsonValue>("qualities"); // null: none

        const QJsonObject cloud {
            { "type", "drive.google" },
            { "download", QJsonArray { QJsonObject { { "url", "http://host/page" } } } }
        };
        // Key "18" is listed as 480 and "137" as 1080. The escaped ampersand is decoded in both
        // the link and the list. getLink() gives the first entry of the list, here 480, even
        // though 1080 is present.
        QTest::newRow("cloud, 480 and 1080")
            << cloud
            << QVariant::fromValue(
                   Map { { "18", "http://a/?x=1\\u0026y=2" }, { "137", "http://b" } })
            << "http://a/?x=1&y=2"
            << QJsonValue(QJsonArray { QJsonObject { { "480", "http://a/?x=1&y=2" } },
                                       QJsonObject { { "1080", "http://b" } } });
        // Key "22" is listed as 720 and goes ahead of 480. A QMap would hand out "18" before "22",
        // so the order comes from a fixed preference and not from the map: 720, then 480, then
        // 1080, taking this row and the one before together.
        QTest::newRow("cloud, 720 first")
            << cloud << QVariant::fromValue(Map { { "18", "http://480" }, { "22", "http://720" } })
            << "http://720"
            << QJsonValue(QJsonArray { QJsonObject { { "720", "http://720" } },
                                       QJsonObject { { "480", "http://480" } } });
        // A map that was read but has no known key gives an empty list and an empty link. It does
        // not fall back to the page address.
        QTest::newRow("cloud, no format known")
            << cloud << QVariant::fromValue(Map { { "5", "x" } }) << ""
            << QJsonValue(QJsonArray {});
        // Without a map the link falls back to the first download address and there is no quality
        // list, unlike the empty list of the row before.
        QTest::newRow("cloud, page not read")
            << cloud << QVariant() << "http://host/page" << QJsonValue();
        const QJsonArray download { QJsonObject { { "url", "http://u" }, { "quality", "q" } } };
        // For other types the download array itself serves as the quality list, unchanged.
        QTest::newRow("file link") << QJsonObject { { "type", "mp4" }, { "download", download } }
                                   << QVariant() << "http://u" << QJsonValue(download);
        // An empty download array gives a present but empty list, whereas a missing one, in the
        // next row, gives none.
        QTest::newRow("empty download list") << QJsonObject { { "download", QJsonArray {} } }
                                             << QVariant() << "" << QJsonValue(QJsonArray {});
        QTest::newRow("nothing") << QJsonObject {} << QVariant() << "" << QJsonValue();
    }

    void linkAndQualities()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QVariant, map);
        QFETCH(QJsonValue, qualities);
        LinkDownloadObject link(object);
        // An invalid variant means that the setter is not called at all, which is a different
        // state from setting an empty map.
        if (map.isValid())
            link.setListLinkGoogleDrive(map.value<QMap<QString, QString>>());
        QTEST(link.getLink(), "link");
        const std::optional<QJsonArray> listed = link.getListHQ();
        // A default QJsonValue is null and stands for "no list". An empty array is not null, so it
        // demands a list that is present and empty.
        QCOMPARE(listed.has_value(), !qualities.isNull());
        if (listed)
            QCOMPARE(QJsonValue(*listed), qualities);
        // The cloud host's list is built once and kept.
        if (map.isValid()) {
            link.setListLinkGoogleDrive(QMap<QString, QString> { { "22", "http://other" } });
            QCOMPARE(link.getListHQ(), listed);
        }
    }

    void downloadedLinkIsTheLocalFile()
    {
        LinkDownloadObject link(QJsonObject { { "type", "drive.google" } });
        link.setListLinkGoogleDrive(QMap<QString, QString> { { "22", "http://720" } });
        link.setDownloaded(true);
        link.setLinkSource(QStringLiteral("http://h/file.mkv?sig=1"));
        link.setEpisodeId(QStringLiteral("e7"));
        // The file name is the episode id plus the extension of the source address without its
        // query, so "e7" and "file.mkv?sig=1" give "e7.mkv".
        QCOMPARE(link.getLink(), DataRoot::documentsPath() + QStringLiteral("/e7.mkv"));
        // This id would lead out of the documents directory, so the result is an empty link and
        // not a path.
        link.setEpisodeId(QStringLiteral("../e7"));
        QCOMPARE(link.getLink(), QString());
    }

    void streamAddressDecoding_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("decoded");
        // The doubled backslash puts the six characters of the escape into the string. A single
        // one would make the C++ compiler replace it, and nothing would be left to decode.
        QTest::newRow("ampersand") << "a\\u0026b\\u003dc"
                                   << "a&b=c";
        QTest::newRow("capital hex") << "\\u00E9"
                                     << "é";
        // An escape needs four hex digits. One that is cut short or holds other characters is left
        // exactly as it was, and so is plain text outside ASCII.
        QTest::newRow("too short") << "x\\u12"
                                   << "x\\u12";
        QTest::newRow("not hex") << "\\uZZZZ"
                                 << "\\uZZZZ";
        QTest::newRow("other characters stay") << "phim/tập 1"
                                               << "phim/tập 1";
    }

    void streamAddressDecoding()
    {
        QFETCH(QString, address);
        QTEST(LinkDownloadObject::decodeStreamAddress(address), "decoded");
    }

    void subtitles_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QStringList>("titles");
        const QJsonArray vi { QJsonObject { { "url", "http://vi.srt" } } };
        // Two English entries, so that the test can show that the first one is used and that a
        // language gets one title however many files it has.
        const QJsonArray en { QJsonObject { { "url", "http://en.srt" } },
                              QJsonObject { { "url", "http://en2.srt" } } };
        // The Vietnamese choice comes first. The titles are compared as an ordered list, so
        // swapping the two would fail.
        QTest::newRow("both") << QJsonObject { { "vietnamese_subtitle", vi },
                                               { "english_subtitle", en } }
                              << QStringList { "Việt subtitle", "En Subtitle" };
        QTest::newRow("English only")
            << QJsonObject { { "english_subtitle", en } } << QStringList { "En Subtitle" };
        // An empty list offers no choice, just like a missing one.
        QTest::newRow("empty lists")
            << QJsonObject { { "vietnamese_subtitle", QJsonArray {} } } << QStringList {};
    }

    void subtitles()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QStringList, titles);
        const LinkDownloadObject link(object);
        QStringList shown;
        for (const QJsonValue &choice : link.getSubTitle())
            shown << choice.toObject().value("title").toString();
        QCOMPARE(shown, titles);
        // toArray() gives an empty array for a missing key, so this one comparison covers missing,
        // empty and filled lists.
        QCOMPARE(link.getVietSubTitleURL().has_value(),
                 object.value("vietnamese_subtitle").toArray().size() > 0);
        if (titles.contains("En Subtitle"))
            QCOMPARE(link.getEnglishSubtileURL(), std::optional<QString>("http://en.srt"));
    }

    void progressOfALinkReachesItsRow()
    {
        EpisodeRow row;
        row.id_episode = QStringLiteral("e1");
        // The row starts as downloading, so the "0" checked below proves that the save changed it.
        row.isDownloading = QStringLiteral("1");
        JXFilmObject film;
        film.id_film = QStringLiteral("f1");
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
        QVERIFY(JXDatabaseHelper::saveOneEpisode(row, film));

        LinkDownloadObject link(QJsonObject {
            { "download", QJsonArray { QJsonObject { { "url", "http://h/v.mkv" } } } } });
        link.setEpisodeId(QStringLiteral("e1"));
        link.setLastDownload(0.25f);
        link.setTotalbyte(1000);
        // The second argument ends up in the row's isDownloading field.
        QVERIFY(DLManager::saveProgressOfLink(link, QStringLiteral("0")));
        const EpisodeRow stored = *JXDatabaseHelper::getOneEpisodeRowFromEpID(QStringLiteral("e1"));
        // Numbers are stored as text with six decimals. 0.25 is exact in binary, so the float
        // gives "0.250000" with no rounding noise; a value such as 0.1 would depend on the
        // rounding.
        QCOMPARE(stored.lastDownload, StoreText("0.250000"));
        QCOMPARE(stored.totalByte, StoreText("1000.000000"));
        QCOMPARE(stored.isDownloading, StoreText("0"));
        QCOMPARE(stored.isDownloaded, StoreText("0"));
        // The path is made from the episode id and the extension of the download address, the same
        // scheme that getLink() follows for a downloaded episode.
        QCOMPARE(stored.path, StoreText(DataRoot::documentsPath() + QStringLiteral("/e1.mkv")));
        // Nothing runs, so the background save writes nothing.
        QVERIFY(DLManager::shareInstance().operationsDictionay().isEmpty());
        DLManager::shareInstance().forceSaveDownload();
    }

    // ---- seasons ----

    void seasons_data()
    {
        // The shape column goes to detailAnswer() and the sizes column is what the film must hold
        // afterwards. They differ where a season is malformed or the record is flat.
        QTest::addColumn<QList<int>>("shape");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("recentSeason"); // null: no recent row
        QTest::addColumn<QString>("recentEpisode");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QString>("currentSeason"); // null: absent
        QTest::addColumn<QString>("currentEpisode"); // null: absent

        using L = QList<int>;
        // With no recent row the last season is chosen: three seasons make index 2, and its first
        // episode is "s2e0".
        QTest::newRow("no recent: first of the last season")
            << L { 2, 0, 3 } << false << QString() << QString() << L { 2, 0, 3 } << "2"
            << "s2e0";
        // If the last season is empty nothing is selected. The search does not step back to season
        // 1, although that has three episodes.
        QTest::newRow("no recent, last season empty")
            << L { 2, 3, 0 } << false << QString() << QString() << L { 2, 3, 0 } << QString()
            << QString();
        QTest::newRow("recent episode") << L { 2, 3 } << false << "1"
                                        << "s1e1" << L { 2, 3 } << "1"
                                        << "s1e1";
        // The recent season is kept even when its episode is no longer in the answer; just the
        // episode stays unset.
        QTest::newRow("recent episode gone") << L { 2, 3 } << false << "1"
                                             << "s9e9" << L { 2, 3 } << "1" << QString();
        // The season without contents becomes an empty one. If it were dropped, the stored index
        // "2" would point past the end.
        QTest::newRow("season without contents keeps its place") << L { 2, -1, 3 } << false << "2"
                                                                 << "s2e1" << L { 2, 0, 3 } << "2"
                                                                 << "s2e1";
        QTest::newRow("element not an object")
            << L { -2, 1 } << false << QString() << QString() << L { 0, 1 } << "1"
            << "s1e0";
        // The stored season is taken over even though there are no seasons for it to point into,
        // so readers of the current season must check its range.
        QTest::newRow("flat record") << L { 2 } << true << "0"
                                     << "x" << L {} << "0" << QString();
        QTest::newRow("flat record, no recent")
            << L { 2 } << true << QString() << QString() << L {} << QString() << QString();
    }

    void seasons()
    {
        QFETCH(QList<int>, shape);
        QFETCH(bool, flat);
        QFETCH(QString, recentSeason);
        QFETCH(QString, recentEpisode);
        QFETCH(QString, currentSeason);
        QFETCH(QString, currentEpisode);
        // The recent row has to be in the store before the seasons are created, because that step
        // reads it.
        if (!recentSeason.isNull())
            storeRecent(recentSeason, recentEpisode);

        auto film = std::make_shared<DetailFilmObject>(detailAnswer(shape, flat));
        int completions = 0;
        // The counter is checked right after the call, so the callback must run once and before
        // the function returns, in the cases without seasons too.
        JXDatabaseHelper::createListFilmWithCompleteBlock(*film, [&] { ++completions; });
        QCOMPARE(completions, 1);
        QTEST(seasonSizes(*film), "sizes");
        QCOMPARE(film->currentSeason(), opt(currentSeason));
        // An absent episode becomes a null string here, which compares equal to the null column.
        QCOMPARE(film->currentEpisoderObject() ? film->currentEpisoderObject()->getID() : QString(),
                 currentEpisode);
        // The times come from the recent row and are set even when its episode was not found.
        QCOMPARE(film->lastDuration(), recentSeason.isNull() ? StoreText() : StoreText("1200"));
        QCOMPARE(film->duration(), recentSeason.isNull() ? StoreText() : StoreText("2700"));
        if (const auto current = film->currentEpisoderObject()) {
            // The episode must hand back this same film object and not a copy, which is why the
            // film is held by a shared_ptr.
            QCOMPARE(current->detailFilmObject(), film);
            // The season index reaches the season that holds the episode.
            QVERIFY(film->currentSeasonEpisodes()->contains(current));
        }
    }

    void seasonsAppendOnASecondCall()
    {
        auto film = std::make_shared<DetailFilmObject>(detailAnswer({ 1, 2 }));
        // The empty braces pass no callback, which is allowed.
        JXDatabaseHelper::createListFilmWithCompleteBlock(*film, {});
        JXDatabaseHelper::createListFilmWithCompleteBlock(*film, {});
        // The second call adds its seasons behind the first ones instead of replacing them. To
        // load an answer afresh, start from a new film object.
        QCOMPARE(seasonSizes(*film), (QList<int> { 1, 2, 1, 2 }));
    }

    void readersStayInsideTheSeasons()
    {
        auto film = std::make_shared<DetailFilmObject>(detailAnswer({ 2, 3 }));
        JXDatabaseHelper::createListFilmWithCompleteBlock(*film, {});
        // The shape is 2 and 3 episodes, so (1, 2) is the very last valid position. The checks
        // after it go one past the end in each direction and below zero.
        QVERIFY(film->episodeAt(1, 2));
        QVERIFY(!film->episodeAt(1, 3));
        QVERIFY(!film->episodeAt(2, 0));
        QVERIFY(!film->episodeAt(-1, 0));
        // The setter accepts an index beyond the seasons; the reader is what guards against it.
        film->setCurrentSeason(QStringLiteral("7"));
        QVERIFY(!film->currentSeasonEpisodes());
        film->setCurrentSeason(std::nullopt);
        // With no current season the reader falls back to the first one, which has 2 episodes, and
        // not to the last, which has 3.
        QCOMPARE(film->currentSeasonEpisodes()->size(), 2);
        DetailFilmObject empty;
        QVERIFY(!empty.currentSeasonEpisodes());
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // Runs of digits compare by value: as plain text "10" would come before "2".
        QTest::newRow("2 before 10") << "ep 2"
                                     << "ep 10" << true;
        QTest::newRow("10 after 9") << "ep 10"
                                    << "ep 9" << false;
        QTest::newRow("leading zeros") << "ep 002"
                                       << "ep 10" << true;
        // Leading zeros do not count, so "02" is not less than "2". A sort treats names like these
        // as equal.
        QTest::newRow("equal numbers") << "ep 02"
                                       << "ep 2" << false;
        // The first difference decides, so the letters settle this before the numbers are reached.
        QTest::newRow("text first") << "a 1"
                                    << "b 0" << true;
        // Capital letters sort before small ones, as their character codes do.
        QTest::newRow("case-sensitive") << "B"
                                        << "a" << true;
        QTest::newRow("prefix") << "ep"
                                << "ep 1" << true;
    }

    void naturalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(DetailFilmObject::naturalLess(a, b), "less");
    }

    void downloadedSeasons()
    {
        // Episode 10 is stored before episode 2, so the expected order b, a shows natural sorting
        // and not the order of storing.
        storeDownloaded(QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("Tập 10"), true);
        storeDownloaded(QStringLiteral("b"), QStringLiteral("0"), QStringLiteral("Tập 2"), true);
        storeDownloaded(QStringLiteral("c"), QStringLiteral("2"), QStringLiteral("Tập 1"), true);
        storeDownloaded(QStringLiteral("d"), QStringLiteral("1"), QStringLiteral("Tập 1"), false);
        const auto seasons
            = JXDatabaseHelper::createListFilmDownloadedWithFilmID(QStringLiteral("f1"));
        QVERIFY(seasons);
        // The highest season with a downloaded episode is 2, so the seasons 0 to 2 are laid out.
        // Season 1 holds just the unfinished "d" and stays as an empty place, which keeps list
        // position and season index equal.
        QCOMPARE(seasons->size(), 3);
        QCOMPARE(seasons->at(0).size(), 2);
        QCOMPARE(seasons->at(0).at(0)->episodeId(), StoreText("b"));
        QCOMPARE(seasons->at(0).at(1)->episodeId(), StoreText("a"));
        QVERIFY(seasons->at(1).isEmpty());
        QCOMPARE(seasons->at(2).at(0)->episodeId(), StoreText("c"));
    }

    void downloadedSeasonsEdges()
    {
        // A film with no stored episodes gives no list, unlike the empty lists further down.
        QVERIFY(!JXDatabaseHelper::createListFilmDownloadedWithFilmID(QStringLiteral("f1")));
        storeDownloaded(QStringLiteral("d"), QStringLiteral("1"), QStringLiteral("Tập 1"), false);
        // Still downloading: one empty season.
        auto seasons = JXDatabaseHelper::createListFilmDownloadedWithFilmID(QStringLiteral("f1"));
        // The unfinished episode's season 1 does not count towards the size; otherwise there would
        // be two seasons.
        QCOMPARE(seasons->size(), 1);
        QVERIFY(seasons->first().isEmpty());
        // A damaged season index is left out instead of laying out a million seasons.
        storeDownloaded(QStringLiteral("z"), QStringLiteral("1000000"), QStringLiteral("Tập 1"),
                        true);
        seasons = JXDatabaseHelper::createListFilmDownloadedWithFilmID(QStringLiteral("f1"));
        QCOMPARE(seasons->size(), 1);
        // Downloaded episodes whose seasons are all negative: no season at all.
        storeDownloaded(QStringLiteral("n1"), QStringLiteral("-1"), QStringLiteral("Tập 1"), true);
        storeDownloaded(QStringLiteral("n2"), QStringLiteral("-3"), QStringLiteral("Tập 2"), true);
        seasons = JXDatabaseHelper::createListFilmDownloadedWithFilmID(QStringLiteral("f1"));
        // The rows "d" and "z" are still stored here, so adding the two negative seasons is what
        // turns one empty season into none. The list is present but empty, so callers must not
        // take its first element unchecked.
        QVERIFY(seasons);
        QVERIFY(seasons->isEmpty());
    }

    // ---- store operations on records ----

    void saveWithTheFilmDetail()
    {
        auto film = std::make_shared<DetailFilmObject>(detailAnswer({ 2, 3 }));
        JXDatabaseHelper::createListFilmWithCompleteBlock(*film, {});
        // Matches the season that the episode is taken from on the next line; the stored row is
        // expected to carry "1" in both of its season fields.
        film->setCurrentSeason(QStringLiteral("1"));
        const std::shared_ptr<JXEpisodeObject> episode = film->episodeAt(1, 0);
        episode->setLastDuration(QStringLiteral("77"));
        episode->setLastDownload(QStringLiteral("0.9"));
        QVERIFY(JXDatabaseHelper::saveOneEpisode(*episode, *film));

        const JXFilmObject stored = *JXDatabaseHelper::getFilmFromFilmID(QStringLiteral("f1"));
        // The count comes from the two seasons built above and is stored as text, like the other
        // film fields.
        QCOMPARE(stored.countSeason, StoreText("2"));
        QCOMPARE(stored.kindFilm, StoreText("1"));
        QCOMPARE(stored.thumbImage, StoreText("http://p/320"));
        QCOMPARE(stored.name_vi, StoreText("Phim"));
        const std::shared_ptr<JXEpisodeObject> row
            = JXDatabaseHelper::getOneEpisodeFromEpID(QStringLiteral("s1e0"));
        QVERIFY(row);
        QCOMPARE(row->name_vi(), StoreText("Tập 1"));
        // The missing English name is stored as an empty text and not as absent, so a test for
        // presence alone would take it for a name.
        QCOMPARE(row->name_en(), StoreText(""));
        QCOMPARE(row->lastDuration(), StoreText("77"));
        QCOMPARE(row->season(), StoreText("1"));
        QCOMPARE(row->id_season(), StoreText("1"));
        QVERIFY(!row->lastDownload()); // the detail save does not write progress
        QCOMPARE(JXDatabaseHelper::filmOfEpisode(*row)->id_film, StoreText("f1"));

        // The next answer brings the stored state along.
        auto again = std::make_shared<DetailFilmObject>(detailAnswer({ 2, 3 }));
        JXDatabaseHelper::createListFilmWithCompleteBlock(*again, {});
        // The answer itself has no viewing time, so "77" can only come from the row saved above.
        QCOMPARE(again->episodeAt(1, 0)->lastDuration(), StoreText("77"));
    }

    void recentRecords()
    {
        auto recent = JXMyRecentObject::myRecentObjectFromObject(
            QJsonObject { { "id_film", "f1" },
                          { "id_episode", "e3" },
                          { "id_season", "0" },
                          { "timeSave", "100" },
                          { "lastDuration", "61" },
                          { "name_episode", "Tập 3" } });
        QVERIFY(JXDatabaseHelper::addOneMyRecentWithEpObject(*recent));
        // Recent rows are looked up by film id; the episode id "e3" is just one of the fields.
        const auto stored = JXDatabaseHelper::getMyRecentWithRecentId(QStringLiteral("f1"));
        QVERIFY(stored);
        // Going through all the keys also covers fields that the JSON left out, which must come
        // back from the store just as they were in the original.
        for (const QString &key : JXMyRecentObject::recentKeys())
            QCOMPARE(stored->field(key), recent->field(key));
        QCOMPARE(JXDatabaseHelper::getAllMyRecent().size(), 1);
        QVERIFY(!JXDatabaseHelper::getMyRecentWithRecentId(QStringLiteral("f2")));
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStoreRecords)
#include "tst_store_records.moc"
