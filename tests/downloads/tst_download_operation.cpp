// The resumable download operation against the demo service's media (with its
// fault switches), a second independent server (nginx) and a tiny raw server for
// answers neither gives (no length, a partial answer from the wrong offset).
#include "core/downloads/ZRDownloadOperation.h"
#include "core/store/JXDatabaseHelper.h"
#include "downloads/DownloadTestUtil.h"
#include "downloads/NginxServer.h"
#include "support/DemoService.h"
#include "support/Settle.h"
#include "support/TestTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace downloadtest;

namespace {

// Collects what one operation reports through its callbacks. The callbacks hold it by reference,
// so a Run has to outlive its operation; the tests declare it before the operation for that
// reason.
struct Run
{
    // A counter and not a flag, so that a second end shows up as 2 instead of being hidden.
    int ends = 0;
    bool success = false;
    int sizeCalls = 0;
    double sizeReceived = 0;
    double sizeTotal = 0;
    // Filled by the fraction callback, while received and totals are filled by the file-size
    // callback. checkReports reads the three lists by the same index and so relies on both
    // callbacks firing in pairs.
    QList<float> fractions;
    QList<double> received;
    QList<double> totals;
    QString error;
};

// Builds an operation wired to run without starting it. The caller owns the returned pointer and
// can still configure it before calling start().
ZRDownloadOperation *makeOperation(const QString &url, const QString &path, Run &run,
                                   int transferTimeoutMs = 0)
{
    auto *operation = ZRDownloadOperation::downloadingOperationWithURL(
        QUrl(url), QStringLiteral("42"), path,
        [&run](const QString &, float fraction) { run.fractions << fraction; },
        [&run](double received, double total) {
            ++run.sizeCalls;
            run.sizeReceived = received;
            run.sizeTotal = total;
        },
        [&run](bool success) {
            ++run.ends;
            run.success = success;
        });
    // Registered after construction, next to the constructor's fraction callback.
    // progressIsRateBounded registers another handler of this kind and still reads run.received,
    // so it counts on handlers being added and not replaced.
    operation->onDownloadProgressChangedWithFileSize([&run](double, double received, double total) {
        run.received << received;
        run.totals << total;
    });
    // Zero keeps whatever timeout the operation has by itself; only a positive value replaces it.
    if (transferTimeoutMs > 0)
        operation->setTransferTimeout(transferTimeoutMs);
    return operation;
}

// Runs one operation to its end; checks that exactly one end came.
bool runToEnd(const QString &url, const QString &path, Run &run, int transferTimeoutMs = 0,
              const std::function<void(ZRDownloadOperation &)> &configure = {})
{
    // Owned here, so the operation is gone when the function returns, also on the path where the
    // wait runs out. A following run on the same file therefore never meets this one.
    std::unique_ptr<ZRDownloadOperation> operation(
        makeOperation(url, path, run, transferTimeoutMs));
    // Runs before start(), because a resume validator has to be known when the request is built.
    if (configure)
        configure(*operation);
    operation->start();
    if (!TestTime::waitFor([&] { return run.ends > 0; }, 30000))
        return false;
    // Copied into run while the operation still exists; the callers look at the message after it
    // has been deleted.
    run.error = operation->errorString();
    settleEvents(); // a second end would show here
    return run.ends == 1;
}

// What the "quiet" server sends before it stops sending: less than a download gathers
// before it writes.
constexpr qint64 kQuietBytes = 96 * 1024;

// Serves one file over raw HTTP with answers the other servers never give.
class RawServer : public QTcpServer
{
public:
    RawServer(const QByteArray &body, const QString &mode)
        : m_body(body)
        , m_mode(mode)
    {
        // One connection signal may stand for several waiting sockets, so the queue is drained
        // until it returns null. The TLS path uses this handler too, since it queues its sockets
        // in the same way.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request head may arrive in several reads. Bytes are gathered until the
                    // blank line that ends the head; the requests carry no body, so nothing after
                    // it matters.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    // Recorded before answer() is called, because the modes that honour a range
                    // read it back as m_ranges.last().
                    m_ranges << rangeOf(m_request);
                    // Takes the second word of the request line: "GET /moved/f.mp4 HTTP/1.1" gives
                    // "/moved/f.mp4". A line without a second word gives an empty target.
                    m_target = m_request.left(m_request.indexOf('\r')).split(' ').value(1);
                    // A client may send its next request on the same connection, as after the
                    // redirect. Without the clear, the old head would still be in front and its
                    // range and target would be read again.
                    m_request.clear();
                    answer(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // One entry per request in order of arrival, an empty string for a request without a Range
    // header. The tests compare the whole list, so an extra or repeated request fails them.
    QStringList ranges() const { return m_ranges; }
    // Answers over TLS with this configuration (its certificate and key).
    void setTls(const QSslConfiguration &configuration) { m_tls = configuration; }

protected:
    // Without a TLS configuration the base class makes and queues the socket. With one, the socket
    // is made here and reaches the request handler only after its handshake.
    void incomingConnection(qintptr descriptor) override
    {
        if (m_tls.isNull()) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto *socket = new QSslSocket(this);
        // The certificate and key have to be in place before startServerEncryption(), which begins
        // the handshake with them.
        socket->setSslConfiguration(m_tls);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Taken once the handshake is through; a client that refused it never asks.
        connect(socket, &QSslSocket::encrypted, this, [this, socket] {
            // The handshake ends after incomingConnection() has returned, so the signal is emitted
            // by hand once the socket is queued. The handler attaches to readyRead during this
            // emit, before the event loop can deliver the request.
            addPendingConnection(socket);
            Q_EMIT newConnection();
        });
        // Frees a socket whose handshake failed: it was never queued, so the constructor's own
        // disconnect handler was never attached. For a queued socket both connections fire, and a
        // repeated deleteLater() does no harm.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    // Header names are case-insensitive, so only a lowered copy is compared and the value is cut
    // from the original line. "Range: bytes=400-\r" gives "bytes=400-": mid(6) drops the name and
    // colon, trimmed() the space and the carriage return.
    static QString rangeOf(const QByteArray &request)
    {
        for (const QByteArray &line : request.split('\n'))
            if (line.toLower().startsWith("range:"))
                return QString::fromLatin1(line.mid(6).trimmed());
        return {};
    }
    // "bytes=400-" loses its first six characters and is cut at the dash, which gives 400. An
    // empty or different range counts as 0. An end after the dash is ignored, as the answers run
    // to the end of the body.
    static qint64 rangeStart(const QString &range)
    {
        return range.startsWith(QLatin1String("bytes="))
            ? range.mid(6).section(QLatin1Char('-'), 0, 0).toLongLong()
            : 0;
    }
    // Each mode writes its own kind of answer to the request recorded last. Modes that are handled
    // completely return early; only "nolength" and "wrongstart" reach the common write at the end.
    void answer(QTcpSocket *socket)
    {
        QByteArray head;
        if (m_mode == QLatin1String("redirect")) {
            // Moved (with a body of its own), relative to the address asked; only the
            // new address answers, with the asked range.
            if (m_target != "/moved/f.mp4") {
                // The Location resolves against /f.mp4 to /moved/f.mp4. The five bytes "moved" are
                // there so that a client which stored a redirect's body would spoil the file and
                // fail the hash comparison.
                socket->write("HTTP/1.1 302 Found\r\nLocation: moved/f.mp4\r\nContent-Length: "
                              "5\r\n\r\nmoved");
                return;
            }
            const qint64 from = rangeStart(m_ranges.last());
            const qint64 size = m_body.size();
            // For a body of 1000 bytes asked from 400, the length is 600 and the range reads
            // "bytes 400-999/1000": the last position is inclusive, hence size - 1, while the
            // total stays the full size.
            socket->write("HTTP/1.1 206 Partial Content\r\nContent-Length: "
                          + QByteArray::number(size - from) + "\r\nContent-Range: bytes "
                          + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                          + QByteArray::number(size) + "\r\n\r\n" + m_body.mid(from));
            return;
        }
        if (m_mode == QLatin1String("trickle")) {
            // The asked range, 64 KiB every 5 ms: a transfer that lasts a while.
            const qint64 from = rangeStart(m_ranges.last());
            const qint64 size = m_body.size();
            socket->write("HTTP/1.1 206 Partial Content\r\nContent-Length: "
                          + QByteArray::number(size - from) + "\r\nContent-Range: bytes "
                          + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                          + QByteArray::number(size) + "\r\n\r\n");
            // A child of the socket, so the ticking ends with the connection, even when the client
            // goes away in the middle of the body.
            auto *timer = new QTimer(socket);
            // The position has to survive from one tick to the next after answer() has returned,
            // so the lambda holds it through a shared pointer.
            auto at = std::make_shared<qint64>(from);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer, at] {
                // Stops at the end of the body or as soon as the client has left. The connection
                // is not closed here; the announced length tells the client where the body ends.
                if (*at >= m_body.size() || socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    return;
                }
                // mid() shortens the last piece by itself when fewer than 64 KiB are left, so the
                // bytes sent add up to the announced length.
                socket->write(m_body.mid(*at, 64 * 1024));
                *at += 64 * 1024;
            });
            timer->start(5);
            return;
        }
        if (m_mode == QLatin1String("quiet")) {
            // The whole file announced, a few small pieces sent, then nothing more on
            // a connection that stays open.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size())
                          + "\r\n\r\n");
            // Six pieces of 16 KiB make up the 96 KiB of kQuietBytes. The body has to be larger
            // than that, or the announced length would be met and the transfer would finish.
            for (qint64 at = 0; at < kQuietBytes; at += 16 * 1024)
                socket->write(m_body.mid(at, 16 * 1024));
            return;
        }
        if (m_mode == QLatin1String("cut206")) {
            // The rest of the file as a partial answer with its total and no length,
            // cut half-way.
            const qint64 from = rangeStart(m_ranges.last());
            const qint64 size = m_body.size();
            // With 3 MiB of 8 MiB on disk, 5 MiB are left and 2.5 MiB are sent. As there is no
            // Content-Length, closing the connection looks like a normal end; only the total in
            // Content-Range shows that bytes are missing.
            socket->write(
                "HTTP/1.1 206 Partial Content\r\nConnection: close\r\nContent-Range: bytes "
                + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                + QByteArray::number(size) + "\r\n\r\n" + m_body.mid(from, (size - from) / 2));
            // disconnectFromHost() closes after the pending bytes have been written, so the client
            // receives the half that was meant for it before the cut.
            socket->disconnectFromHost();
            return;
        }
        if (m_mode == QLatin1String("chunkedcut")) {
            // A chunked whole-file answer whose connection closes mid-body; a request
            // sent again gets no answer at all.
            if (m_ranges.size() > 1)
                return;
            // No Content-Length comes with this answer, so the total size is unknown to the
            // client. What marks the body as unfinished is the missing zero-length chunk.
            socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            const qint64 chunk = 64 * 1024;
            for (qint64 at = 0; at < m_body.size() / 2; at += chunk) {
                // Chunk sizes are written in hexadecimal, so 65536 goes out as "10000". An 8 MiB
                // body gives 64 such chunks, 4 MiB, before the cut.
                socket->write(QByteArray::number(chunk, 16) + "\r\n" + m_body.mid(at, chunk)
                              + "\r\n");
            }
            socket->disconnectFromHost();
            return;
        }
        if (m_mode == QLatin1String("nolength")) {
            head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        } else { // "wrongstart": always the whole file as a partial answer
            // The offset asked for is ignored. A client that holds 40 % and appended this answer
            // would get a file that is too long, so it has to compare the start in Content-Range
            // with its own offset.
            head = "HTTP/1.1 206 Partial Content\r\nContent-Length: "
                + QByteArray::number(m_body.size()) + "\r\nContent-Range: bytes 0-"
                + QByteArray::number(m_body.size() - 1) + '/' + QByteArray::number(m_body.size())
                + "\r\n\r\n";
        }
        socket->write(head + m_body);
        // Closing is the only end mark that a body without a length has. The other answer
        // announced its length, so its connection may stay open.
        if (m_mode == QLatin1String("nolength"))
            socket->disconnectFromHost();
    }

    QByteArray m_body;
    QString m_mode;
    // Shared by the server's sockets, which works because an operation sends one request at a time
    // and the buffer is emptied after each complete head.
    QByteArray m_request;
    QByteArray m_target; // of the last request
    QStringList m_ranges;
    // A null configuration means plain HTTP. It is looked at for each incoming connection, so it
    // has to be set before the first client connects.
    QSslConfiguration m_tls;
};

} // namespace

// Most slots follow one pattern: put a known state on disk, run an operation against a server,
// then compare hashes, reports and requests. The servers and the work directory are shared by the
// slots and their rows, so each test prepares its own target file and does not count on an empty
// directory.
class TestDownloadOperation : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    NginxServer m_nginx;
    QTemporaryDir m_work;
    // The file that the servers hand out, read directly from disk as the reference for sizes and
    // hashes.
    QString m_source;
    bool m_hasNginx = false;

    QString target(const QString &name) const { return m_work.filePath(name); }

    // Saves the film first and then an episode that points to it. A QVERIFY that fails in a helper
    // like this one returns from the helper only; the test is marked as failed, but the caller
    // goes on.
    static void makeEpisodeRow(const QString &episodeId)
    {
        JXFilmObject film;
        film.id_film = QStringLiteral("9");
        QVERIFY(JXDatabaseHelper::saveDetailFilm(film));
        EpisodeRow row;
        row.id_episode = episodeId;
        row.id_film = film.id_film;
        QVERIFY(JXDatabaseHelper::saveOneEpisode(row, film));
    }

    // Sets the state on disk before a run. For a source of 1000000 bytes "part" leaves the first
    // 400000, "full" all of them, and "longer" all of them plus 1000 foreign bytes, so a resume
    // would ask past the end. Any other word, such as "none", leaves no file, because the old one
    // is removed first.
    void prepare(const QString &path, const QString &prefix)
    {
        const qint64 total = QFileInfo(m_source).size();
        QFile::remove(path);
        if (prefix == QLatin1String("part"))
            QVERIFY(writePrefix(m_source, path, total * 2 / 5));
        else if (prefix == QLatin1String("full"))
            QVERIFY(writePrefix(m_source, path, total));
        else if (prefix == QLatin1String("longer"))
            QVERIFY(writePrefix(m_source, path, total, QByteArray(1000, 'x')));
    }

    // The progress numbers of a successful run describe the whole file.
    void checkReports(const Run &run, qint64 startBytes)
    {
        const double total = double(QFileInfo(m_source).size());
        // The size callback has to come exactly once per run, whether the download started from
        // nothing, resumed or had to start over.
        QCOMPARE(run.sizeCalls, 1);
        QCOMPARE(run.sizeTotal, total);
        QVERIFY(!run.fractions.isEmpty());
        QCOMPARE(run.fractions.last(), 1.0f);
        // startBytes is the lowest value that the first report may show. Callers pass 0 when the
        // run may have restarted, which makes this check empty but keeps the others.
        QVERIFY(run.received.first() >= double(startBytes));
        // The size callback and the first progress report have to tell the same story: the same
        // count of bytes already held.
        QCOMPARE(run.sizeReceived, run.received.first());
        for (int i = 0; i < run.fractions.size(); ++i)
            QCOMPARE(run.fractions[i], float(run.received[i] / run.totals[i]));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        QVERIFY(m_work.isValid());
        m_source = DemoService::mediaPath() + QStringLiteral("/sample.mp4");
        // The tests stall the server after 200000 or 300000 bytes and use a foreign part of 300000
        // bytes. Those offsets need to fall inside the file, or the faults would never take
        // effect.
        QVERIFY(QFileInfo(m_source).size() > 500000);
        // A missing nginx is remembered and not treated as a failure, so that the cases which need
        // it can skip themselves.
        m_hasNginx = m_nginx.start(DemoService::mediaPath());
        if (!m_hasNginx)
            qWarning("nginx is not installed (scripts/setup): second-server cases skipped");
    }

    // Qt Test calls this before each row, so a fault set by one row does not reach the next. The
    // request count checked in partialAnswerOfAnotherVersionStartsAgain also relies on this fresh
    // start.
    void init() { QVERIFY(m_demo.reset()); }

    // Every server behaviour leaves either the exact file or an exact prefix of it,
    // ends exactly once, and a later clean run completes the file.
    void serverModes_data()
    {
        // An empty fault means a well-behaved server. A timeoutMs of 0 keeps the operation's own
        // timeout; it is set only in the stall rows, where it has to lie clearly below or above
        // the pause.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<qint64>("afterBytes");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("succeeds");

        QTest::newRow("first download") << "" << qint64(0) << 0.0 << 0 << "none" << true;
        QTest::newRow("resume") << "" << qint64(0) << 0.0 << 0 << "part" << true;
        // The part is as long as the file, so the resume asks from the very end and there is
        // nothing left to send. The 416 that follows has to count as success here and not as an
        // error.
        QTest::newRow("already complete (416)") << "" << qint64(0) << 0.0 << 0 << "full" << true;
        QTest::newRow("longer than the file (416)")
            << "" << qint64(0) << 0.0 << 0 << "longer" << true;
        QTest::newRow("ranges ignored") << "norange" << qint64(0) << 0.0 << 0 << "part" << true;
        QTest::newRow("404 with a body") << "http404" << qint64(0) << 0.0 << 0 << "part" << false;
        QTest::newRow("500 with a body") << "http500" << qint64(0) << 0.0 << 0 << "part" << false;
        QTest::newRow("connection cut") << "drop" << qint64(0) << 0.0 << 0 << "part" << false;
        // The pause of 3 s is longer than the 800 ms timeout, so the run has to fail. In the next
        // row 0.3 s stays well under 5000 ms, and the same kind of pause has to be survived.
        QTest::newRow("stall past the timeout")
            << "stall" << qint64(300000) << 3.0 << 800 << "none" << false;
        QTest::newRow("short stall") << "stall" << qint64(200000) << 0.3 << 5000 << "part" << true;
    }
    void serverModes()
    {
        QFETCH(QString, fault);
        QFETCH(qint64, afterBytes);
        QFETCH(double, seconds);
        QFETCH(int, timeoutMs);
        QFETCH(QString, prefix);
        QFETCH(bool, succeeds);

        const QString path = target(QStringLiteral("modes.mp4"));
        prepare(path, prefix);
        // A missing file has size 0 in QFileInfo, so the rows without a prefix need no special
        // case.
        const qint64 before = QFileInfo(path).size();
        const QByteArray beforeBytes = headOf(path, before);
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/media/sample.mp4", fault, 1, seconds, afterBytes));

        Run run;
        QVERIFY(runToEnd(m_demo.url("/media/sample.mp4").toString(), path, run, timeoutMs));
        QCOMPARE(run.success, succeeds);
        if (succeeds) {
            QCOMPARE(sha256Of(path), sha256Of(m_source));
            // Only an undisturbed resume is held to a first report at or above the part's size.
            // With "norange" the whole file comes again and counting restarts from 0, so the lower
            // bound is dropped for the rows with a fault.
            checkReports(run, prefix == QLatin1String("part") && fault.isEmpty() ? before : 0);
        } else {
            QVERIFY(!run.error.isEmpty());
            // A failed run may leave more bytes than before, but each of them has to match the
            // source at the same position, or a later resume would build on wrong data.
            const qint64 after = QFileInfo(path).size();
            QCOMPARE(headOf(path, after), headOf(m_source, after)); // an exact prefix
            // Asking for one byte more than the size reads the whole file, so the comparison
            // covers length and content. A stall is left out because the bytes that came before
            // the pause are rightly kept.
            if (fault != QLatin1String("stall")) // nothing lost, nothing of an error body
                QCOMPARE(headOf(path, after + 1), beforeBytes);
            // Uses the same address without clearing the fault: it was set with a count of 1 and
            // the first run has used it up. The clean run continues from what the failed one left.
            Run again;
            QVERIFY(runToEnd(m_demo.url("/media/sample.mp4").toString(), path, again));
            QVERIFY(again.success);
            QCOMPARE(sha256Of(path), sha256Of(m_source));
        }
    }

    // The same four starting states as against the demo service, so that the handling of ranges
    // and of 416 is not fitted to a single server's way of answering.
    void secondServer_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("first download") << "none";
        QTest::newRow("resume") << "part";
        QTest::newRow("already complete") << "full";
        QTest::newRow("longer than the file") << "longer";
    }
    void secondServer()
    {
        if (!m_hasNginx)
            QSKIP("nginx missing");
        QFETCH(QString, prefix);
        const QString path = target(QStringLiteral("nginx.mp4"));
        prepare(path, prefix);
        Run run;
        QVERIFY(runToEnd(m_nginx.url(QStringLiteral("sample.mp4")), path, run));
        QVERIFY2(run.success, qPrintable(run.error));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
        // Uses the same integer arithmetic as prepare(), so the expected start is exactly the size
        // of the part and not a rounded 40 %.
        checkReports(run, prefix == QLatin1String("part") ? QFileInfo(m_source).size() * 2 / 5 : 0);
    }

    // The worked numbers: 40 % on disk; the first report counts from there.
    void resumeCountsFromTheFilesSize()
    {
        const QString path = target(QStringLiteral("worked.mp4"));
        prepare(path, QStringLiteral("part"));
        const qint64 onDisk = QFileInfo(path).size();
        const double total = double(QFileInfo(m_source).size());
        Run run;
        QVERIFY(runToEnd(m_demo.url("/media/sample.mp4").toString(), path, run));
        // The offset in the request is the size on disk: with 400000 bytes held the header reads
        // "bytes=400000-", and the byte at index 400000 is the first one missing.
        QCOMPARE(m_demo.lastRequest("/media/sample.mp4")
                     .value("headers")
                     .toObject()
                     .value("Range")
                     .toString(),
                 QStringLiteral("bytes=%1-").arg(onDisk));
        // Strictly greater, because the first report comes when new bytes have been added to the
        // part.
        QVERIFY(run.received.first() > double(onDisk));
        // The fraction is of the whole file and not of the remainder. With 400000 of 1000000 held
        // and 50000 received, it is 450000 / 1000000 = 0.45, not 50000 / 600000.
        QCOMPARE(run.fractions.first(), float(run.received.first() / total));
        QCOMPARE(run.totals.first(), total);
    }

    void rawAnswers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("ranges");
        // The ranges column lists the requests expected, in order. A download from nothing still
        // names a range, starting at 0.
        QTest::newRow("no length") << "nolength"
                                   << "none" << QStringList { "bytes=0-" };
        QTest::newRow("partial answer from 0 to a resume")
            << "wrongstart"
            << "part"
            << QStringList { QStringLiteral("bytes=%1-")
                                 .arg(QFileInfo(DemoService::mediaPath() + "/sample.mp4").size() * 2
                                      / 5),
                             "bytes=0-" };
        // The same offset appears twice in the redirect row: once to the first address and once to
        // the new one. A client that dropped the header while following the redirect would show an
        // empty second entry.
        const QString resumeRange
            = QStringLiteral("bytes=%1-")
                  .arg(QFileInfo(DemoService::mediaPath() + "/sample.mp4").size() * 2 / 5);
        QTest::newRow("resume redirected") << "redirect"
                                           << "part" << QStringList { resumeRange, resumeRange };
    }
    void rawAnswers()
    {
        QFETCH(QString, mode);
        QFETCH(QString, prefix);
        QFETCH(QStringList, ranges);
        QFile source(m_source);
        QVERIFY(source.open(QIODevice::ReadOnly));
        RawServer server(source.readAll(), mode);
        // Port 0 lets the system pick a free one; serverPort() gives the choice for the address
        // below.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString path = target(QStringLiteral("raw.mp4"));
        prepare(path, prefix);
        Run run;
        QVERIFY(runToEnd(QStringLiteral("http://127.0.0.1:%1/f.mp4").arg(server.serverPort()), path,
                         run));
        QVERIFY2(run.success, qPrintable(run.error));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
        QCOMPARE(server.ranges(), ranges);
        // The size comes from the bytes on disk when none was announced.
        QCOMPARE(run.sizeCalls, 1);
        QCOMPARE(run.sizeTotal, double(QFileInfo(m_source).size()));
    }

    // An https address is fetched over TLS: a resume through a redirect on a server
    // whose certificate the system trusts completes the file; a certificate it does
    // not trust is refused before anything is asked, and the part on disk stays.
    void httpsOnlyWithATrustedCertificate_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted") << true;
        QTest::newRow("not trusted") << false;
    }
    void httpsOnlyWithATrustedCertificate()
    {
        QFETCH(bool, trusted);
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        // A certificate for the loopback address, made for this run.
        QTemporaryDir keys;
        QVERIFY(keys.isValid());
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1", "-keyout", keys.filePath("key.pem"), "-out",
                        keys.filePath("cert.pem") });
        // waitForFinished() also returns false when the program could not be started, so a machine
        // without the openssl command fails here and not later on a missing file.
        QVERIFY2(openssl.waitForFinished(TestTime::ms(20000)) && openssl.exitCode() == 0,
                 openssl.readAllStandardError().constData());
        const QList<QSslCertificate> certificates
            = QSslCertificate::fromPath(keys.filePath("cert.pem"));
        QCOMPARE(certificates.size(), 1);
        QFile keyFile(keys.filePath("key.pem"));
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        // The key type has to agree with the "ec" key generated above; a mismatch gives a null
        // key, which the next check catches.
        const QSslKey key(&keyFile, QSsl::Ec);
        QVERIFY(!key.isNull());
        // The server's side only. It is a separate copy, so VerifyNone means that the server asks
        // no certificate of the client and leaves the client's own checking untouched.
        QSslConfiguration served = QSslConfiguration::defaultConfiguration();
        served.setLocalCertificate(certificates.first());
        served.setPrivateKey(key);
        served.setPeerVerifyMode(QSslSocket::VerifyNone);

        // The default configuration is process-wide. The guard is set up before the default is
        // changed, so the old one comes back on every way out, including a QVERIFY that returns
        // early.
        const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
        const auto restore
            = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(system); });
        // Trust is given by adding the certificate to the default configuration, so the test
        // relies on the operation's connection starting from that default. In the other row the
        // default stays as it was and the self-signed certificate is unknown.
        if (trusted) {
            QSslConfiguration withOurs = system;
            withOurs.addCaCertificates(certificates);
            QSslConfiguration::setDefaultConfiguration(withOurs);
        }

        QFile source(m_source);
        QVERIFY(source.open(QIODevice::ReadOnly));
        RawServer server(source.readAll(), QStringLiteral("redirect"));
        // Set before listen(), since each connection picks plain or TLS when it comes in.
        server.setTls(served);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString path = target(QStringLiteral("tls.mp4"));
        prepare(path, QStringLiteral("part"));
        const qint64 before = QFileInfo(path).size();
        const QByteArray beforeBytes = headOf(path, before);

        Run run;
        QVERIFY(runToEnd(QStringLiteral("https://127.0.0.1:%1/f.mp4").arg(server.serverPort()),
                         path, run));
        if (trusted) {
            QVERIFY2(run.success, qPrintable(run.error));
            QCOMPARE(sha256Of(path), sha256Of(m_source));
            const QString range = QStringLiteral("bytes=%1-").arg(before);
            QCOMPARE(server.ranges(), QStringList({ range, range }));
        } else {
            QVERIFY(!run.success);
            QVERIFY(!run.error.isEmpty());
            // An empty list proves that no request head was read: the client broke off at the
            // handshake, so not even the address or the range was sent.
            QCOMPARE(server.ranges(), QStringList());
            QCOMPARE(headOf(path, before + 1), beforeBytes);
        }
    }

    // A body that ends short of the expected size fails at once, long before the
    // transfer timeout.
    void cutAnswersFailAtOnce_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("onDisk");
        // 3 << 20 is 3 MiB of the 8 MiB source. The server sends half of the missing 5 MiB, so the
        // file can grow to 5.5 MiB at most.
        QTest::newRow("206 with a total and no length, cut") << "cut206" << qint64(3 << 20);
        QTest::newRow("chunked, cut mid-body") << "chunkedcut" << qint64(0);
    }
    void cutAnswersFailAtOnce()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, onDisk);
        const QString source = target(QStringLiteral("cut-source.bin"));
        QVERIFY(writePatternFile(source, 8 << 20, 11));
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        RawServer server(file.readAll(), mode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString path = target(QStringLiteral("cut.bin"));
        QVERIFY(writePrefix(source, path, onDisk));

        QElapsedTimer clock;
        clock.start();
        Run run;
        // The transfer timeout of 60 s is longer than the 30 s that runToEnd waits, so an
        // operation that noticed the cut only through its timeout would fail this line.
        QVERIFY(runToEnd(QStringLiteral("http://127.0.0.1:%1/f.bin").arg(server.serverPort()), path,
                         run, 60000));
        QVERIFY(!run.success);
        QVERIFY2(clock.elapsed() < TestTime::ms(20000),
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!run.error.isEmpty());
        const qint64 size = QFileInfo(path).size();
        // The file has to have grown, as the bytes that arrived before the cut are kept for a
        // resume, but it must not look complete.
        QVERIFY(size > onDisk && size < (8 << 20));
        QCOMPARE(headOf(path, size), headOf(source, size));
    }

    // Small pieces wait a moment to be written together, never for more that may not
    // come: what a server sent before it went quiet is on disk and in the progress.
    void piecesBeforeASilenceReachTheFile()
    {
        const QString source = target(QStringLiteral("quiet-source.bin"));
        QVERIFY(writePatternFile(source, 4 << 20, 13));
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        RawServer server(file.readAll(), QStringLiteral("quiet"));
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString path = target(QStringLiteral("quiet.bin"));
        QFile::remove(path);

        Run run;
        // Started by hand and not through runToEnd, because this transfer is not supposed to end:
        // the server announced 4 MiB and stops after 96 KiB.
        std::unique_ptr<ZRDownloadOperation> operation(makeOperation(
            QStringLiteral("http://127.0.0.1:%1/f.bin").arg(server.serverPort()), path, run));
        operation->start();
        QVERIFY2(TestTime::waitFor(
                     [&] {
                         return !run.received.isEmpty()
                             && run.received.last() == double(kQuietBytes);
                     },
                     10000),
                 qPrintable(QStringLiteral("%1 bytes on disk").arg(QFileInfo(path).size())));
        // The progress report was seen before this check, so it also shows that bytes are reported
        // only when the file already has them.
        QCOMPARE(QFileInfo(path).size(), kQuietBytes);
        QCOMPARE(headOf(path, kQuietBytes), headOf(source, kQuietBytes));
        // The connection is still open and most of the body is missing, so neither success nor
        // failure may have been reported.
        QCOMPARE(run.ends, 0);
        operation->cancel();
    }

    // A resume names the version its part came from: unchanged, it continues; changed
    // on the server, it starts again from 0 and records the new version.
    void ifRangeKeepsVersionsApart()
    {
        if (!m_hasNginx)
            QSKIP("nginx missing");
        // A server of its own, since this test rewrites the served file and the shared media must
        // stay as they are.
        QTemporaryDir served;
        QVERIFY(served.isValid());
        const QString file = served.filePath(QStringLiteral("v.bin"));
        // A copy of the first version, kept because the parts of the later runs have to be cut
        // from it after the served file has changed.
        const QString first = target(QStringLiteral("v1.bin"));
        QVERIFY(writePatternFile(file, 3 << 20, 1));
        QVERIFY(QFile::copy(file, first));
        NginxServer nginx;
        QVERIFY(nginx.start(served.path()));
        const QString url = nginx.url(QStringLiteral("v.bin"));
        const QString path = target(QStringLiteral("v.part"));

        // Stands for the validator a caller would store between runs. The lambda passes it in
        // before each start and updates it on each report, so all three runs share it.
        QByteArray validator;
        QList<QByteArray> reported;
        const auto withValidator = [&](ZRDownloadOperation &operation) {
            operation.setResumeValidator(validator);
            operation.onValidatorChanged([&](const QByteArray &value) {
                reported << value;
                validator = value;
            });
        };
        QFile::remove(path);
        Run whole;
        QVERIFY(runToEnd(url, path, whole, 0, withValidator));
        QVERIFY(whole.success);
        QCOMPARE(reported.size(), 1);
        QVERIFY(!validator.isEmpty());

        // Puts the target back to the first 1 MiB of version one, which the stored validator still
        // describes.
        QVERIFY(writePrefix(first, path, 1 << 20));
        Run resumed;
        QVERIFY(runToEnd(url, path, resumed, 0, withValidator));
        QVERIFY(resumed.success);
        QCOMPARE(resumed.received.first() > double(1 << 20), true);
        // Still one: a resume that meets the same version does not report its validator again.
        QCOMPARE(reported.size(), 1);
        QCOMPARE(sha256Of(path), sha256Of(file));

        QVERIFY(writePatternFile(file, 3 << 20, 2)); // same size, other bytes
        // nginx builds its ETag from the modification time and the size. The size stays equal here
        // and both writes may fall within one second, so the time is moved an hour ahead to make
        // the validator differ.
        QFile served2(file);
        QVERIFY(served2.open(QIODevice::ReadWrite));
        QVERIFY(served2.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600),
                                    QFileDevice::FileModificationTime));
        served2.close();
        // The old version's part again, now against the new file. Were it continued, the size
        // would be right and only the hash would show the mixture.
        QVERIFY(writePrefix(first, path, 1 << 20));
        Run changed;
        QVERIFY(runToEnd(url, path, changed, 0, withValidator));
        QVERIFY(changed.success);
        QCOMPARE(reported.size(), 2);
        QVERIFY(reported[1] != reported[0]);
        QCOMPARE(sha256Of(path), sha256Of(file));
    }

    // A server that ignores If-Range answers 206 from the offset of whatever version it
    // has: with a validator other than the one sent, or with none, the part on disk is
    // of another version and the download starts again from 0 instead of splicing.
    void partialAnswerOfAnotherVersionStartsAgain_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("expectedValidator");
        // The expected validator is what the owner holds after the run. In the second row the
        // server gives none, so the old value has to be replaced by an empty one and not kept.
        QTest::newRow("new validator, If-Range ignored")
            << "newvalidator" << QByteArray("\"demo-new-version\"");
        QTest::newRow("no validator after one was sent") << "novalidator" << QByteArray();
    }
    void partialAnswerOfAnotherVersionStartsAgain()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, expectedValidator);
        // The new version stays: the whole file comes again with its validator.
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/media/sample.mp4", fault));
        const QString path = target(QStringLiteral("other-version.mp4"));
        // The part on disk: the head of an older version of the file.
        QVERIFY(writePrefix(m_source, path, 0, QByteArray(300000, 'o')));
        QByteArray validator = "\"old-version\"";
        Run run;
        QVERIFY(runToEnd(m_demo.url("/media/sample.mp4").toString(), path, run, 0,
                         [&](ZRDownloadOperation &operation) {
                             operation.setResumeValidator(validator);
                             operation.onValidatorChanged(
                                 [&](const QByteArray &value) { validator = value; });
                         }));
        QVERIFY2(run.success, qPrintable(run.error));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
        // Two requests: the resume whose answer was turned down, and the one from 0. A third would
        // mean that the restart had itself been rejected.
        QCOMPARE(m_demo.lastRequest("/media/sample.mp4").value("count").toInt(), 2);
        QCOMPARE(validator, expectedValidator);
    }

    void failedWriteEndsOnceWithAMessage()
    {
        // On Linux each write to this device fails with "no space left", which gives a write error
        // without having to fill a disk.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        Run run;
        QVERIFY(
            runToEnd(m_demo.url("/media/sample.mp4").toString(), QStringLiteral("/dev/full"), run));
        QVERIFY(!run.success);
        QVERIFY2(run.error.startsWith(QLatin1String("could not write")), qPrintable(run.error));
        // No size is reported either, so an owner does not record a size for a file that never
        // received anything.
        QCOMPARE(run.sizeCalls, 0);
    }

    // One writer per file: a second transfer of a file being written waits a moment,
    // then is refused and leaves the file alone; once the first is stopped, the next
    // one goes on from the part (at once) and the file ends byte-exact.
    void secondWriterOfAFileIsRefused()
    {
        const QString url = m_demo.url("/media/sample.mp4").toString();
        const QString path = target(QStringLiteral("one-writer.mp4"));
        QFile::remove(path);
        // The pause of 30 s keeps the first transfer in the middle of its body, still holding the
        // file, while the second one is tried and refused.
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 1, 30.0, 200000));
        Run first;
        std::unique_ptr<ZRDownloadOperation> writing(makeOperation(url, path, first));
        writing->start();
        // Waits for exactly the 200000 bytes sent before the pause, so that the checks below can
        // tell whether the second transfer changed anything.
        QVERIFY(TestTime::waitFor([&] { return QFileInfo(path).size() == 200000; }, 10000));

        Run second;
        QVERIFY(runToEnd(url, path, second));
        QVERIFY(!second.success);
        QVERIFY2(second.error.startsWith(QLatin1String("another download is writing to")),
                 qPrintable(second.error));
        QCOMPARE(second.sizeCalls, 0);
        QCOMPARE(QFileInfo(path).size(), qint64(200000));
        QCOMPARE(headOf(path, 200000), headOf(m_source, 200000));
        // The refusal concerns the second operation alone; the first one is still running and has
        // reported no end.
        QCOMPARE(first.ends, 0);

        // Gives the file free. The next run continues from the 200000 bytes, and the hash at the
        // end shows that the join is right.
        writing->cancel();
        Run next;
        QVERIFY(runToEnd(url, path, next));
        QVERIFY2(next.success, qPrintable(next.error));
        QCOMPARE(sha256Of(path), sha256Of(m_source));
    }

    void cancelReportsNothingMore()
    {
        const QString path = target(QStringLiteral("cancel.mp4"));
        QFile::remove(path);
        QVERIFY(m_demo.setFault("/media/sample.mp4", "stall", 1, 2.0, 200000));
        Run run;
        std::unique_ptr<ZRDownloadOperation> operation(
            makeOperation(m_demo.url("/media/sample.mp4").toString(), path, run));
        operation->start();
        // Cancels only after a report has come, so the transfer is known to be in its body and the
        // worker may have further reports on the way.
        QVERIFY(TestTime::waitFor([&] { return !run.fractions.isEmpty(); }, 5000));
        operation->cancel();
        // Taken straight after cancel(), before events are handled. Any report delivered from now
        // on would raise the count and fail the comparison below.
        const int reports = int(run.fractions.size());
        settleEvents(); // what the worker posted before the stop arrives and is dropped
        operation.reset(); // waits for the worker thread
        QCOMPARE(run.ends, 0);
        QCOMPARE(int(run.fractions.size()), reports);
        const qint64 size = QFileInfo(path).size();
        QCOMPARE(headOf(path, size), headOf(m_source, size));
    }

    // Reports reach the owner's thread at most about ten times a second, never once
    // per read; the first and the last (the whole file) always arrive.
    void progressIsRateBounded_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("fast (nginx)") << "nginx";
        QTest::newRow("slow (a trickle)") << "trickle";
    }
    void progressIsRateBounded()
    {
        QFETCH(QString, server);
        const bool fast = server == QLatin1String("nginx");
        if (fast && !m_hasNginx)
            QSKIP("nginx missing");
        QTemporaryDir served;
        QVERIFY(served.isValid());
        const QString source = served.filePath(QStringLiteral("rate.bin"));
        // nginx on the same machine is fast, so 96 MiB are needed to make many reads; the trickle
        // is slow by design and 4 MiB suffice.
        const qint64 total = fast ? 96 << 20 : 4 << 20;
        QVERIFY(writePatternFile(source, total, 5));
        NginxServer nginx;
        // Declared before the operation and so destroyed after it: the server outlives the client
        // that talks to it.
        std::unique_ptr<RawServer> raw;
        QString url;
        if (fast) {
            QVERIFY(nginx.start(served.path()));
            url = nginx.url(QStringLiteral("rate.bin"));
        } else {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadOnly));
            raw = std::make_unique<RawServer>(file.readAll(), QStringLiteral("trickle"));
            QVERIFY(raw->listen(QHostAddress::LocalHost, 0));
            url = QStringLiteral("http://127.0.0.1:%1/f.bin").arg(raw->serverPort());
        }
        const QString path = target(QStringLiteral("rate.bin"));
        QFile::remove(path);

        Run run;
        QList<QThread *> threads;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<ZRDownloadOperation> operation(makeOperation(url, path, run));
        // Records the thread of each call. The worker reads on its own thread, but an owner may
        // touch its own objects in the callback only if the call comes on the owner's thread.
        operation->onDownloadProgressChangedWithFileSize(
            [&threads](double, double, double) { threads << QThread::currentThread(); });
        operation->start();
        QVERIFY(TestTime::waitFor([&] { return run.ends > 0; }, 120000));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(run.success, qPrintable(operation->errorString()));
        QCOMPARE(sha256Of(path), sha256Of(source));

        // The bound below allows one report per full interval plus the first and the last. If the
        // interval were 100 ms, a run of 350 ms could have 3 + 2 = 5 reports.
        const int reports = int(run.fractions.size());
        qInfo("%d reports in %lld ms", reports, elapsed);
        // One at the first bytes, then at least an interval apart, and the last.
        QVERIFY2(reports <= elapsed / ZRDownloadOperation::kProgressIntervalMs + 2,
                 qPrintable(QStringLiteral("%1 reports in %2 ms").arg(reports).arg(elapsed)));
        if (!fast) // 4 MiB at 64 KiB per 5 ms take at least 320 ms
            QVERIFY(reports >= 3);
        // The rate limit must not swallow or repeat the single size report.
        QCOMPARE(run.sizeCalls, 1);
        QCOMPARE(run.sizeTotal, double(total));
        QVERIFY(run.received.first() > 0);
        QCOMPARE(run.fractions.last(), 1.0f);
        QCOMPARE(run.received.last(), double(total));
        for (QThread *thread : std::as_const(threads))
            QCOMPARE(thread, QCoreApplication::instance()->thread());
    }

    // A transfer stopped mid-body (cancelled, or its operation deleted) writes
    // nothing once the call returns, so the next one may start at once; after three
    // stops the file is byte-exact and each resume asked for the rest.
    void stopMidBodyThenResume_data()
    {
        QTest::addColumn<bool>("deleteOnly");
        QTest::newRow("cancel") << false;
        QTest::newRow("delete while running") << true;
    }
    void stopMidBodyThenResume()
    {
        QFETCH(bool, deleteOnly);
        const QString source = target(QStringLiteral("stop-source.bin"));
        const qint64 total = 6 << 20;
        QVERIFY(writePatternFile(source, total, 9));
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        RawServer server(file.readAll(), QStringLiteral("trickle"));
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString url = QStringLiteral("http://127.0.0.1:%1/f.bin").arg(server.serverPort());
        const QString path = target(QStringLiteral("stop.bin"));
        QFile::remove(path);

        // Grows with the offset of each stop and is compared with the server's list at the end:
        // four requests, the first from 0 and each later one from where the file was left.
        QStringList asked { QStringLiteral("bytes=0-") };
        qint64 lastStop = 0;
        for (int round = 1; round <= 3; ++round) {
            Run run;
            std::unique_ptr<ZRDownloadOperation> operation(makeOperation(url, path, run));
            // The stop points aim at 1.5, 3 and 4.5 MiB of the 6 MiB. Had round one stopped late,
            // at 3.2 MiB, round two would wait for one byte more than that and not be satisfied by
            // the old bytes.
            operation->start();
            // Stopped inside this round's answer: the server has its request, and the
            // file grew past the last stop (a slow stop may have passed this point).
            const qint64 point = std::max(total * round / 4, lastStop + 1);
            QVERIFY(TestTime::waitFor(
                [&] { return server.ranges().size() >= round && QFileInfo(path).size() >= point; },
                60000));
            // Both ways of stopping carry the same promise, so the checks after this are shared.
            if (deleteOnly)
                operation.reset();
            else
                operation->cancel();
            // Read at once after the call returned; a worker still writing would make the file
            // grow past this value before the second look.
            const qint64 stoppedAt = QFileInfo(path).size();
            const int reports = int(run.fractions.size());
            QCoreApplication::processEvents(); // what the worker sent before the stop
            // Does nothing in the delete row, where the operation is already gone.
            operation.reset(); // waits for the worker thread
            QCOMPARE(QFileInfo(path).size(), stoppedAt);
            QCOMPARE(run.ends, 0);
            QCOMPARE(int(run.fractions.size()), reports);
            QCOMPARE(headOf(path, stoppedAt), headOf(source, stoppedAt));
            asked << QStringLiteral("bytes=%1-").arg(stoppedAt);
            lastStop = stoppedAt;
        }
        Run last;
        QVERIFY(runToEnd(url, path, last));
        QVERIFY2(last.success, qPrintable(last.error));
        QCOMPARE(sha256Of(path), sha256Of(source));
        QCOMPARE(server.ranges(), asked);
    }

    // A child process downloading a large file is killed at five random points and
    // started again each time; the final file is byte-identical.
    // The same with a server whose file changes after the first kill: the part of
    // the old version is dropped, never spliced to the new one.
    void killAndResume_data()
    {
        QTest::addColumn<bool>("changes");
        QTest::newRow("same file") << false;
        QTest::newRow("file changes between runs") << true;
    }
    void killAndResume()
    {
        if (!m_hasNginx)
            QSKIP("nginx missing");
        QFETCH(bool, changes);
        // The environment variable sets the size in MiB for longer or shorter runs; absent, zero
        // or not a number gives the defaults. The row with a changing file starts over once, so it
        // uses a smaller one.
        const qint64 megabytes = qEnvironmentVariableIntValue("VOD_DL_KILL_MB") > 0
            ? qEnvironmentVariableIntValue("VOD_DL_KILL_MB")
            : (changes ? 64 : 200);
        const qint64 total = megabytes << 20;
        QTemporaryDir served;
        QVERIFY(served.isValid());
        const QString big = served.filePath(QStringLiteral("big.bin"));
        QVERIFY(writePatternFile(big, total));
        // The child keeps the validator on the episode's row, as the manager does.
        makeEpisodeRow(QStringLiteral("1"));
        // The row in the database outlasts a test row, so a validator left by the previous one is
        // cleared; otherwise the first child would start with a version of another file.
        QVERIFY(JXDatabaseHelper::setEpisodeResumeValidator(QStringLiteral("1"), {}));
        NginxServer nginx;
        QVERIFY(nginx.start(served.path()));
        const QString path = target(QStringLiteral("big.part"));
        QFile::remove(path);

        // Random points between 5 % and 90 % of the file, so that neither the very start nor the
        // very end is hit. Sorted, they can be reached one after another by a file that keeps
        // growing.
        QList<qint64> points;
        for (int i = 0; i < 5; ++i)
            points << qint64(total * (0.05 + 0.85 * QRandomGenerator::global()->generateDouble()));
        std::sort(points.begin(), points.end());

        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        // One round more than there are points: five that may end in a kill, and a last one that
        // has to run to its end.
        for (int round = 0; round <= points.size(); ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // This variable is what makes the started program act as the downloading child and not
            // as the test; main() looks for it first.
            env.insert(QStringLiteral("VOD_DL_CHILD_URL"), nginx.url(QStringLiteral("big.bin")));
            env.insert(QStringLiteral("VOD_DL_CHILD_PATH"), path);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted(TestTime::ms(5000)));
            if (round < points.size()) {
                const qint64 point = points[round];
                // Also ends when the child has exited, as a fast one may finish before its size is
                // seen here. The kill is then skipped and not counted.
                QVERIFY(TestTime::waitFor(
                    [&] {
                        return child.state() == QProcess::NotRunning
                            || QFileInfo(path).size() >= point;
                    },
                    60000));
                if (child.state() != QProcess::NotRunning) {
                    // The child gets no chance to flush or tidy up, so the next one has to work
                    // with just what is in the file and in the database.
                    child.kill(); // SIGKILL
                    ++kills;
                }
                // The old child has to be gone before the served file is rewritten or the next
                // child opens the same path.
                child.waitForFinished(TestTime::ms(5000));
                // Changed once, after the first kill: same length, other content, and a later
                // modification time so that nginx gives another ETag. The part on disk is now of
                // the old version while the saved validator still names it.
                if (changes && round == 0) {
                    QVERIFY(writePatternFile(big, total, 8));
                    QFile changed(big);
                    QVERIFY(changed.open(QIODevice::ReadWrite));
                    QVERIFY(changed.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600),
                                                QFileDevice::FileModificationTime));
                }
            } else {
                QVERIFY(child.waitForFinished(TestTime::ms(120000)));
                // A crash can leave an exit code that looks harmless, so the normal exit is
                // checked before the code. Code 0 means that the operation reported success.
                QCOMPARE(child.exitStatus(), QProcess::NormalExit);
                QCOMPARE(child.exitCode(), 0);
            }
            const qint64 size = QFileInfo(path).size();
            QVERIFY(size <= total);
        }
        qInfo("kill and resume: %d kills, %lld MB, %lld ms", kills, megabytes, clock.elapsed());
        // Guards the test itself: with too few kills the matching hash would say little about
        // resuming.
        QVERIFY(kills >= 3);
        QCOMPARE(sha256Of(path), sha256Of(big));
    }
};

// The child of killAndResume: the launch reset, then one operation to its end.
static int runChild()
{
    JXDatabaseHelper::updateDownloadStateEpisode();
    // 2 stands for "no end yet", 0 for success and 1 for failure. The value tells below whether
    // the event loop is still needed.
    int code = 2;
    const QString episode = QStringLiteral("1");
    auto *operation = ZRDownloadOperation::downloadingOperationWithURL(
        QUrl(qEnvironmentVariable("VOD_DL_CHILD_URL")), episode,
        qEnvironmentVariable("VOD_DL_CHILD_PATH"), {}, {}, [&code](bool success) {
            code = success ? 0 : 1;
            QCoreApplication::exit(code);
        });
    // Read from the database, the only place besides the file where anything survives from a
    // killed child.
    operation->setResumeValidator(JXDatabaseHelper::episodeResumeValidator(episode));
    // Stored as soon as it is reported and not at the end, since the process may be killed at any
    // later moment and the next child needs to know which version the part belongs to.
    operation->onValidatorChanged([episode](const QByteArray &validator) {
        JXDatabaseHelper::setEpisodeResumeValidator(episode, validator);
    });
    operation->start();
    // If the end came during start(), exit() was called without a running loop and would have no
    // effect on one started later. Entering exec() then would wait for an end that is already
    // past.
    if (code == 2)
        QCoreApplication::exec();
    delete operation;
    return code;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Checked before the test object is made: a child that went on to the tests would start
    // servers and further children instead of downloading.
    if (qEnvironmentVariableIsSet("VOD_DL_CHILD_URL"))
        return runChild();
    TestDownloadOperation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_download_operation.moc"
