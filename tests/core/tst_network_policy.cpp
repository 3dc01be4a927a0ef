// The one network policy point: address schemes, per-origin headers, timeouts and
// body caps per kind, against the demo service and a small misbehaving server.
#include "support/DemoService.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/net/NetworkPolicy.h"
#include "core/player/CloudPageParser.h"
#include "gui/app/KitSeams.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Kind = NetworkPolicy::Kind;
using Failure = NetworkPolicy::Failure;

// Answers every request the same way: "capture" records the request head and sends
// "{}"; "small" sends a 101-byte body with its length in one write, on a kept
// connection; "smallclose" sends it with no length and closes; "announced" promises
// a huge length and streams; "streamed" streams with no length until the client
// hangs up; "silent" never answers; "json" sends a large valid JSON answer; "cut"
// announces a length and closes after a part of it.
class MisbehavingServer : public QTcpServer
{
public:
    // Sockets, buffers and handlers belong to the thread that runs this server's event loop. In
    // these tests that is the test's own thread, so the server answers only while a test waits
    // with events running.
    explicit MisbehavingServer(const QByteArray &mode)
        : m_mode(mode)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes whatever connections are pending, so one signal can serve several sockets.
            while (QTcpSocket *socket = nextPendingConnection()) {
                auto *head = new QByteArray;
                // The buffer is tied to the socket's destruction, not its disconnection:
                // readyRead's handler holds the same pointer and must not outlive it.
                connect(socket, &QObject::destroyed, [head] { delete head; });
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                    *head += socket->readAll();
                    // A request head may arrive in several pieces, so nothing is answered before
                    // its blank line is in. Once answered, further bytes on the connection are
                    // gathered but get no second answer, except in "small" mode, which resets the
                    // flag.
                    if (!head->contains("\r\n\r\n") || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    // The head is recorded before the answer goes out, so lastHead() and
                    // requests() already cover a request whose reply the client has seen.
                    m_heads << *head;
                    answer(socket);
                    if (m_mode == "small") { // keep-alive: ready for the next request
                        head->clear();
                        socket->setProperty("answered", false);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // The port is known only after listen(), so a test has to listen before it builds an address.
    QString url(const QString &path = QStringLiteral("/x")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    // With no request recorded the index is -1, and value() then returns an empty array instead of
    // failing.
    QByteArray lastHead() const { return m_heads.value(m_heads.size() - 1); }
    // Counts the chunks queued by the two streaming modes. The short fixed answers are not
    // included.
    qint64 bytesSent() const { return m_sent; }
    int requests() const { return int(m_heads.size()); }

    // 64 MiB, well above the caps the streaming tests work with (256 KiB and 16 MiB), so staying
    // under it shows that the client hung up by itself.
    static constexpr qint64 kStreamLimit = 64ll << 20;

private:
    // Runs once per recorded head. The modes that return early leave the socket open unless they
    // close it themselves; in "silent" mode the client has to end the exchange.
    void answer(QTcpSocket *socket)
    {
        if (m_mode == "silent")
            return;
        if (m_mode == "capture") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 2\r\n\r\n{}");
            return;
        }
        if (m_mode == "small" || m_mode == "smallclose") {
            // 101 bytes pass under the default caps but exceed the 16-byte cap that tests set, so
            // the same body serves both outcomes.
            const QByteArray body(101, 'x');
            socket->write(m_mode == "small"
                              ? "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body
                              : "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                "Connection: close\r\n\r\n"
                                  + body);
            // Without a Content-Length the close is what marks the end of the body.
            // disconnectFromHost() first lets the queued bytes go out.
            if (m_mode == "smallclose")
                socket->disconnectFromHost();
            return;
        }
        if (m_mode == "cut") {
            // Announces 256 bytes, sends 10 and closes.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 256\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (m_mode == "json") {
            // The 40000 entries add up to roughly 1 MB, which is large to parse but far below the
            // API's default cap of 16 MiB.
            QByteArray body = "{\"results\":[";
            for (int i = 0; i < 40000; ++i)
                body += "{\"name\":\"film\",\"n\":" + QByteArray::number(i) + "},";
            // Drops the comma after the last entry, which would make the array invalid JSON.
            body.chop(1);
            body += "]}";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            return;
        }
        // The announced length is 1 GiB, so a client can refuse on the header alone. In the other
        // case it has to count the bytes as they come.
        socket->write(m_mode == "announced"
                          ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                            "Content-Length: 1073741824\r\n\r\n"
                          : "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                            "Connection: close\r\n\r\n");
        // Keeps the socket's buffer fed until the client hangs up or the limit.
        auto feed = [this, socket] {
            static const QByteArray chunk(64 * 1024, ' ');
            // At most about four chunks (256 KiB) wait unsent. The first call queues four and
            // stops, and later calls refill as the client reads, so m_sent stays close to what the
            // client and the system buffers have taken.
            while (socket->state() == QAbstractSocket::ConnectedState
                   && socket->bytesToWrite() < 4 * chunk.size() && m_sent < kStreamLimit) {
                socket->write(chunk);
                m_sent += chunk.size();
            }
            // Ends the stream for a client that enforces no cap, so the test fails on its byte
            // count instead of running on without end.
            if (m_sent >= kStreamLimit)
                socket->disconnectFromHost();
        };
        // Connected before the first feed, so the writes started there drive the following ones.
        // With the socket as context, feeding stops when the socket is destroyed.
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
    }

    QByteArray m_mode;
    QList<QByteArray> m_heads;
    // Summed over the server's connections, so the stream limit holds for the whole server and not
    // for one socket.
    qint64 m_sent = 0;
};

QByteArray headerOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Sends one request through the shared policy and waits for its end.
struct Sent
{
    // None is also the value left behind when the wait runs out, so a check on it means little
    // without a look at the finished count or the body.
    Failure failure = Failure::None;
    QString text;
    // Stays 0 when no end came within the ceiling, which tells that case from a request that ended
    // well.
    int finished = 0;
    qint64 elapsedMs = 0;
    QByteArray body; // what a caller could still read at the end
};

// Sends through the GUI thread's policy and blocks the test, with events running, until the reply
// ends. A refused or failed request is expected to end through finished as well, so callers read
// the outcome from the result and not from a missing reply.
Sent sendAndWait(const QNetworkRequest &request, int ceilingMs = 30000)
{
    Sent sent;
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = NetworkPolicy::shared().get(request);
    // The outcome is copied inside the handler, while the reply still exists. deleteLater() keeps
    // it valid until control returns to the event loop.
    QObject::connect(reply, &QNetworkReply::finished, reply, [&sent, reply, &clock] {
        ++sent.finished;
        sent.failure = NetworkPolicy::failureOf(reply);
        sent.text = NetworkPolicy::failureText(reply);
        sent.elapsedMs = clock.elapsed();
        sent.body = reply->readAll();
        reply->deleteLater();
    });
    if (!TestTime::waitFor([&] { return sent.finished > 0; }, ceilingMs))
        qWarning("no end within %d ms", ceilingMs);
    return sent;
}

// How many of this process's threads are a network manager's HTTP thread.
int httpThreads()
{
    int count = 0;
    // Linux lists one directory per live thread of the process here.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // The kernel keeps at most 15 characters of a thread name, so Qt's "QNetworkAccessManager"
        // shows up as "QNetworkAccessM". A thread that ends between the listing and the open is
        // simply not counted.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM"))
            ++count;
    }
    return count;
}

// The child: a request of the shared policy is connected (to a socket that never
// answers) when the application goes; its HTTP thread must be gone before exit().
int runQuitWhileConnectedChild(int argc, char **argv)
{
    // A plain socket, made before the application and closed after it, so the peer stays there
    // during the whole teardown and needs no Qt event loop.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero at bind(), so the system picks a free one, and getsockname() writes
    // it back into the same structure for the address below. Exit code 2 means this setup failed.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener, 4) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 2;
    {
        // The block ends the application's life at its closing brace, so the count after it sees
        // the process with the application gone but exit() not yet reached.
        QApplication app(argc, argv);
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/never").arg(ntohs(address.sin_port)));
        NetworkPolicy::shared().get(NetworkPolicy::request(Kind::Api, url));
        // A listening socket turns readable when a connection waits to be accepted. The system
        // completes the handshake without accept(), so this shows that the client is connected
        // while it gets no answer.
        pollfd waiting { listener, POLLIN, 0 };
        const bool connected
            = TestTime::waitFor([&waiting] { return ::poll(&waiting, 1, 0) > 0; }, 30000);
        // If no HTTP thread were visible here, the count after the teardown would be zero for the
        // wrong reason. Exit code 3 keeps that apart from a pass.
        if (!connected || httpThreads() == 0)
            return 3;
    }
    ::close(listener);
    return httpThreads() == 0 ? 0 : 1;
}

} // namespace

// Qt Test runs initTestCase() once, then each slot per data row with cleanup() after it. The rows
// share one demo service and its settings, so a test sets the keys it needs after that point and
// relies on the others being back at their defaults. The misbehaving servers are local to a test
// and take a free port, so they do not clash.
class TestNetworkPolicy : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;

    // Turns a callback-style API call into a value: it hands the call both callbacks, waits for
    // either one and returns the error. If the success callback runs, or none does, the caller
    // gets a default ApiError, so the tests compare its kind with the one they expect.
    ApiError apiFailure(const std::function<void(JXCompletion, JXErrorBlock)> &call)
    {
        int ends = 0;
        ApiError failure;
        call([&](const QJsonValue &) { ++ends; },
             [&](const ApiError &error) {
                 ++ends;
                 failure = error;
             });
        if (!TestTime::waitFor([&] { return ends > 0; }, 60000))
            qWarning("no callback");
        return failure;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
        KitSeams::install();
    }

    // Resetting here and not at the end of each test matters because a failed QVERIFY or QCOMPARE
    // returns from the test at once, while cleanup() still runs. A test that changes another key
    // must add it here or clear it itself.
    void cleanup()
    {
        for (const char *key :
             { "network/images_timeout_ms", "network/cloud_pages_timeout_ms",
               "network/cloud_pages_max_bytes", "network/images_max_bytes",
               "network/subtitles_max_bytes", "network/api_max_bytes", "hosted/origin" })
            m_demo.setSetting(QString::fromLatin1(key), {});
    }

    // Only http and https leave the policy, whoever asks.
    void otherSchemesAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("unknown scheme") << "gopher://127.0.0.1/x";
        QTest::newRow("data") << "data:text/plain,hello";
        // The scheme is allowed, but the three slashes leave the host empty, and the policy is
        // expected to refuse it with the same text as a wrong scheme.
        QTest::newRow("no host") << "http:///etc/passwd";
    }
    void otherSchemesAreRefused()
    {
        QFETCH(QString, address);
        // Cloud pages (and every other kind) at the policy itself.
        const Sent page = sendAndWait(NetworkPolicy::request(Kind::CloudPages, QUrl(address)));
        // A refusal is delivered like any other end: one finished signal on a real reply, not a
        // null pointer.
        QCOMPARE(page.finished, 1);
        QCOMPARE(page.failure, Failure::Refused);
        QVERIFY2(page.text.contains(QLatin1String("only http and https")), qPrintable(page.text));

        // Posters through the image loader.
        ImageLoader &loader = ImageLoader::sharedInstance();
        int calls = 0;
        // Starts as a valid 1x1 picture, so the null check below proves that the loader handed
        // over a null image and did not just leave this one untouched.
        QImage image(1, 1, QImage::Format_RGB32);
        loader.load(address, this, [&](const QImage &loaded) {
            ++calls;
            image = loaded;
        });
        QVERIFY(TestTime::waitFor([&] { return calls > 0; }, 10000));
        QVERIFY(image.isNull());
        QCOMPARE(KitSeams::lastImageFailure(), Failure::Refused);

        // The service's calls: an absolute link with another scheme is not resolved
        // against the service's origin but refused.
        JXAPIEngineer &api = JXAPIEngineer::sharedInstance();
        QCOMPARE(apiFailure([&](JXCompletion done, JXErrorBlock fail) {
                     api.requestWithLink(address, "POST", {}, done, fail);
                 }).kind,
                 ApiError::Kind::Refused);
        QCOMPARE(apiFailure([&](JXCompletion done, JXErrorBlock fail) {
                     api.requestParseWithLink(address, done, fail);
                 }).kind,
                 ApiError::Kind::Refused);
    }

    // Of local files the image loader reads the app's own screenshots only.
    void localPicturesAreOnlyTheScreenshots()
    {
        const QString documents = DataRoot::documentsPath();
        QDir().mkpath(documents);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString own = documents + QStringLiteral("/4242.jpg");
        const QString outside = m_demo.homePath() + QStringLiteral("/4242.jpg");
        const QString png = documents + QStringLiteral("/4242.png");
        // All three files are written as real pictures first, so a refusal below cannot come from
        // a missing or unreadable file.
        QVERIFY(picture.save(own) && picture.save(outside) && picture.save(png, "PNG"));

        const auto loads = [this](const QString &address) {
            int calls = 0;
            bool loaded = false;
            ImageLoader::sharedInstance().load(address, this, [&](const QImage &image) {
                ++calls;
                loaded = !image.isNull();
            });
            if (!TestTime::waitFor([&] { return calls > 0; }, 10000))
                qWarning("no callback");
            return loaded;
        };
        // The one accepted case: a .jpg directly in the documents folder, named by its plain path.
        // The next lines each change one thing about it, namely the folder, the extension, the
        // route and the form of the address.
        QVERIFY(loads(own));
        QVERIFY(!loads(outside));
        QVERIFY(!loads(png));
        // Starts with the documents path but resolves to 4242.jpg in its parent folder, so
        // comparing the beginning of the string would not be enough.
        QVERIFY(!loads(documents + QStringLiteral("/sub/../../4242.jpg")));
        // The same file that loaded by its plain path is refused as a file URL.
        QVERIFY(!loads(QStringLiteral("file://") + own));
    }

    // The hosted backend's id and key go to its origin only; the client header to
    // the service's and the backend's origins only.
    void headersFollowTheOrigin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hostedIsHere");
        QTest::addColumn<bool>("keys");
        QTest::addColumn<bool>("clientHeader");
        QTest::newRow("hosted read")
            << "/parse/classes/SETTING" << int(Kind::Hosted) << true << true << true;
        // The keys follow the address here and not the Hosted kind, while the next row shows that
        // the analytics kind loses them at the same address. Both the kind and the origin take
        // part in the decision.
        QTest::newRow("hosted, API kind") << "/parse/x" << int(Kind::Api) << true << true << true;
        QTest::newRow("hosted origin, analytics")
            << "/parse/x" << int(Kind::Analytics) << true << false << true;
        // "/parsex" begins with the text "/parse" but is a different path segment, so it does not
        // count as part of the hosted origin.
        QTest::newRow("a look-alike path")
            << "/parsex/y" << int(Kind::Hosted) << true << false << false;
        QTest::newRow("another origin")
            << "/parse/x" << int(Kind::Hosted) << false << false << false;
        QTest::newRow("an image elsewhere")
            << "/p.jpg" << int(Kind::Images) << false << false << false;
        // A sign-in provider hears nothing of the service, even on a shared host.
        QTest::newRow("sign-in exchange at the hosted origin")
            << "/parse/token" << int(Kind::SignIn) << true << false << false;
    }
    void headersFollowTheOrigin()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(bool, hostedIsHere);
        QFETCH(bool, keys);
        QFETCH(bool, clientHeader);
        MisbehavingServer server("capture");
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // The configured origin carries a path, "/parse", as well as host and port. In the other
        // case it points at port 1, so the capturing server is a stranger to the backend. The
        // server must be listening already, since its port goes into the setting.
        m_demo.setSetting(QStringLiteral("hosted/origin"),
                          hostedIsHere ? server.url(QStringLiteral("/parse"))
                                       : QStringLiteral("http://127.0.0.1:1/parse"));

        QNetworkRequest request = NetworkPolicy::request(Kind(kind), QUrl(server.url(path)));
        // What a caller sets is no passport: the policy decides.
        request.setRawHeader("X-Parse-REST-API-Key", "from-the-caller");
        request.setRawHeader("X-Application-Client", "client");
        const Sent sent = sendAndWait(request);
        QCOMPARE(sent.failure, Failure::None);
        const QByteArray head = server.lastHead();
        // The caller's own value must be replaced where keys are due and removed where they are
        // not, so either way "from-the-caller" may not reach the server.
        QCOMPARE(headerOf(head, "X-Parse-REST-API-Key"),
                 keys ? AppConfig::hostedRestKey().toUtf8() : QByteArray());
        QCOMPARE(headerOf(head, "X-Parse-Application-Id"),
                 keys ? AppConfig::hostedApplicationId().toUtf8() : QByteArray());
        // Compares presence only, not the value.
        QCOMPARE(headerOf(head, "X-Application-Client").isEmpty(), !clientHeader);
    }

    // A manager serves only its own thread: a worker thread gets a policy of its own,
    // with the same rules (schemes, per-origin headers, the kind's timeout setting).
    void aWorkerThreadHasItsOwnPolicy()
    {
        MisbehavingServer server("capture");
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        m_demo.setSetting(QStringLiteral("network/images_timeout_ms"), 4321);
        // The start values are the opposite of what is expected, so a handler that did not run
        // cannot pass for a success. The worker writes this struct and the test reads it after the
        // worker has finished, so it needs no lock.
        struct Seen
        {
            NetworkPolicy *policy = nullptr;
            QThread *policyThread = nullptr;
            Failure refused = Failure::None;
            Failure sent = Failure::Refused;
            int timeoutMs = 0;
        } seen;
        std::unique_ptr<QThread> worker(QThread::create([&seen, &server] {
            NetworkPolicy &policy = NetworkPolicy::forCurrentThread();
            seen.policy = &policy;
            seen.policyThread = policy.thread();
            // The replies live in the worker, and their signals need an event loop running in that
            // thread.
            QEventLoop loop;
            int ends = 0;
            const auto send = [&](const QNetworkRequest &request, Failure *failure) {
                QNetworkReply *reply = policy.get(request);
                // The loop is the context object, so the handler runs in the worker and is
                // disconnected when the loop goes out of scope.
                QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, failure] {
                    *failure = NetworkPolicy::failureOf(reply);
                    // Keeps the larger timeout of the two replies, so the result does not depend
                    // on which of them ends last.
                    seen.timeoutMs = std::max(seen.timeoutMs, reply->request().transferTimeout());
                    reply->deleteLater();
                    if (++ends == 2)
                        loop.quit();
                });
            };
            send(NetworkPolicy::request(Kind::Images, QUrl(QStringLiteral("file:///etc/passwd"))),
                 &seen.refused);
            QNetworkRequest request = NetworkPolicy::request(Kind::Images, QUrl(server.url()));
            request.setRawHeader("X-Application-Client", "client");
            send(request, &seen.sent);
            // A way out if a reply does not end. At 30 s it comes before the 40 s the test waits
            // for the worker.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }));
        worker->start();
        // Waiting with events running is needed, because the capturing server lives in this thread
        // and has to answer the worker meanwhile.
        QVERIFY(TestTime::waitFor([&] { return worker->isFinished(); }, 40000));
        QCOMPARE(&NetworkPolicy::forCurrentThread(), &NetworkPolicy::shared());
        QVERIFY(seen.policy && seen.policy != &NetworkPolicy::shared());
        QCOMPARE(seen.policyThread, worker.get());
        QCOMPARE(seen.refused, Failure::Refused);
        QCOMPARE(seen.sent, Failure::None);
        QCOMPARE(seen.timeoutMs, 4321);
        // Two requests were sent but one reached the server: the refused one never became a
        // connection.
        QCOMPARE(server.requests(), 1);
        QVERIFY(headerOf(server.lastHead(), "X-Application-Client").isEmpty()); // not the service
    }

    void timeoutsPerKind_data()
    {
        // Kinds travel through the data table as int and are cast back in the test. The name
        // column is also the middle of the setting's key: "cloud_pages" gives
        // "network/cloud_pages_timeout_ms".
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("defaultMs");
        QTest::newRow("api") << int(Kind::Api) << "api" << 30000;
        QTest::newRow("images") << int(Kind::Images) << "images" << 20000;
        QTest::newRow("analytics") << int(Kind::Analytics) << "analytics" << 15000;
        QTest::newRow("hosted") << int(Kind::Hosted) << "hosted" << 15000;
        QTest::newRow("downloads") << int(Kind::Downloads) << "downloads" << 60000;
        QTest::newRow("cloud pages") << int(Kind::CloudPages) << "cloud_pages" << 30000;
        QTest::newRow("subtitles") << int(Kind::Subtitles) << "subtitles" << 20000;
        QTest::newRow("video site") << int(Kind::VideoSite) << "video_site" << 20000;
        QTest::newRow("sign-in") << int(Kind::SignIn) << "sign_in" << 15000;
    }
    void timeoutsPerKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(int, defaultMs);
        // The requests are built and inspected but not sent, so nothing has to listen on this
        // port.
        const QUrl url(QStringLiteral("http://127.0.0.1:1/x"));
        QCOMPARE(NetworkPolicy::kindName(Kind(kind)), name);
        QCOMPARE(NetworkPolicy::request(Kind(kind), url).transferTimeout(), defaultMs);
        const QString key = QStringLiteral("network/%1_timeout_ms").arg(name);
        m_demo.setSetting(key, 1234);
        QCOMPARE(NetworkPolicy::request(Kind(kind), url).transferTimeout(), 1234);
        // cleanup() lists just two of the timeout keys, images and cloud pages, so the key of this
        // row is cleared here.
        m_demo.setSetting(key, {});
        // Encoding: byte-exact bodies for downloads and pictures.
        const bool identity = Kind(kind) == Kind::Downloads || Kind(kind) == Kind::Images;
        // For the other kinds the header stays unset, which leaves Qt to negotiate compression and
        // to unpack the body itself.
        QCOMPARE(NetworkPolicy::request(Kind(kind), url).rawHeader("Accept-Encoding"),
                 identity ? QByteArray("identity") : QByteArray());
    }

    // A silent server ends a request at its kind's timeout, as a timeout.
    void aSilentServerTimesOut()
    {
        MisbehavingServer server("silent");
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        m_demo.setSetting(QStringLiteral("network/images_timeout_ms"), 300);
        const Sent sent = sendAndWait(NetworkPolicy::request(Kind::Images, QUrl(server.url())));
        QCOMPARE(sent.finished, 1);
        QCOMPARE(sent.failure, Failure::TimedOut);
    }

    void bodiesPastTheCapAreCut_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("mode");
        // Four kinds times two modes make eight rows, so each cap is tried both against the
        // announced length and against the bytes counted on arrival.
        for (const auto &[kind, name] :
             { std::pair { Kind::Images, "images" }, std::pair { Kind::CloudPages, "cloud pages" },
               std::pair { Kind::Subtitles, "subtitles" }, std::pair { Kind::Api, "api" } }) {
            QTest::addRow("%s, length announced", name) << int(kind) << QByteArray("announced");
            QTest::addRow("%s, bytes received", name) << int(kind) << QByteArray("streamed");
        }
    }
    void bodiesPastTheCapAreCut()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, mode);
        const qint64 cap = 256 * 1024;
        m_demo.setSetting(
            QStringLiteral("network/%1_max_bytes").arg(NetworkPolicy::kindName(Kind(kind))), cap);
        MisbehavingServer server(mode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const Sent sent = sendAndWait(NetworkPolicy::request(Kind(kind), QUrl(server.url())));
        QCOMPARE(sent.finished, 1);
        QCOMPARE(sent.failure, Failure::TooLarge);
        // The bound is 32 MiB for a cap of 256 KiB. The wide margin allows for bytes the server
        // queued and the system buffered before the hang-up reached it.
        QVERIFY2(server.bytesSent() < MisbehavingServer::kStreamLimit / 2,
                 qPrintable(QString::number(server.bytesSent())));
    }

    // A connection closed before the announced length arrived is a transport failure,
    // never an answer cut short, however the close and the bytes interleave.
    void anAnswerCutShortFails()
    {
        MisbehavingServer server("cut");
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // The order in which the close and the data are noticed varies from run to run, so one
        // round could miss a bad interleaving.
        for (int round = 0; round < 20; ++round) {
            const Sent sent = sendAndWait(NetworkPolicy::request(Kind::Api, QUrl(server.url())));
            QCOMPARE(sent.finished, 1);
            QCOMPARE(sent.failure, Failure::Transport);
        }
    }

    // A small answer that comes in one piece, after an earlier request warmed the
    // connection, is refused all the same, and its body is not handed on.
    void smallAnswersPastTheCapAreRefused_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("length announced, kept connection") << QByteArray("small");
        QTest::newRow("no length, closed") << QByteArray("smallclose");
    }
    void smallAnswersPastTheCapAreRefused()
    {
        QFETCH(QByteArray, mode);
        MisbehavingServer server(mode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QUrl url(server.url());
        // Runs before the cap is lowered. It opens the connection that "small" mode keeps and
        // shows that the 101 bytes arrive whole under the default cap.
        const Sent first = sendAndWait(NetworkPolicy::request(Kind::Subtitles, url));
        QCOMPARE(first.failure, Failure::None);
        QCOMPARE(first.body.size(), 101);
        m_demo.setSetting(QStringLiteral("network/subtitles_max_bytes"), 16);
        for (int round = 0; round < 5; ++round) {
            const Sent sent = sendAndWait(NetworkPolicy::request(Kind::Subtitles, url));
            QCOMPARE(sent.finished, 1);
            QCOMPARE(sent.failure, Failure::TooLarge);
            QVERIFY2(sent.text.contains(QLatin1String("larger than 16 bytes")),
                     qPrintable(sent.text));
            // The whole body may have arrived together with the headers, so the policy must also
            // hold back bytes that are already in hand.
            QVERIFY(sent.body.isEmpty());
        }
    }

    // A cloud page goes out with the cloud-page kind's cap and timeout, not the
    // subtitles' ones.
    void cloudPagesUseTheirOwnKind_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("read");
        QTest::newRow("cloud-page cap")
            << QByteArray("small") << "cloud_pages_max_bytes" << 16 << false;
        // The counter-check: a 16-byte subtitles cap is in force, yet the 101-byte page must still
        // be read.
        QTest::newRow("subtitles cap")
            << QByteArray("small") << "subtitles_max_bytes" << 16 << true;
        QTest::newRow("cloud-page timeout")
            << QByteArray("silent") << "cloud_pages_timeout_ms" << 300 << false;
    }
    void cloudPagesUseTheirOwnKind()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(bool, read);
        MisbehavingServer server(mode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        m_demo.setSetting(QStringLiteral("network/") + key, value);
        QObject context;
        int ends = 0;
        QString error;
        CloudPageParser::fetchStreamMap(QUrl(server.url()), &context,
                                        [&](const QMap<QString, QString> &, const QString &why) {
                                            ++ends;
                                            error = why;
                                        });
        // The subtitles' timeout is 20 s: a page sent as one would not end in time.
        QVERIFY(TestTime::waitFor([&] { return ends > 0; }, 15000));
        QCOMPARE(ends, 1);
        // An empty error text means that the page was read, whatever streams were found in it.
        QCOMPARE(error.isEmpty(), read);
        if (!read && mode == "small")
            QVERIFY2(error.contains(QLatin1String("larger than 16 bytes")), qPrintable(error));
    }

    // The API's own cap (16 MiB by default) reaches the caller as a typed error.
    void anOversizedApiAnswerIsATypedError()
    {
        QCOMPARE(NetworkPolicy::maxBodyBytes(Kind::Api), 16ll << 20);
        MisbehavingServer server("streamed");
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const ApiError failure = apiFailure([&](JXCompletion done, JXErrorBlock fail) {
            JXAPIEngineer::sharedInstance().newrequestWithLink(server.url(), "GET", {}, done, fail);
        });
        QCOMPARE(failure.kind, ApiError::Kind::TooLarge);
        // The cap is counted on received bytes here, as no length is announced, so the server must
        // have sent at least 16 MiB before the client could give up.
        QVERIFY(server.bytesSent() >= (16ll << 20));
        QVERIFY(server.bytesSent() < MisbehavingServer::kStreamLimit);
    }

    // A large answer is parsed on a worker; its callback still runs on the GUI thread.
    void aLargeAnswerArrivesOnTheGuiThread()
    {
        MisbehavingServer server("json");
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        int calls = 0;
        // Stays null if the error callback runs, so the thread check fails then instead of passing
        // by accident.
        QThread *thread = nullptr;
        qsizetype results = 0;
        JXAPIEngineer::sharedInstance().requestParseWithLink(
            server.url(),
            [&](const QJsonValue &answer) {
                ++calls;
                thread = QThread::currentThread();
                // The server sends an object with a "results" member, but the callback is expected
                // to get the bare array. Had it been given the object, toArray() would be empty
                // and the size 0.
                results = answer.toArray().size();
            },
            [&](const ApiError &) { ++calls; });
        QVERIFY(TestTime::waitFor([&] { return calls > 0; }, 30000));
        QCOMPARE(thread, qApp->thread());
        QCOMPARE(results, qsizetype(40000));
    }

    // A request still connecting when the program quits: the shared policy's HTTP
    // thread ends with the application, not under exit()'s feet.
    void theSharedPolicyEndsWithTheApplication()
    {
        // The teardown can only be watched from a process that really quits, so the test starts
        // its own executable again, with a variable that makes main() take the child's path.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VOD_NET_QUIT_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(TestTime::ms(60000)));
        // A crash while exiting shows up here, since the exit code means something only after a
        // normal exit. The code then names the step that failed: 1 for a thread left over, 2 for
        // the socket setup, 3 for no connection or no HTTP thread.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    // Checked before the application is created, because the child builds and destroys a
    // QApplication of its own and a process may have just one at a time.
    if (qEnvironmentVariableIsSet("VOD_NET_QUIT_CHILD"))
        return runQuitWhileConnectedChild(argc, argv);
    QApplication app(argc, argv);
    TestNetworkPolicy test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_network_policy.moc"
