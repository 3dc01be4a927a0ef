// The download manager against the demo service: login gate, link refusal, the
// two slots and the queue, pause, listeners, rows and notices.
#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/DownloadPath.h"
#include "core/base/NotificationManager.h"
#include "core/downloads/DLManager.h"
#include "core/downloads/ZRDownloadOperation.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "downloads/DownloadTestUtil.h"
#include "support/DemoService.h"
#include "support/FilePermissions.h"
#include "support/RecordingNavigator.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace downloadtest;

namespace {

// The film and episode ids are used by the test cases and by the child process that runChild
// serves. In the queue cases kA and kB take the two slots and kC is the one that waits.
const QString kFilm = QStringLiteral("1006");
// Episodes of film 1006 whose download link is the MP4 file (order 3 is the cloud page).
const QString kA = QStringLiteral("10060101");
const QString kB = QStringLiteral("10060104");
const QString kC = QStringLiteral("10060105");
const QString kCloud = QStringLiteral("10060103");

// One manager serves the whole process, so its operations, queue and listeners outlive a test
// case. That is why init() and cleanup() both reset it.
DLManager &manager()
{
    return DLManager::shareInstance();
}

// One posted notice with its payload converted to a map. The list of them keeps posting order,
// which lets a case check both the sequence of an episode's notices and the last one posted.
struct Notice
{
    QString name;
    QVariantMap object;
};

// Looks the row up on each call, so it can be polled inside waitFor. A missing row gives the text
// "<no row>", while a column without a value gives an empty string; a comparison with QString()
// therefore also proves that the row exists.
QString field(const QString &episodeId,
              const JXEpisodeObject::Field &(JXEpisodeObject::*get)() const)
{
    const auto row = JXDatabaseHelper::getOneEpisodeFromEpID(episodeId);
    return row ? (row.get()->*get)().value_or(QString()) : QStringLiteral("<no row>");
}

} // namespace

// Drives the process-wide download manager against a local demo service and checks what it leaves
// behind: the database row, the file, the posted notices and the recorded alerts and toasts.
// initTestCase() starts the service and registers the recording handlers once; init() then brings
// service, manager, rows, files and records back to a known start before each case. A typical case
// arms a fault first, asks for a download, polls with waitFor until the state is reached, and lets
// pending events settle before it compares exact lists. Byte checks compare the downloaded file
// with the one the service serves.
class TestDownloadManager : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    // The object the notice handlers are registered under. Being a member, it exists for all the
    // cases.
    QObject m_observer;
    QList<Notice> m_notices;
    RecordingNavigator m_navigator;
    // The highest number of operations the sampler has seen since init(). The timer fires only
    // while events are being processed, so this is a sampled maximum and not a count kept by the
    // manager.
    int m_maxRunning = 0;
    QTimer m_sampler;
    // Path of the sample film the demo service serves, the reference for size, hash and prefix
    // comparisons.
    QString m_source;

    // The range the last media request asked for.
    QString lastMediaRange()
    {
        // A missing request or header ends as an empty string, because a missing JSON value
        // converts to an empty object or string. An empty result therefore never equals an
        // expected range such as "bytes=0-".
        return m_demo.lastRequest("/media/sample.mp4")
            .value("headers")
            .toObject()
            .value("Range")
            .toString();
    }

    // Logging out here goes through logoutUser(); the case about emptying the queue calls
    // logoutSequence() itself.
    void logIn(bool in)
    {
        if (in)
            JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
                { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
        else
            JXUserObject::sharedInstance().logoutUser();
    }

    static void makeRow(const QString &episodeId)
    {
        // A failed QVERIFY returns from this helper only. The test is marked as failed, but the
        // calling case goes on with its next statement.
        QVERIFY(storeIdleEpisodeRow(kFilm, episodeId));
    }

    // Starts the episode's download with its answer held for a while after `bytes`;
    // the path of its file.
    QString startHeldDownload(const QString &episodeId, qint64 bytes, double seconds)
    {
        makeRow(episodeId);
        // The fault must be armed before the download is asked for, since it applies to the next
        // single media answer. A failure is only warned about because QVERIFY contains a plain
        // return and cannot be used in a function that returns a string.
        if (!m_demo.setFault("/media/sample.mp4", "stall", 1, seconds, bytes))
            qWarning("the media answer could not be held");
        manager().downloadWithFilmID(kFilm, episodeId, "1");
        // The host x is not contacted; the link only supplies a file name for the path. The
        // transitions case checks that the path built this way equals the one stored in the row.
        return DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), episodeId);
    }

    // Keeps posting order and appends "+progress" when the payload has a progress value. This
    // separates the two start notices: an episode that begins to receive data gives the name with
    // the suffix, one that is merely queued gives the bare name.
    QStringList noticesFor(const QString &episodeId) const
    {
        QStringList names;
        for (const Notice &notice : m_notices)
            if (notice.object.value("epid").toString() == episodeId)
                names << notice.name
                        + (notice.object.contains("progress") ? QStringLiteral("+progress")
                                                              : QString());
        return names;
    }

    // The alerts raised, as "title / message".
    QStringList alerts() const
    {
        QStringList texts;
        for (const RecordingNavigator::Alert &alert : m_navigator.alerts())
            texts << alert.title + QStringLiteral(" / ") + alert.message;
        return texts;
    }

    // A download passes from a link request to either a running operation or the queue, so all
    // three must be empty before nothing is under way. Right after a request the link count is
    // already raised, which keeps a wait on this from ending too early. Row states are not looked
    // at.
    bool idle() const
    {
        return manager().operationsDictionay().isEmpty() && manager().linkRequestsInFlight() == 0
            && manager().listKeyOFQueues().isEmpty();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        m_source = DemoService::mediaPath() + QStringLiteral("/sample.mp4");
        // Builds one handler for each notice name. The name is captured by value because the
        // handlers are called long after this function and its parameter are gone.
        const auto record = [this](const QString &name) {
            return [this, name](const QVariant &object) {
                m_notices << Notice { name, object.toMap() };
            };
        };
        NotificationManager::registerNotificationWhenStartDownloadFilmWithObserver(
            &m_observer, record(JXNotification::StartDownloadFilm));
        NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(
            &m_observer, record(JXNotification::DownloadedFilm));
        NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(
            &m_observer, record(JXNotification::PauseDownloadFilm));
        m_navigator.setAnswer(0);
        connect(&m_sampler, &QTimer::timeout, this, [this] {
            m_maxRunning = std::max(m_maxRunning, int(manager().operationsDictionay().size()));
        });
        // A one millisecond interval gives the sampler a good chance to catch a brief third
        // transfer while waitFor processes events.
        m_sampler.start(1);
    }

    void init()
    {
        if (!m_demo.isRunning()) { // a case that stopped it failed before starting it again
            QVERIFY(m_demo.restart());
            // The restarted service may listen on another port, so the client has to read its
            // address again before a case sends requests.
            JXAPIEngineer::sharedInstance().reloadSettings();
        }
        QVERIFY(m_demo.reset());
        // The manager is reset before rows and files are deleted, so the clean-up does not work
        // against downloads it still tracks. The records are cleared only afterwards, which keeps
        // notices caused by the reset out of the new case.
        manager().resetForTests();
        // Ten seconds is longer than most of the holds the cases arm. Cases that need a timeout
        // shorten it to 600 or 700 ms, and this line undoes that for the next one.
        manager().setTransferTimeout(10000);
        for (const QString &id : { kA, kB, kC, kCloud }) {
            JXDatabaseHelper::deleteEpisodeWithEpisodeId(id);
            QFile::remove(DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), id));
        }
        m_notices.clear();
        m_navigator.clear();
        m_maxRunning = 0;
        // Each case starts logged in, also after the login gate case, which leaves the user logged
        // out.
        logIn(true);
    }

    void cleanup()
    {
        manager().resetForTests();
        // Events still pending after the reset are handled here, so that they do not reach the
        // next case.
        QVERIFY(settleEvents());
    }

    void linkRefusal_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("downloadable");
        QTest::newRow("mp4") << "http://h.example/v/a.mp4" << true;
        QTest::newRow("https with query") << "https://h.example/a.mp4?x=1" << true;
        // A playlist is refused even with a query behind its name or written in capitals, whereas
        // a query behind an MP4 name changes nothing. A link without an http or https scheme is
        // refused whatever its file name is.
        QTest::newRow("playlist with query") << "http://h.example/a.m3u8?x" << false;
        QTest::newRow("playlist in capitals") << "HTTP://h.example/A.M3U8" << false;
        QTest::newRow("no http") << "/media/sample.mp4" << false;
        QTest::newRow("other scheme") << "ftp://h.example/a.mp4" << false;
        QTest::newRow("empty") << "" << false;
    }
    void linkRefusal()
    {
        QFETCH(QString, link);
        QFETCH(bool, downloadable);
        QCOMPARE(DLManager::isDownloadableLink(link), downloadable);
    }

    void refusedLinkPostsPauseAndWritesNothing()
    {
        makeRow(kCloud);
        manager().downloadWithFilmID(kFilm, kCloud, "1");
        // The refusal comes only after the link answer, so the case waits for the notice. The
        // single pause notice in the comparison below also proves that no start notice was posted
        // before it.
        QVERIFY(waitFor([&] { return !noticesFor(kCloud).isEmpty(); }));
        QCOMPARE(noticesFor(kCloud), QStringList { JXNotification::PauseDownloadFilm });
        QCOMPARE(alerts(), QStringList { "Tevra / Tevra không hỗ trợ download phim này!" });
        QVERIFY(idle());
        QCOMPARE(field(kCloud, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
    }

    void loginGate()
    {
        logIn(false);
        manager().downloadWithFilmID(kFilm, kA, "1");
        QCOMPARE(alerts(), QStringList { "Login / You need login to download" });
        QCOMPARE(m_navigator.requests(), QStringList { "login" });
        // Gives a request that was wrongly sent the time to reach the service; without it the
        // check for an empty request record could pass too early. The alert and the login request
        // above are expected at once, before any event is processed.
        QVERIFY(settleEvents());
        QVERIFY(m_demo.lastRequest("/content/download").isEmpty());
        QVERIFY(idle());
    }

    void failedLinkRequestsPostPause_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("alert");
        QTest::newRow("network")
            << "http500"
            << "Network error / Can not connect to server. Please check your network";
        // The empty alert text means that exactly one alert must appear but its wording is not
        // compared.
        QTest::newRow("service refusal") << "code"
                                         << "";
    }
    void failedLinkRequestsPostPause()
    {
        QFETCH(QString, fault);
        QFETCH(QString, alert);
        QVERIFY(m_demo.setFault("/content/download", fault, 1));
        // No row is made for the episode here, so the pause notice has to come even for an episode
        // the store does not know.
        manager().downloadWithFilmID(kFilm, kA, "1");
        QVERIFY(waitFor([&] { return !noticesFor(kA).isEmpty(); }));
        QCOMPARE(noticesFor(kA), QStringList { JXNotification::PauseDownloadFilm });
        QCOMPARE(alerts().size(), 1);
        if (!alert.isEmpty())
            QCOMPARE(alerts().first(), alert);
        QVERIFY(idle());
    }

    // Rows and notices of a transfer's ends (transitions of an episode's row).
    void transitions_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("downloading");
        QTest::addColumn<QString>("downloaded");
        QTest::addColumn<QStringList>("notices");
        const QString start = JXNotification::StartDownloadFilm + QStringLiteral("+progress");
        QTest::newRow("success") << "success"
                                 << "0"
                                 << "1" << QStringList { start, JXNotification::DownloadedFilm };
        // The start notice comes with the first progress report, so an answer that fails before
        // any data gives a pause notice alone. The two rows cut in mid-body expect the start
        // notice as well.
        QTest::newRow("failure before data")
            << "fail"
            << "0"
            << "0" << QStringList { JXNotification::PauseDownloadFilm };
        QTest::newRow("failure mid-body")
            << "stalltimeout"
            << "0"
            << "0" << QStringList { start, JXNotification::PauseDownloadFilm };
        QTest::newRow("pause while running")
            << "pause"
            << "0"
            << "0" << QStringList { start, JXNotification::PauseDownloadFilm };
    }
    void transitions()
    {
        QFETCH(QString, event);
        QFETCH(QString, downloading);
        QFETCH(QString, downloaded);
        QFETCH(QStringList, notices);
        makeRow(kA);
        // Both listeners are attached under the same episode id before the download starts. The
        // second takes the place of the first, so reports must arrive in the second list only.
        QList<float> first;
        QList<float> second;
        DLManager::attachListenerWithObject([&](const QString &, float f) { first << f; }, {}, kA);
        DLManager::attachListenerWithObject([&](const QString &, float f) { second << f; }, {}, kA);
        if (event == QLatin1String("fail"))
            QVERIFY(m_demo.setFault("/media/sample.mp4", "http404", 1));
        // The answer stops after 300000 bytes for three seconds. In the pause case the ten second
        // timeout from init() is longer than that, so the transfer is still alive when it is
        // paused.
        if (event == QLatin1String("stalltimeout") || event == QLatin1String("pause"))
            QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 1, 3.0, 300000));
        // 700 ms without data is well below the three second hold, so the client gives up before
        // the service sends the rest.
        if (event == QLatin1String("stalltimeout"))
            manager().setTransferTimeout(700);

        manager().downloadWithFilmID(kFilm, kA, "1");
        QCOMPARE(m_navigator.toasts().value(0), QString()); // the toast follows the link answer
        if (event == QLatin1String("pause")) {
            QVERIFY(waitFor([&] { return !second.isEmpty() && noticesFor(kA).size() == 1; }));
            QCOMPARE(field(kA, &JXEpisodeObject::isDownloading), QStringLiteral("1"));
            // Every report reaches the row, not only the first one's 0.01.
            QCOMPARE(float(field(kA, &JXEpisodeObject::lastDownload).toDouble()), second.last());
            manager().pauseDownloadEpisodeWithID(kA);
        }
        // Waiting for both conditions matters: the manager can be idle before the last expected
        // notice is recorded. Settling events afterwards gives a surplus notice time to arrive,
        // which the exact comparison would then show.
        QVERIFY(waitFor([&] { return idle() && noticesFor(kA).size() == notices.size(); }, 10000));
        QVERIFY(settleEvents());
        QCOMPARE(noticesFor(kA), notices);
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloading), downloading);
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloaded), downloaded);
        QVERIFY(first.isEmpty()); // replaced by the second listener
        // The listeners refer to local lists of this function, so the manager must have dropped
        // them by the time the episode's download ends.
        QVERIFY(!manager().downloadHandlersDictionary().contains(kA));
        QCOMPARE(m_navigator.toasts().value(0), QStringLiteral("Add to downloads"));
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kA);
        if (downloaded == QLatin1String("1")) {
            QCOMPARE(sha256Of(path), sha256Of(m_source));
            QCOMPARE(field(kA, &JXEpisodeObject::lastDownload).toDouble(), 1.0);
            QCOMPARE(field(kA, &JXEpisodeObject::totalByte).toDouble(),
                     double(QFileInfo(m_source).size()));
            QCOMPARE(field(kA, &JXEpisodeObject::path), path);
            QCOMPARE(m_navigator.toasts().value(1), QStringLiteral("Download success "));
            QCOMPARE(second.last(), 1.0f);
        } else if (!second.isEmpty()) {
            const double stored = field(kA, &JXEpisodeObject::lastDownload).toDouble();
            QVERIFY(stored > 0 && stored < 1);
            // The row keeps progress as text with six decimals, as in "0.400000", while the
            // listener receives a float. QCOMPARE compares floats with a relative tolerance, which
            // absorbs that rounding.
            QCOMPARE(float(stored), second.last());
            // What is on disk must be an exact prefix of the source, whatever its length. An
            // interrupted download can be continued only from such a part.
            const qint64 size = QFileInfo(path).size();
            QCOMPARE(headOf(path, size), headOf(m_source, size));
        }
    }

    // Three requests: two run, one waits (its row created and marked "2"); each way a
    // slot frees starts the waiting one; never three transfers.
    void queueAdvances_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("success") << "success";
        QTest::newRow("failure") << "failure";
        QTest::newRow("pause") << "pause";
    }
    void queueAdvances()
    {
        QFETCH(QString, how);
        makeRow(kA);
        makeRow(kB); // kC has no row: queuing creates it
        // The failure's stall outlasts the transfer timeout and the check below, also
        // on a slower machine.
        const double seconds = how == QLatin1String("success") ? 0.8 : 3.0 * TestTime::factor();
        // The fault covers two media answers, those of the episodes that take the slots. The third
        // transfer, started when a slot becomes free, gets an ordinary answer and can finish.
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 2, seconds, 100000));
        if (how == QLatin1String("failure"))
            manager().setTransferTimeout(600);
        // All three link requests overlap.
        manager().downloadWithFilmID(kFilm, kA, "1");
        manager().downloadWithFilmID(kFilm, kB, "1");
        manager().downloadWithFilmID(kFilm, kC, "1");
        // The count rises inside the call, before any event is processed, so three requests in a
        // row are all in flight at this point. The limit of two applies to transfers, not to link
        // requests.
        QCOMPARE(manager().linkRequestsInFlight(), 3);
        QVERIFY(waitFor([&] { return manager().linkRequestsInFlight() == 0; }));
        QCOMPARE(manager().operationsDictionay().size(), 2);
        QCOMPARE(manager().listKeyOFQueues(), QStringList { kC });
        QCOMPARE(field(kC, &JXEpisodeObject::isDownloading), QStringLiteral("2"));
        // Queuing posts a start notice without a progress value, unlike the one posted when data
        // arrives.
        QCOMPARE(noticesFor(kC), QStringList { JXNotification::StartDownloadFilm });

        QElapsedTimer clock;
        clock.start();
        if (how == QLatin1String("pause")) {
            // A's only notice at this point is its start notice, so the pause hits a transfer that
            // has already received data.
            QVERIFY(waitFor([&] { return noticesFor(kA).size() == 1; }));
            manager().pauseDownloadEpisodeWithID(kA);
            QVERIFY(waitFor([&] { return manager().operationsDictionay().contains(kC); }));
            QVERIFY(manager().operationsDictionay().contains(kB)); // B still stalled
        } else {
            // C's answer is not held, so it may start and finish between two polls. Checking for a
            // downloaded row as well keeps the wait from missing it.
            QVERIFY(waitFor(
                [&] {
                    return manager().operationsDictionay().contains(kC)
                        || field(kC, &JXEpisodeObject::isDownloaded) == "1";
                },
                10000));
            // The hold is 3.0 seconds times the machine factor and the bound is 2.5 seconds.
            // Passing it shows that the 600 ms timeout freed the slot and not the end of the held
            // answer.
            if (how == QLatin1String("failure"))
                QVERIFY(clock.elapsed() < TestTime::ms(2500)); // before the stall would end
        }
        manager().setTransferTimeout(10000);
        QVERIFY(waitFor([&] { return field(kC, &JXEpisodeObject::isDownloaded) == "1"; }, 10000));
        QCOMPARE(sha256Of(DownloadPath::getPathWithURL("http://x/sample.mp4", kC)),
                 sha256Of(m_source));
        QVERIFY(m_maxRunning <= 2);
    }

    // A second request never gives a second writer; for a queued episode it un-queues.
    void duplicateRequests_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("link request in flight") << "inflight";
        QTest::newRow("running") << "running";
        QTest::newRow("queued") << "queued";
    }
    void duplicateRequests()
    {
        QFETCH(QString, when);
        makeRow(kA);
        makeRow(kB);
        makeRow(kC);
        // Each of up to three transfers is held for two seconds, so that the first request is
        // still being served when the second one is made.
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 3, 2.0, 100000));
        manager().downloadWithFilmID(kFilm, kA, "1");
        if (when == QLatin1String("queued")) {
            manager().downloadWithFilmID(kFilm, kB, "1");
            manager().downloadWithFilmID(kFilm, kC, "1");
            QVERIFY(waitFor([&] { return manager().listKeyOFQueues() == QStringList { kC }; }));
            // The second request for a waiting episode takes it out of the queue within the call.
            // The list, the row and the pause notice are therefore checked without waiting. A and
            // B still run when this branch returns and are left to cleanup().
            manager().downloadWithFilmID(kFilm, kC, "1");
            QVERIFY(manager().listKeyOFQueues().isEmpty());
            QCOMPARE(field(kC, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
            QCOMPARE(noticesFor(kC),
                     (QStringList { JXNotification::StartDownloadFilm,
                                    JXNotification::PauseDownloadFilm }));
            return;
        }
        if (when == QLatin1String("running"))
            QVERIFY(waitFor([&] { return manager().operationsDictionay().contains(kA); }));
        manager().downloadWithFilmID(kFilm, kA, "1");
        // The episode must be in exactly one stage after the second request: 1 + 0 while its link
        // request is in flight, 0 + 1 once its transfer runs. A second writer would make the sum
        // 2.
        QCOMPARE(manager().linkRequestsInFlight() + manager().operationsDictionay().size(), 1);
        QVERIFY(waitFor([&] { return idle(); }, 10000));
        // One link request in total shows that the repeated call was not sent to the service
        // either.
        QCOMPARE(m_demo.lastRequest("/content/download").value("count").toInt(), 1);
        QCOMPARE(sha256Of(DownloadPath::getPathWithURL("http://x/sample.mp4", kA)),
                 sha256Of(m_source));
    }

    void pauseQueuedWritesIdleAndPosts()
    {
        makeRow(kA);
        makeRow(kB);
        makeRow(kC);
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 2, 2.0, 100000));
        for (const QString &id : { kA, kB, kC })
            manager().downloadWithFilmID(kFilm, id, "1");
        QVERIFY(waitFor([&] { return manager().listKeyOFQueues() == QStringList { kC }; }));
        // The pause of a queued episode is complete when the call returns: the queue, the row and
        // the notice are all read directly afterwards. The notice carries the film id as well as
        // the episode id.
        manager().pauseDownloadEpisodeWithID(kC);
        QVERIFY(manager().listKeyOFQueues().isEmpty());
        QCOMPARE(field(kC, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QCOMPARE(m_notices.last().name, JXNotification::PauseDownloadFilm);
        QCOMPARE(m_notices.last().object.value("id_film").toString(), kFilm);
    }

    // At logout the queue empties as at launch: the queued row goes idle and nothing
    // resumes by itself when a transfer ends, even after the next login.
    void logoutEmptiesTheQueue()
    {
        makeRow(kA);
        makeRow(kB);
        makeRow(kC);
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 2, 1.0, 100000));
        for (const QString &id : { kA, kB, kC })
            manager().downloadWithFilmID(kFilm, id, "1");
        QVERIFY(waitFor([&] { return manager().listKeyOFQueues() == QStringList { kC }; }));
        // Both containers of the queue, the ordered key list and the dictionary, have to be empty
        // after this. A and B keep running, and their later end is what could start a leftover
        // entry.
        JXUserObject::sharedInstance().logoutSequence();
        QVERIFY(manager().listKeyOFQueues().isEmpty());
        QVERIFY(manager().queuesDictionary().isEmpty());
        QCOMPARE(field(kC, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QCOMPARE(m_notices.last().name, JXNotification::PauseDownloadFilm);
        logIn(true);
        // The two held transfers end after about a second. Each end frees a slot, the moment at
        // which the queue would advance, so the checks that C stayed idle mean something only
        // after this wait.
        QVERIFY(waitFor([&] { return manager().operationsDictionay().isEmpty(); }, 10000));
        QVERIFY(settleEvents());
        QVERIFY(!manager().operationsDictionay().contains(kC));
        QCOMPARE(manager().linkRequestsInFlight(), 0);
        QCOMPARE(field(kC, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
    }

    // A transfer that ended while the store refused its row's last write leaves the
    // row running or queued with nothing behind it: the pause puts it to rest, keeps
    // its progress and says so.
    void pauseRestsARowWhoseTransferEnded_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("left running") << QStringLiteral("1");
        QTest::newRow("left queued") << QStringLiteral("2");
    }
    void pauseRestsARowWhoseTransferEnded()
    {
        QFETCH(QString, state);
        makeRow(kA);
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kA);
        // Writes the row by hand with progress 0.4 and the given state, while the manager has no
        // operation or queue entry for the episode. The pause has to work from the row alone.
        QVERIFY(JXDatabaseHelper::updateOneEpisodeFromEpID(kA, 0.4, state, 527966.0, path,
                                                           QStringLiteral("0")));
        manager().pauseDownloadEpisodeWithID(kA);
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QCOMPARE(field(kA, &JXEpisodeObject::lastDownload), QStringLiteral("0.400000"));
        QCOMPARE(noticesFor(kA), QStringList { JXNotification::PauseDownloadFilm });
        QCOMPARE(m_notices.last().object.value("id_film").toString(), kFilm);
    }

    // The store refuses the pause's write (a full disk, say): once it takes writes
    // again, the row is written paused with the progress reached, and the lists are
    // told to read it again.
    void refusedStateWriteIsWrittenLater()
    {
        const QString path = startHeldDownload(kA, 200000, 30.0);
        // The progress expected once the held 200000 bytes are reported. The comparisons allow a
        // difference of 1e-5, which is more than the rounding to six decimals can cause.
        const double reached = 200000.0 / double(QFileInfo(m_source).size());
        // The bytes land on disk before their report reaches the row.
        QVERIFY(waitFor([&] {
            return QFileInfo(path).size() == 200000
                && field(kA, &JXEpisodeObject::isDownloading) == QLatin1String("1")
                && qAbs(field(kA, &JXEpisodeObject::lastDownload).toDouble() - reached) < 1e-5;
        }));
        QSqlQuery store(JXDatabaseHelper::database());
        // Turns writing on again even when a failed check leaves the function early; otherwise the
        // row clean-up of the following cases would be refused too. It refers to the query, so it
        // is declared after it and destroyed before it.
        const auto writable
            = qScopeGuard([&store] { store.exec(QStringLiteral("PRAGMA query_only = OFF")); });
        QVERIFY(store.exec(QStringLiteral("PRAGMA query_only = ON")));
        manager().pauseDownloadEpisodeWithID(kA);
        // The operation must be gone although the row could not be written. The row still says "1"
        // at this point.
        QVERIFY(!manager().operationsDictionay().contains(kA));
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloading), QStringLiteral("1"));

        // Drops the notices recorded up to now, so that the single pause notice expected below
        // belongs to the later, successful write.
        m_notices.clear();
        QVERIFY(store.exec(QStringLiteral("PRAGMA query_only = OFF")));
        QVERIFY(waitFor(
            [&] { return field(kA, &JXEpisodeObject::isDownloading) == QLatin1String("0"); }));
        QVERIFY(qAbs(field(kA, &JXEpisodeObject::lastDownload).toDouble() - reached) < 1e-5);
        QCOMPARE(noticesFor(kA), QStringList { JXNotification::PauseDownloadFilm });
    }

    // A download folder that takes no file (read-only, as on a read-only disk):
    // Download says nothing can be saved on this device, before anything starts or
    // waits; no row reads as downloading or queued and nothing is queued. With two
    // transfers running (whose files are open already) the third is not queued either.
    void readOnlyDownloadFolderSaysSo_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("a free slot") << false;
        QTest::newRow("two transfers running") << true;
    }
    void readOnlyDownloadFolderSaysSo()
    {
        QFETCH(bool, busy);
        const QString folder
            = QFileInfo(DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kC))
                  .absolutePath();
        QVERIFY(QDir().mkpath(folder));
        // Restores write permission however the function ends, since later cases save into the
        // same folder.
        const auto writable = qScopeGuard([&folder] {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (busy) {
            makeRow(kA);
            makeRow(kB);
            QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 2, 30.0, 100000));
            manager().downloadWithFilmID(kFilm, kA, "1");
            manager().downloadWithFilmID(kFilm, kB, "1");
            // Both rows must read as running before the folder is locked. A transfer that had not
            // opened its file by then would fail for the reason meant for C.
            QVERIFY(waitFor([&] {
                return field(kA, &JXEpisodeObject::isDownloading) == QLatin1String("1")
                    && field(kB, &JXEpisodeObject::isDownloading) == QLatin1String("1");
            }));
        }
        makeRow(kC);
        // Removes the toasts and alerts of A and B, so the comparisons below concern C alone.
        m_navigator.clear();
        // Without write permission no new file can be created in the folder, while files that are
        // already open can still be written. The execute bit stays, because the folder could not
        // be entered without it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        manager().downloadWithFilmID(kFilm, kC, "1");
        QVERIFY(waitFor([&] { return !noticesFor(kC).isEmpty(); }));
        QVERIFY(settleEvents());
        QCOMPARE(alerts(), QStringList { "Tevra / Nothing can be saved on this device." });
        QCOMPARE(m_navigator.toasts(), QStringList());
        QCOMPARE(noticesFor(kC), QStringList { JXNotification::PauseDownloadFilm });
        QCOMPARE(manager().linkRequestsInFlight(), 0);
        QVERIFY(!manager().operationsDictionay().contains(kC));
        QVERIFY(manager().listKeyOFQueues().isEmpty());
        QVERIFY(manager().queuesDictionary().isEmpty());
        // The refusal of C must leave the running transfers alone: two when busy, none otherwise.
        QCOMPARE(manager().operationsDictionay().size(), busy ? 2 : 0);
        QCOMPARE(field(kC, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QCOMPARE(field(kC, &JXEpisodeObject::lastDownload), QString());
        QVERIFY(!QFileInfo::exists(
            DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kC)));
    }

    void pauseDuringLinkRequestDropsTheAnswer()
    {
        makeRow(kA);
        // The watch is set up before the request so that it cannot miss the reply. Waiting for
        // that reply is what makes the second idle check meaningful: the late answer has arrived
        // and started nothing.
        ReplyWatch replies;
        manager().downloadWithFilmID(kFilm, kA, "1");
        manager().pauseDownloadEpisodeWithID(kA);
        QVERIFY(idle());
        QVERIFY(replies.waitFor("/content/download")); // the link answer arrives and is dropped
        QVERIFY(idle());
        QCOMPARE(noticesFor(kA), QStringList { JXNotification::PauseDownloadFilm });
        QCOMPARE(m_notices.last().object.value("id_film").toString(), kFilm);
        QVERIFY(!QFileInfo::exists(DownloadPath::getPathWithURL("http://x/sample.mp4", kA)));
    }

    // A pause mid-body keeps an exact prefix; asked again, the episode continues from
    // the bytes on disk and ends byte-exact.
    void pauseMidBodyThenResume()
    {
        const QString path = startHeldDownload(kA, 300000, 3.0);
        // Mid-body: bytes on disk and their progress reported (a pause before the first
        // report finds a download with no place in the lists and drops its file).
        QVERIFY(waitFor(
            [&] {
                return QFileInfo(path).size() >= 200000
                    && field(kA, &JXEpisodeObject::lastDownload).toDouble() > 0;
            },
            10000));
        manager().pauseDownloadEpisodeWithID(kA);
        // The size is read straight after the pause and later has to equal the start of the
        // resumed range. A byte written after the pause returned would break both that comparison
        // and the final hash.
        const qint64 paused = QFileInfo(path).size();
        QVERIFY(paused > 0 && paused < QFileInfo(m_source).size());
        QCOMPARE(headOf(path, paused), headOf(m_source, paused));

        // The hold was armed for one media answer, so this second request is served normally and
        // can complete the file.
        manager().downloadWithFilmID(kFilm, kA, "1");
        QVERIFY(waitFor([&] { return field(kA, &JXEpisodeObject::isDownloaded) == "1"; }, 10000));
        QCOMPARE(lastMediaRange(), QStringLiteral("bytes=%1-").arg(paused));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
    }

    // Servers that misstate the length: the row is marked downloaded only with the
    // whole, exact file, and its size is the file's.
    void lengthOfTheAnswer_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("onDisk"); // "part" (40 %, its size stored), "full" or none
        QTest::addColumn<int>("requests"); // for a file on disk
        QTest::newRow("416 calling a cut part the whole file") << "false416"
                                                               << "part" << 2;
        QTest::newRow("416 for a file complete on disk") << ""
                                                         << "full" << 1;
        QTest::newRow("chunked, no size stored") << "chunked"
                                                 << "" << 1;
        QTest::newRow("ended by close, no size stored") << "close"
                                                        << "" << 1;
    }
    void lengthOfTheAnswer()
    {
        QFETCH(QString, fault);
        QFETCH(QString, onDisk);
        QFETCH(int, requests);
        makeRow(kA);
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kA);
        const qint64 total = QFileInfo(m_source).size();
        if (!onDisk.isEmpty()) {
            // Multiplying before dividing keeps the integer result close to 40 %: a total of 1000
            // gives 2000 / 5 = 400. The row written below stores the full size and the matching
            // fraction, as an interrupted download would leave them.
            const qint64 part = onDisk == QLatin1String("part") ? total * 2 / 5 : total;
            QVERIFY(writePrefix(m_source, path, part));
            QVERIFY(JXDatabaseHelper::updateOneEpisodeFromEpID(kA, double(part) / double(total),
                                                               "0", double(total), path, "0"));
        }
        // An answer framed by its own end holds for Qt's resend too (see
        // DemoService::oneCall): an answer ended by close can look like a dropped one.
        const bool selfFramed = onDisk.isEmpty();
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/media/sample.mp4", fault, selfFramed ? -1 : 1));

        manager().downloadWithFilmID(kFilm, kA, "1");
        // Idle alone is not enough here, as the result is read from the notices. The last one must
        // say downloaded, since earlier start notices may or may not be present.
        QVERIFY(waitFor([&] { return idle() && !noticesFor(kA).isEmpty(); }, 10000));
        QVERIFY(settleEvents());
        QCOMPARE(noticesFor(kA).last(), JXNotification::DownloadedFilm);
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloaded), QStringLiteral("1"));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
        QCOMPARE(field(kA, &JXEpisodeObject::totalByte).toDouble(), double(total));
        QCOMPARE(field(kA, &JXEpisodeObject::lastDownload).toDouble(), 1.0);
        if (selfFramed) // taken whole at once: never resumed past its start
            QCOMPARE(lastMediaRange(), QStringLiteral("bytes=0-"));
        else
            QCOMPARE(m_demo.lastRequest("/media/sample.mp4").value("count").toInt(), requests);
    }

    // A failed download says so. Before its first byte it leaves no file and no listed
    // row, and can be asked again; cut mid-body (also by the service stopping) it keeps
    // its paused row and part, and continues from there.
    void failuresSaySo_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("stopService");
        QTest::addColumn<bool>("midBody");
        QTest::newRow("500 before the first byte") << "http500" << 0.0 << false << false;
        QTest::newRow("connection dropped before the first byte")
            << "drop" << 0.0 << false << false;
        QTest::newRow("stalled mid-body") << "stall" << 3.0 << false << true;
        QTest::newRow("service stopped mid-body") << "stall" << 30.0 << true << true;
    }
    void failuresSaySo()
    {
        QFETCH(QString, fault);
        QFETCH(double, seconds);
        QFETCH(bool, stopService);
        QFETCH(bool, midBody);
        makeRow(kA);
        const QString path
            = DownloadPath::getPathWithURL(QStringLiteral("http://x/sample.mp4"), kA);
        QVERIFY(m_demo.setFault("/media/sample.mp4", fault, 1, seconds, 300000));
        // Only the plain stall is ended by a short timeout. When the service is stopped the ten
        // second timeout stays, and the lost connection ends the transfer.
        if (fault == QLatin1String("stall") && !stopService)
            manager().setTransferTimeout(700);
        // Looks for the episode among the rows the store returns for the download lists, which is
        // a different question from whether the row exists.
        const auto listed = [] {
            for (const EpisodeRow &row : JXDatabaseHelper::getAllDownloadingRows())
                if (row.id_episode == kA)
                    return true;
            return false;
        };

        manager().downloadWithFilmID(kFilm, kA, "1");
        if (stopService) {
            // The service is stopped only after at least 200000 bytes are on disk, so the failure
            // falls in mid-body and leaves a part large enough for the check below.
            QVERIFY(waitFor([&] { return QFileInfo(path).size() >= 200000; }, 10000));
            m_demo.stop();
        }
        QVERIFY(waitFor([&] { return idle() && !noticesFor(kA).isEmpty(); }, 10000));
        QVERIFY(settleEvents());
        QCOMPARE(noticesFor(kA).last(), JXNotification::PauseDownloadFilm);
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloaded), QStringLiteral("0"));
        // The exact list shows that the failure is announced once, after the toast for the
        // accepted link. The wording depends on whether a part was kept from which the download
        // can continue.
        QCOMPARE(m_navigator.toasts(),
                 (QStringList { "Add to downloads",
                                midBody ? "Download interrupted. Press download to continue "
                                          "where it stopped."
                                        : "Download Fail. Could not load data!" }));
        QVERIFY(alerts().isEmpty());
        // Stays zero when the failure came before the first byte. The same range check at the end
        // then expects "bytes=0-" for a fresh start and the size of the kept part otherwise.
        qint64 part = 0;
        if (midBody) {
            part = QFileInfo(path).size();
            QVERIFY(part >= 200000 && part < QFileInfo(m_source).size());
            QCOMPARE(headOf(path, part), headOf(m_source, part));
            const double stored = field(kA, &JXEpisodeObject::lastDownload).toDouble();
            QVERIFY(stored > 0 && stored < 1);
            QVERIFY(listed());
        } else {
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(!listed());
        }

        if (stopService) {
            // Back, on another port: the client is pointed at it as at the same service.
            QVERIFY(m_demo.restart());
            JXAPIEngineer::sharedInstance().reloadSettings();
        }
        manager().setTransferTimeout(10000);
        manager().downloadWithFilmID(kFilm, kA, "1");
        QVERIFY(waitFor([&] { return field(kA, &JXEpisodeObject::isDownloaded) == "1"; }, 10000));
        QCOMPARE(lastMediaRange(), QStringLiteral("bytes=%1-").arg(part));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
    }

    // Leaving the program while two transfers run neither hangs nor crashes.
    void exitWhileTransfersRun()
    {
        makeRow(kA);
        makeRow(kB);
        // The answers are held for 30 seconds times the machine factor, so neither transfer can
        // finish while the child is starting and leaving.
        QVERIFY(
            m_demo.setFault("/media/sample.mp4", "stall", 2, 30.0 * TestTime::factor(), 100000));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is this same executable, and main() uses the variable to choose runChild()
        // over the test run.
        env.insert(QStringLiteral("VOD_DLM_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(TestTime::ms(60000)));
        // A crash shows as an abnormal exit. A normal exit with code 3 means that the two
        // transfers were never under way together, so leaving was not put to the test.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The bound of 25 seconds lies below the 30 second hold, so a child that waited for its
        // transfers to finish before leaving would exceed it.
        QVERIFY2(clock.elapsed() < TestTime::ms(25000),
                 qPrintable(QString::number(clock.elapsed())));
    }

    void forceSaveAndLaunchReset()
    {
        makeRow(kA);
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 1, 2.0, 300000));
        manager().downloadWithFilmID(kFilm, kA, "1");
        QVERIFY(waitFor([&] { return field(kA, &JXEpisodeObject::isDownloading) == "1"; }));
        // Handles progress reports that are already pending before the forced save, so that the
        // state read next is the one the save wrote.
        QVERIFY(settleEvents());
        manager().forceSaveDownload();
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        QVERIFY(manager().operationsDictionay().contains(kA)); // keeps running
        // Puts the row back to running by hand, the way a program that ended in mid-transfer would
        // leave it. The launch reset has to turn it idle again.
        JXDatabaseHelper::updateOneEpisodeStateIsDownloadFromEpID(kA, "1");
        QVERIFY(JXDatabaseHelper::updateDownloadStateEpisode());
        QCOMPARE(field(kA, &JXEpisodeObject::isDownloading), QStringLiteral("0"));
        // Neither row reset stops the transfer. When the two second hold is over it completes and
        // still marks its row as downloaded.
        QVERIFY(waitFor([&] { return field(kA, &JXEpisodeObject::isDownloaded) == "1"; }, 10000));
    }
};

// The child of exitWhileTransfersRun: two transfers under way, then the end of main.
static int runChild()
{
    JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
        { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
    RecordingNavigator quiet;
    manager().downloadWithFilmID(kFilm, kA, "1");
    manager().downloadWithFilmID(kFilm, kB, "1");
    // Both rows must read as running before the child leaves; the wait gives up after 20 seconds.
    const bool running = waitFor(
        [] {
            return field(kA, &JXEpisodeObject::isDownloading) == "1"
                && field(kB, &JXEpisodeObject::isDownloading) == "1";
        },
        20000);
    // The condition covers the whole comparison: 0 is returned only if the wait succeeded and two
    // operations exist, otherwise 3. Returning with both transfers active is the point of the
    // child.
    return running && manager().operationsDictionay().size() == 2 ? 0 : 3;
}

int main(int argc, char **argv)
{
    // A read-only folder must be read-only when the tests run as root.
    FilePermissions::enforce();
    // The application object is created before either branch because timers and network requests
    // need it. In the child it is destroyed on return from main() while transfers are still
    // running.
    QCoreApplication app(argc, argv);
    // Without this branch the child would run the test suite itself and start children of its own.
    if (qEnvironmentVariableIsSet("VOD_DLM_CHILD"))
        return runChild();
    TestDownloadManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_download_manager.moc"
