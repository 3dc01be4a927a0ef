// The demo service against plain HTTP: the signed envelope, its answers, the
// fault switches, media ranges, the hosted backend and the OAuth stand-in.
#include "support/DemoService.h"
#include "support/OAuthBrowser.h"
#include "support/TestUtil.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/model/JsonValue.h"
#include "support/TestTime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSet>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Form = QList<QPair<QString, QString>>;

// A snapshot of one finished reply. wait() copies everything out of the QNetworkReply before
// scheduling its deletion, so an Answer can be kept and compared after the reply is gone. A status
// of 0 means that no HTTP status line was received.
struct Answer
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    qint64 elapsedMs = 0;
    // A body that is not JSON, or whose top level is an array, gives an empty object here. Callers
    // therefore read "code" with toInt(-1): a missing code comes out as -1 and cannot pass for the
    // success value 0.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    // Failed in transit: an error, or (as Qt may report a close before the announced
    // length) a body shorter than its length.
    bool failed() const
    {
        // Names were lower-cased by wait(), so lookups must use lower case too. With an announced
        // length of 5000 and 4096 bytes received, the answer counts as failed even if Qt reported
        // no error; without the header the error alone decides.
        const auto length = headers.constFind("content-length");
        return error != QNetworkReply::NoError
            || (length != headers.constEnd() && body.size() < length->toLongLong());
    }
};

// Chooses what sendSigned() does about the hash field: sign with the configured pass phrase, sign
// with another phrase, or leave the field out altogether.
enum class Signing { Good, Wrong, Missing };

// md5(pass phrase + values ordered by lower-cased key, then key), computed independently of the
// service.
QString signatureOf(const Form &form, const QString &passPhrase)
{
    // The hash field is skipped because a signature cannot cover itself. The same function thus
    // gives the same result for a form before and after its hash was appended.
    Form sorted;
    for (const auto &field : form) {
        if (field.first != QLatin1String("hash"))
            sorted << field;
    }
    // The comparison is on UTF-8 bytes, not on locale order. "a" goes before "B" because the
    // lower-cased keys decide, although the byte of "B" is the smaller one. Keys that differ just
    // in case fall back to their original bytes, and fields with identical keys keep their order
    // in the form.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        const QByteArray la = a.first.toLower().toUtf8();
        const QByteArray lb = b.first.toLower().toUtf8();
        return la != lb ? la < lb : a.first.toUtf8() < b.first.toUtf8();
    });
    // Values are joined without keys or separators. For the pass phrase P and the fields b=2 and
    // a=1, the hashed text is "P12".
    QByteArray text = passPhrase.toUtf8();
    for (const auto &field : sorted)
        text += field.second.toUtf8();
    // toHex() writes lower-case digits, so the result is 32 characters long.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

// Names and values are both percent-encoded, so an '&', '=' or '+' inside a value cannot be taken
// for a separator or a space: "a+b" travels as "a%2Bb". The signature is made over the plain
// values, so the service has to decode before it checks.
QByteArray encodeForm(const Form &form)
{
    QByteArrayList parts;
    for (const auto &field : form)
        parts << QUrl::toPercentEncoding(field.first) + '=' + QUrl::toPercentEncoding(field.second);
    return parts.join('&');
}

// The fields callSigned() puts in front of its own. There is no hash among them: sendSigned() adds
// it last, when the form is complete, because a field added after signing would not be covered.
Form defaultForm()
{
    return { { QStringLiteral("device_id"),
               QStringLiteral("6F1B7E2C-0D4A-4F7B-9C51-2B8D7A3E9F10") },
             { QStringLiteral("device_os"), QStringLiteral("ios") },
             { QStringLiteral("time"), QStringLiteral("20") },
             { QStringLiteral("client_ip"), QStringLiteral("can.not.get.ip") },
             { QStringLiteral("device_type"), QStringLiteral("iphone") } };
}

// The accepted form of the client header: client id, platform, version and build, joined by
// dashes. The rows of envelope_data() change these parts one at a time.
QString goodClientHeader()
{
    return AppConfig::clientId() + QStringLiteral("-ios-1.0-89");
}

// Reads the file straight from the media folder, as the reference for what the service sends. A
// file that cannot be opened gives an empty array, so a caller that depends on the contents should
// check for that first, as mediaRanges() does.
QByteArray fileBytes(const QString &relative)
{
    QFile file(DemoService::mediaPath() + QLatin1Char('/') + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One service process and one network manager serve all the tests. initTestCase() starts them,
// init() resets the service before each test function and each data row, and cleanupTestCase()
// takes them down. A test may therefore leave faults, comments or stored rows behind, but it must
// not count on anything an earlier one set up.
class tst_DemoService : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    // Created after the service has started and destroyed before it stops, so it is null outside
    // that span. The replies belong to it until wait() disposes of them.
    std::unique_ptr<QNetworkAccessManager> m_network;

    // Takes over the reply: it is scheduled for deletion here, so the caller must not touch the
    // pointer afterwards. On a timeout the reply is aborted, which finishes it with an error, and
    // the test sees a failed Answer instead of hanging.
    Answer wait(QNetworkReply *reply, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        if (!waitFor([reply] { return reply->isFinished(); }, timeoutMs))
            reply->abort();
        Answer answer;
        // Measured from the call of wait(), not from the moment the request was sent. For a
        // request sent earlier, the time in between is missing; stallDoesNotBlockOthers() makes up
        // for that.
        answer.elapsedMs = clock.elapsed();
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.body = reply->readAll();
        // Lower-casing the names lets tests look headers up however the service spells them.
        // Should a name come twice, the later value replaces the earlier one.
        for (const auto &[name, value] : reply->rawHeaderPairs())
            answer.headers.insert(name.toLower(), value);
        reply->deleteLater();
        return answer;
    }

    // Posts a form the way the client does and returns at once, without waiting. The reply must be
    // handed to wait(), which reads and frees it. The form is taken by value, so the hash appended
    // here does not reach the caller's copy.
    QNetworkReply *sendSigned(const QString &path, Form form, Signing signing = Signing::Good,
                              const QString &clientHeader = goodClientHeader(),
                              const QString &token = QStringLiteral("user_token"))
    {
        // Signing::Missing matches neither branch, so the form goes out without a hash field.
        if (signing == Signing::Good)
            form << qMakePair(QStringLiteral("hash"), signatureOf(form, AppConfig::passPhrase()));
        else if (signing == Signing::Wrong)
            form << qMakePair(QStringLiteral("hash"),
                              signatureOf(form, QStringLiteral("not the pass phrase")));
        // The token, language and build travel in the URL. They are no part of the form, so the
        // signature does not cover them, and a test can change the token without signing
        // differently.
        QNetworkRequest request(m_demo.url(path + QStringLiteral("?access_token=") + token
                                           + QStringLiteral("&lang=vi&build=89")));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        // An empty client header means that none is sent, which differs from sending an empty one.
        // The "no client header" row relies on this.
        if (!clientHeader.isEmpty())
            request.setRawHeader("X-Application-Client", clientHeader.toUtf8());
        return m_network->post(request, encodeForm(form));
    }

    // The usual way to make a good call: the default fields, then the extra ones, signed together.
    // Tests that need a wrong signature, another client header or an unfinished reply use
    // sendSigned() directly.
    Answer callSigned(const QString &path, const Form &extra = {},
                      const QString &token = QStringLiteral("user_token"))
    {
        return wait(
            sendSigned(path, defaultForm() + extra, Signing::Good, goodClientHeader(), token));
    }

    // A plain GET with neither signature nor client header. Media, the OAuth-free control paths
    // and the hosted backend are reached this way; the hosted tests pass their keys in as headers.
    Answer get(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(m_demo.url(path));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        return wait(m_network->get(request));
    }

    // Posts JSON with the two keys of the hosted backend instead of a signature. The timeout is a
    // parameter because sending a very large body can take longer than the default 20 seconds.
    Answer postHosted(const QString &path, const QByteArray &json, int timeoutMs = 20000)
    {
        QNetworkRequest request(m_demo.url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Parse-Application-Id", AppConfig::hostedApplicationId().toUtf8());
        request.setRawHeader("X-Parse-REST-API-Key", AppConfig::hostedRestKey().toUtf8());
        return wait(m_network->post(request, json), timeoutMs);
    }

    // The first lines of the answer to a request line sent as is (no client-side path cleaning).
    QByteArray rawGet(const QByteArray &target)
    {
        // When the connection cannot be made, the empty result makes the callers' check for a
        // status line fail.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_demo.port()));
        if (!socket.waitForConnected(TestTime::ms(5000)))
            return {};
        // "Connection: close" asks the service to hang up after the answer. That ends the read
        // loop below as soon as everything has arrived; on a connection kept open, the last
        // waitForReadyRead() would sit out its whole timeout.
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(TestTime::ms(5000)))
            answer += socket.readAll();
        return answer;
    }

private Q_SLOTS:
    // If this check fails, Qt Test runs none of the test functions, so they need not check again
    // that the service is up. The proxy is switched off so that loopback requests go straight to
    // the service whatever proxy the machine has set.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        m_network = std::make_unique<QNetworkAccessManager>();
        m_network->setProxy(QNetworkProxy::NoProxy);
    }

    // Qt Test calls this before each test function and, for tests with data, before each row.
    // Counts such as the one row expected by nestingIsLimited() hold because of it.
    void init() { QVERIFY(m_demo.reset()); }

    // A film made to hold many comments pages through all of them once, newest
    // first, each page looked up after the last one; a reset brings the seed back.
    // Made to give its newest comment many replies and to ignore the asked limit,
    // it does both.
    void manyCommentsOnOneFilm()
    {
        // Both the page requests and the control calls below name this film, and total() asks for
        // its count with a limit of 10. The limit affects the page, not the total the service
        // reports.
        const QString film = QStringLiteral("1001");
        const Form first { { "movie_id", film }, { "limit", "10" } };
        auto total = [this, &first] {
            return callSigned("/comment/getComments", first)
                .object()
                .value("data")
                .toObject()
                .value("total")
                .toInt();
        };
        // Taken before the film is changed, so that the last line of the test can tell whether the
        // reset restored the seeded count.
        const int seeded = total();
        QVERIFY(m_demo.setComments(1001, 2345));
        QStringList seen;
        qint64 newest = std::numeric_limits<qint64>::max();
        QString last;
        // With 2345 comments and pages of 100, 23 full pages are followed by one of 45, so the
        // loop ends in its 24th round. The bound of 300 keeps the test finite if the service kept
        // sending full pages.
        for (int page = 0; page < 300; ++page) {
            Form form { { "movie_id", film }, { "limit", "100" } };
            // The first request carries no lastCmtId and so starts at the newest comment. Each
            // later one names the last id received, and the service continues after it.
            if (!last.isEmpty())
                form << qMakePair(QStringLiteral("lastCmtId"), last);
            const QJsonObject data
                = callSigned("/comment/getComments", form).object()["data"].toObject();
            QCOMPARE(data["total"].toInt(), 2345);
            const QJsonArray fresh = data["new"].toArray();
            for (const QJsonValue item : fresh) {
                const qint64 at = item["published_time"].toInteger();
                // Equal times are allowed, as several comments may share one; a time later than
                // its predecessor's is not. The variable lives outside the page loop, so the order
                // is checked across page borders too.
                QVERIFY(at <= newest);
                newest = at;
                seen << JsonValue::textForm(item["id"]);
            }
            // A short page is the last one. Leaving here also keeps seen.last() from being reached
            // when the very first page is empty.
            if (fresh.size() < 100)
                break;
            last = seen.last();
        }
        // The two sizes together show that the paging is complete: the list's size finds comments
        // left out, and the set's size finds ones delivered twice.
        QCOMPARE(seen.size(), 2345);
        QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), 2345);

        // Sets 60 comments, 300 replies on the newest and a page size of 45. The request still
        // asks for a limit of 10, so getting 45 back shows that the asked limit is ignored.
        QVERIFY(m_demo.setComments(1001, 60, 300, 45));
        const QJsonArray page = callSigned("/comment/getComments", first)
                                    .object()
                                    .value("data")
                                    .toObject()
                                    .value("new")
                                    .toArray();
        QCOMPARE(page.size(), 45);
        QCOMPARE(page.first()["total_reply"].toInt(), 300);
        // The replies are looked up by the id of the first comment on the page, which is the
        // newest. Here "data" is the array of replies itself, not an object around it.
        const QJsonArray replies
            = callSigned("/comment/get_detail",
                         { { "commentId", JsonValue::textForm(page.first()["id"]) } })
                  .object()
                  .value("data")
                  .toArray();
        QCOMPARE(replies.size(), 300);

        // Each body breaks one rule: no count, a film that is not there, a negative count, a
        // negative number of replies, and a page size that is not a number. All must be turned
        // down with 400.
        for (const QByteArray &bad :
             { QByteArray(R"({"film": 1001})"), QByteArray(R"({"film": 42, "count": 5})"),
               QByteArray(R"({"film": 1001, "count": -1})"),
               QByteArray(R"({"film": 1001, "count": 5, "replies": -1})"),
               QByteArray(R"({"film": 1001, "count": 5, "page": "all"})") }) {
            QNetworkRequest request(m_demo.url("/__demo/comments"));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            QCOMPARE(wait(m_network->post(request, bad)).status, 400);
        }
        QVERIFY(m_demo.reset());
        QCOMPARE(total(), seeded);
    }

    void cleanupTestCase()
    {
        // The manager goes first, so that none of its connections or replies outlive the service
        // they talk to.
        m_network.reset();
        m_demo.stop();
        QVERIFY(!m_demo.isRunning());
    }

    // Starting the demo service also points the program's configuration at it. The other tests
    // depend on this, because they take the client id, the pass phrase and the hosted keys from
    // AppConfig.
    void pointsTheClientAtTheService()
    {
        QCOMPARE(AppConfig::serviceOrigin(), m_demo.origin());
        QCOMPARE(AppConfig::hostedOrigin(), m_demo.origin() + QStringLiteral("/parse"));
        QCOMPARE(AppConfig::value(QStringLiteral("service/public_web")).toString(),
                 m_demo.origin() + QStringLiteral("/web"));
        // The data folder must be the demo's own home, so that whatever the code under test stores
        // lands there. Both paths are cleaned first, so a trailing slash makes no difference.
        QCOMPARE(QDir::cleanPath(DataRoot::path()), QDir::cleanPath(m_demo.homePath()));
        QVERIFY(!AppConfig::passPhrase().isEmpty());
    }

    // Each row gives one request and the refusal or success it should meet. Apart from the unknown
    // path, a refused envelope still comes with HTTP status 200 and is recognised by code 3 in the
    // body.
    void envelope_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Signing>("signing");
        QTest::addColumn<QString>("clientHeader"); // "@" stands for the configured client id
        QTest::addColumn<QString>("note"); // an extra field, to check decoding
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("code");

        const QString discover = QStringLiteral("/content/discover");
        const QString good = QStringLiteral("@-ios-1.0-89");
        QTest::newRow("signed") << discover << Signing::Good << good << QString() << 200 << 0;
        // The value contains '+', '&', '=', '%' and letters outside ASCII. The hash is made over
        // the plain text, so code 0 is possible only if the service decodes the field to exactly
        // these characters.
        QTest::newRow("signed, Vietnamese and reserved characters")
            << discover << Signing::Good << good << QStringLiteral("Phim hay quá + ữ &= 100% a+b")
            << 200 << 0;
        QTest::newRow("other version and build")
            << discover << Signing::Good << QStringLiteral("@-ios-2.13-1204") << QString() << 200
            << 0;
        QTest::newRow("wrong hash") << discover << Signing::Wrong << good << QString() << 200 << 3;
        QTest::newRow("no hash") << discover << Signing::Missing << good << QString() << 200 << 3;
        QTest::newRow("no client header")
            << discover << Signing::Good << QString() << QString() << 200 << 3;
        QTest::newRow("another client id")
            << discover << Signing::Good << QStringLiteral("000000000000000000000000-ios-1.0-89")
            << QString() << 200 << 3;
        QTest::newRow("no build") << discover << Signing::Good << QStringLiteral("@-ios-1.0-")
                                  << QString() << 200 << 3;
        QTest::newRow("build not digits")
            << discover << Signing::Good << QStringLiteral("@-ios-1.0-8x") << QString() << 200 << 3;
        // The header is made of parts joined by dashes, so a version written "1-0" yields one part
        // too many.
        QTest::newRow("dash in version")
            << discover << Signing::Good << QStringLiteral("@-ios-1-0-89") << QString() << 200 << 3;
        QTest::newRow("other platform")
            << discover << Signing::Good << QStringLiteral("@-android-1.0-89") << QString() << 200
            << 3;
        QTest::newRow("unknown path") << QStringLiteral("/content/no_such_call") << Signing::Good
                                      << good << QString() << 404 << 404;
    }

    void envelope()
    {
        QFETCH(QString, path);
        QFETCH(Signing, signing);
        QFETCH(QString, clientHeader);
        QFETCH(QString, note);
        QFETCH(int, httpStatus);
        QFETCH(int, code);

        Form form = defaultForm();
        if (!note.isEmpty())
            form.prepend({ QStringLiteral("note"), note }); // out of order on purpose
        // Puts the configured id in place of "@". The row with another client id has no "@" and
        // goes out unchanged, and an empty header stays empty and is left out.
        clientHeader.replace(QLatin1Char('@'), AppConfig::clientId());
        const Answer answer = wait(sendSigned(path, form, signing, clientHeader));
        QCOMPARE(answer.status, httpStatus);
        const QJsonObject body = answer.object();
        QCOMPARE(body.value(QStringLiteral("code")).toInt(-1), code);
        // The data is checked as an array because the rows that expect code 0 all call the
        // discover path.
        if (code == 0)
            QVERIFY(body.value(QStringLiteral("data")).isArray());
        if (code == 3)
            QVERIFY(!body.value(QStringLiteral("message")).toString().isEmpty());

        // The service's own record of the request tells which check refused it, which the shared
        // code 3 in the answer does not.
        const QJsonObject seen = m_demo.lastRequest(path);
        QCOMPARE(seen.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        QCOMPARE(seen.value(QStringLiteral("hash_ok")).toBool(), signing == Signing::Good);
        // The header is expected to be bad just where a well-signed request gets code 3. "No
        // build" is signed well and refused, so false is expected; "wrong hash" is refused for its
        // signature, so its header must still be reported as good. The unknown path has code 404
        // and a good header.
        QCOMPARE(seen.value(QStringLiteral("client_header_ok")).toBool(),
                 !(signing == Signing::Good && code == 3));
        QCOMPARE(seen.value(QStringLiteral("query"))
                     .toObject()
                     .value(QStringLiteral("access_token"))
                     .toString(),
                 QStringLiteral("user_token"));
        // The note must come back character for character, which checks the decoding apart from
        // the signature.
        if (!note.isEmpty())
            QCOMPARE(seen.value(QStringLiteral("form"))
                         .toObject()
                         .value(QStringLiteral("note"))
                         .toString(),
                     note);
    }

    // The first three rows are the seeded accounts, whose tokens contain the name and the user id.
    // Failed logins expect user id 0 and an empty token, which login() does not compare.
    void login_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("token");

        QTest::newRow("demo") << "demo"
                              << "demo123" << 0 << 101 << "tok-demo-101";
        QTest::newRow("lan") << "lan"
                             << "lan123" << 0 << 102 << "tok-lan-102";
        QTest::newRow("minh") << "minh"
                              << "minh123" << 0 << 103 << "tok-minh-103";
        QTest::newRow("wrong password") << "demo"
                                        << "demo12" << 3 << 0 << "";
        QTest::newRow("unknown user") << "nobody"
                                      << "demo123" << 3 << 0 << "";
        QTest::newRow("empty") << ""
                               << "" << 3 << 0 << "";
    }

    void login()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(int, code);
        QFETCH(int, userId);
        QFETCH(QString, token);

        const Answer answer = callSigned(
            QStringLiteral("/account/login"),
            { { QStringLiteral("username"), username }, { QStringLiteral("password"), password } });
        const QJsonObject body = answer.object();
        QCOMPARE(body.value(QStringLiteral("code")).toInt(-1), code);
        // A wrong password, an unknown user and empty fields must all give this same text, so the
        // answer does not tell which part was wrong.
        if (code != 0) {
            QCOMPARE(body.value(QStringLiteral("message")).toString(),
                     QStringLiteral("Wrong user name or password"));
            return;
        }
        const QJsonObject user = body.value(QStringLiteral("data")).toObject();
        QCOMPARE(user.value(QStringLiteral("userId")).toInt(), userId);
        QCOMPARE(user.value(QStringLiteral("username")).toString(), username);
        QCOMPARE(user.value(QStringLiteral("access_token")).toString(), token);
        // The picture has to come from the demo's own media, so that showing a logged-in user
        // needs no other host.
        QVERIFY(user.value(QStringLiteral("avatar"))
                    .toString()
                    .startsWith(m_demo.origin() + QStringLiteral("/media/")));
    }

    // The expected type may be empty for a film that exists: the TV show is marked by its
    // "tv_show" flag instead. "1001abc" begins with a valid id and must still be refused rather
    // than read as 1001.
    void detail_data()
    {
        QTest::addColumn<QString>("movieId");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("seasons");

        QTest::newRow("movie") << "1001" << 0 << "movie" << 1;
        QTest::newRow("series with four seasons") << "1006" << 0 << "series" << 4;
        QTest::newRow("TV show") << "1009" << 0 << "" << 1;
        QTest::newRow("unknown film") << "999999" << 3 << "" << 0;
        QTest::newRow("not a number") << "1001abc" << 3 << "" << 0;
        QTest::newRow("no id") << "" << 3 << "" << 0;
    }

    void detail()
    {
        QFETCH(QString, movieId);
        QFETCH(int, code);
        QFETCH(QString, type);
        QFETCH(int, seasons);

        Form extra;
        // For the "no id" row the field is left out altogether rather than sent empty.
        if (!movieId.isEmpty())
            extra << qMakePair(QStringLiteral("movie_id"), movieId);
        const QJsonObject body = callSigned(QStringLiteral("/content/detail"), extra).object();
        QCOMPARE(body.value(QStringLiteral("code")).toInt(-1), code);
        if (code != 0) {
            QCOMPARE(body.value(QStringLiteral("message")).toString(),
                     QStringLiteral("Film not found"));
            return;
        }
        const QJsonObject film = body.value(QStringLiteral("data")).toObject();
        QCOMPARE(QString::number(film.value(QStringLiteral("id")).toInteger()), movieId);
        QCOMPARE(film.value(QStringLiteral("type")).toString(), type);
        QCOMPARE(film.value(QStringLiteral("tv_show")).toBool(), movieId == QLatin1String("1009"));
        const QJsonArray episodes = film.value(QStringLiteral("episodes")).toArray();
        QCOMPARE(episodes.size(), seasons);
        int total = 0;
        // Each season must hold between 1 and 30 episodes, and their sum must equal the film's
        // "total_episode". For the series with four seasons, that is the sum over four lists.
        for (const QJsonValue &season : episodes) {
            const QJsonArray contents
                = season.toObject().value(QStringLiteral("contents")).toArray();
            QVERIFY(!contents.isEmpty() && contents.size() <= 30);
            total += contents.size();
        }
        QCOMPARE(film.value(QStringLiteral("total_episode")).toInt(), total);
        QVERIFY(film.value(QStringLiteral("poster")).toObject().contains(QStringLiteral("320")));
        QVERIFY(!film.value(QStringLiteral("genre")).toArray().isEmpty());
        QVERIFY(!film.value(QStringLiteral("suggestion")).toArray().isEmpty());
    }

    // Rows of the home answer in both shapes, and the same data on every call.
    void discoverAndBanners()
    {
        const QJsonArray rows = callSigned(QStringLiteral("/content/discover"))
                                    .object()
                                    .value(QStringLiteral("data"))
                                    .toArray();
        QVERIFY(rows.size() >= 6);
        int pictureRows = 0;
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const QJsonArray contents = row.value(QStringLiteral("contents")).toArray();
            QVERIFY(!contents.isEmpty());
            // Rows of style 2 list their pictures directly, each with a "cover". In the other
            // rows, "contents" holds groups, and the films with their posters lie one level
            // deeper.
            if (row.value(QStringLiteral("style")).toInt() == 2) {
                ++pictureRows;
                QVERIFY(contents.first().toObject().value(QStringLiteral("cover")).isString());
            } else {
                const QJsonArray films
                    = contents.first().toObject().value(QStringLiteral("contents")).toArray();
                QVERIFY(!films.isEmpty());
                QVERIFY(films.first().toObject().contains(QStringLiteral("poster")));
            }
        }
        QVERIFY(pictureRows >= 1);
        // Compares the whole answer with the first one, so a different order of rows or films
        // between calls would fail here.
        QCOMPARE(callSigned(QStringLiteral("/content/discover"))
                     .object()
                     .value(QStringLiteral("data"))
                     .toArray(),
                 rows);

        // These three fields together name the place on the page whose banners are wanted.
        const Form header = { { QStringLiteral("page"), QStringLiteral("discover") },
                              { QStringLiteral("section"), QStringLiteral("header") },
                              { QStringLiteral("type"), QStringLiteral("banner") } };
        const QJsonArray banners = callSigned(QStringLiteral("/content/advertise"), header)
                                       .object()
                                       .value(QStringLiteral("data"))
                                       .toArray();
        QCOMPARE(banners.size(), 5);
        for (const QJsonValue &value : banners) {
            const QJsonObject banner = value.toObject();
            const QString schema = banner.value(QStringLiteral("schema")).toString();
            // Each banner has to lead somewhere: to a film, to a category or, failing both, to a
            // web address.
            QVERIFY(schema.startsWith(QLatin1String("movie://"))
                    || schema.startsWith(QLatin1String("category://"))
                    || !banner.value(QStringLiteral("url")).toString().isEmpty());
            QVERIFY(banner.value(QStringLiteral("image")).toString().startsWith(m_demo.origin()));
        }
    }

    // The code column is handed to the service and matters for the mode "code", which answers with
    // the number it was given. The networkError column is true for http500 because Qt reports such
    // a status as an error, though the body still arrives.
    void jsonFaults_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body"); // compared as JSON when it is JSON
        QTest::addColumn<bool>("networkError");

        QTest::newRow("http500") << "http500" << 0 << 500 << QByteArray("internal error") << true;
        QTest::newRow("notjson") << "notjson" << 0 << 200 << QByteArray("<html>oops</html>")
                                 << false;
        QTest::newRow("codenull") << "codenull" << 0 << 200
                                  << QByteArray(R"({"code":null,"message":"forced"})") << false;
        QTest::newRow("nocode_statusfalse")
            << "nocode_statusfalse" << 0 << 200 << QByteArray(R"({"status":false})") << false;
        QTest::newRow("nocode_statustrue") << "nocode_statustrue" << 0 << 200
                                           << QByteArray(R"({"status":true,"data":{}})") << false;
        QTest::newRow("statusnull")
            << "statusnull" << 0 << 200 << QByteArray(R"({"status":null})") << false;
        QTest::newRow("array") << "array" << 0 << 200 << QByteArray("[1,2]") << false;
        QTest::newRow("empty") << "empty" << 0 << 200 << QByteArray() << false;
        QTest::newRow("code 99") << "code" << 99 << 200
                                 << QByteArray(R"({"code":99,"message":"forced"})") << false;
        QTest::newRow("drop") << "drop" << 0 << 0 << QByteArray() << true;
    }

    // Each fault hits one request (count 1); the next one is answered normally.
    void jsonFaults()
    {
        QFETCH(QString, mode);
        QFETCH(int, code);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(bool, networkError);

        const QString path = QStringLiteral("/content/discover");
        // The last argument is the forced code, 99 in one row and 0 in the others. The number of
        // calls the fault lasts comes from oneCall(), which is given the mode.
        QVERIFY(m_demo.setFault(path, mode, DemoService::oneCall(mode), 0, 0, code));
        const Answer faulty = callSigned(path);
        QCOMPARE(faulty.failed(), networkError);
        // A dropped connection leaves no status or body worth comparing. The reset clears the
        // fault before the normal call at the end of the test.
        if (mode == QLatin1String("drop")) {
            QVERIFY(m_demo.reset());
        } else {
            QCOMPARE(faulty.status, httpStatus);
            // The expected document is null when the row's body is not JSON, as with "internal
            // error" or an empty body, and then the bytes are compared. JSON bodies are compared
            // as documents, so spacing and the order of keys do not matter.
            const QJsonDocument expected = QJsonDocument::fromJson(body);
            if (expected.isNull())
                QCOMPARE(faulty.body, body);
            else
                QCOMPARE(QJsonDocument::fromJson(faulty.body), expected);
        }
        // Announcing HTML goes with the HTML body. The empty answer below, by contrast, still
        // claims to be JSON, so a client cannot rely on the content type to notice it.
        if (mode == QLatin1String("notjson"))
            QCOMPARE(faulty.headers.value("content-type"), QByteArray("text/html"));
        if (mode == QLatin1String("empty"))
            QCOMPARE(faulty.headers.value("content-type"), QByteArray("application/json"));

        // Shows that the fault is over and that the service goes on answering with code 0 on the
        // same path.
        const Answer next = callSigned(path);
        QCOMPARE(next.status, 200);
        QCOMPARE(next.object().value(QStringLiteral("code")).toInt(-1), 0);
    }

    // A stalled call answers late and normally, and does not hold up other calls.
    void stallDoesNotBlockOthers()
    {
        QVERIFY(
            m_demo.setFault(QStringLiteral("/content/discover"), QStringLiteral("stall"), 1, 1.0));
        // Sent without waiting, so that the second call runs while this one is held back. The
        // fault is set on the discover path alone, so the detail call cannot use it up, whichever
        // request arrives first.
        QNetworkReply *stalled = sendSigned(QStringLiteral("/content/discover"), defaultForm());
        const Answer other = callSigned(QStringLiteral("/content/detail"),
                                        { { QStringLiteral("movie_id"), QStringLiteral("1001") } });
        QCOMPARE(other.object().value(QStringLiteral("code")).toInt(-1), 0);
        // This must be checked before wait(stalled): it shows that the other call was answered
        // while the first was still pending.
        QVERIFY(!stalled->isFinished());
        const Answer late = wait(stalled);
        // The clock for the late answer starts after the other call is done, so the two times are
        // added. If the other call took 30 ms and the rest of the stall 980 ms, the sum is 1010
        // ms. The limit of 900 leaves some slack below the one second that was set.
        QVERIFY2(late.elapsedMs + other.elapsedMs >= 900,
                 qPrintable(QString::number(late.elapsedMs)));
        QCOMPARE(late.object().value(QStringLiteral("code")).toInt(-1), 0);
    }

    // The rows cover the forms a range may take, and the content type expected for each kind of
    // file. The end of a range is inclusive: "bytes=0-99" asks for 100 bytes.
    void mediaRanges_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<qint64>("first"); // negative: counted from the end
        QTest::addColumn<qint64>("last"); // -1: the last byte
        QTest::addColumn<QByteArray>("type");

        const QByteArray mp4("video/mp4");
        QTest::newRow("whole file")
            << "sample.mp4" << QByteArray() << 200 << qint64(0) << qint64(-1) << mp4;
        QTest::newRow("first bytes")
            << "sample.mp4" << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(99) << mp4;
        QTest::newRow("middle") << "sample.mp4" << QByteArray("bytes=100-199") << 206 << qint64(100)
                                << qint64(199) << mp4;
        QTest::newRow("open end") << "sample.mp4" << QByteArray("bytes=1000-") << 206
                                  << qint64(1000) << qint64(-1) << mp4;
        QTest::newRow("suffix") << "sample.mp4" << QByteArray("bytes=-500") << 206 << qint64(-500)
                                << qint64(-1) << mp4;
        // An end beyond the file is cut back to the last byte and still answered with 206. Only
        // the start decides whether a range lies outside the file.
        QTest::newRow("end past the file") << "sample.mp4" << QByteArray("bytes=10-999999999")
                                           << 206 << qint64(10) << qint64(-1) << mp4;
        QTest::newRow("playlist") << "hls/index.m3u8" << QByteArray() << 200 << qint64(0)
                                  << qint64(-1) << QByteArray("application/vnd.apple.mpegurl");
        QTest::newRow("segment part") << "hls/segment-001.ts" << QByteArray("bytes=188-375") << 206
                                      << qint64(188) << qint64(375) << QByteArray("video/mp2t");
        QTest::newRow("subtitle") << "subs/sample.vi.srt" << QByteArray() << 200 << qint64(0)
                                  << qint64(-1) << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("poster") << "posters/poster-01.png" << QByteArray() << 200 << qint64(0)
                                << qint64(-1) << QByteArray("image/png");
        QTest::newRow("banner") << "posters/banner-01.jpg" << QByteArray("bytes=0-1") << 206
                                << qint64(0) << qint64(1) << QByteArray("image/jpeg");
    }

    void mediaRanges()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, range);
        QFETCH(int, httpStatus);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(QByteArray, type);

        const QByteArray whole = fileBytes(file);
        // An unreadable file would give a size of 0 and make the expected positions below
        // meaningless, so the test stops here.
        QVERIFY(!whole.isEmpty());
        const qint64 size = whole.size();
        // Turns the row's positions into absolute ones. In a file of 10000 bytes, the suffix row's
        // -500 becomes 9500 and its last byte 9999, so the header must read "bytes
        // 9500-9999/10000" and the body must hold 500 bytes.
        if (first < 0)
            first += size;
        if (last < 0)
            last = size - 1;

        QList<QPair<QByteArray, QByteArray>> headers;
        if (!range.isEmpty())
            headers << qMakePair(QByteArray("Range"), range);
        const Answer answer = get(QStringLiteral("/media/") + file, headers);
        QCOMPARE(answer.status, httpStatus);
        QCOMPARE(answer.headers.value("content-type"), type);
        QCOMPARE(answer.headers.value("accept-ranges"), QByteArray("bytes"));
        if (httpStatus == 206)
            QCOMPARE(answer.headers.value("content-range"),
                     QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(size).toLatin1());
        // Both ends belong to the range, hence the added 1.
        QCOMPARE(answer.body.size(), last - first + 1);
        QVERIFY(answer.body == whole.mid(first, last - first + 1));
    }

    // The sign-in form lies over the sign-in backgrounds: their middle holds no text,
    // only the gradient's slow change.
    void signInBackgroundsHoldNoText()
    {
        for (const char *name : { "login.jpg", "login-ipad.jpg", "login-ipad-land.jpg" }) {
            const QImage picture(QStringLiteral(VOD_MEDIA_DIR "/posters/") + QLatin1String(name));
            QVERIFY2(!picture.isNull(), name);
            // A band 60 pixels high around the middle line, covering the middle half of the width.
            // In a picture of 400 by 800, it starts at x 100 and y 370 and is 200 wide.
            const QRect middle(picture.width() / 4, picture.height() / 2 - 30, picture.width() / 2,
                               60);
            int brightest = 0;
            // bottom() and right() of a QRect are the last row and column inside it, so the loops
            // include them.
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x)
                    brightest = std::max(brightest, qGray(picture.pixel(x, y)));
            // The brightest pixel decides, on a scale of 0 to 255. A single light stroke in the
            // band is enough to fail, where an average would hide it.
            QVERIFY2(brightest < 160,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name)).arg(brightest)));
        }
    }

    void mediaRangeOutsideTheFile()
    {
        const qint64 size = fileBytes(QStringLiteral("sample.mp4")).size();
        const Answer answer
            = get(QStringLiteral("/media/sample.mp4"),
                  { { QByteArray("Range"), "bytes=" + QByteArray::number(size) + "-" } });
        QCOMPARE(answer.status, 416);
        QCOMPARE(answer.headers.value("content-range"), "bytes */" + QByteArray::number(size));
    }

    // Invalid ranges are ignored (the whole file); only a range past the end is 416.
    void mediaInvalidRangesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::newRow("backwards") << QByteArray("bytes=5-2");
        QTest::newRow("not a number") << QByteArray("bytes=abc");
        QTest::newRow("other unit") << QByteArray("items=0-5");
        // The number does not fit into 64 bits. It has to count as invalid and bring the whole
        // file, not as a position past the end, which would give 416.
        QTest::newRow("overflowing number") << QByteArray("bytes=99999999999999999999999-");
        QTest::newRow("no dash") << QByteArray("bytes=5");
        QTest::newRow("empty") << QByteArray("bytes=");
    }

    void mediaInvalidRangesAreIgnored()
    {
        QFETCH(QByteArray, range);
        const QByteArray whole = fileBytes(QStringLiteral("subs/sample.vi.srt"));
        const Answer answer
            = get(QStringLiteral("/media/subs/sample.vi.srt"), { { QByteArray("Range"), range } });
        QCOMPARE(answer.status, 200);
        // An ignored range must leave no trace: status 200, no content-range header and the
        // complete file.
        QVERIFY(!answer.headers.contains("content-range"));
        QVERIFY(answer.body == whole);
        // The connection still carries requests: a good range right after.
        const Answer next = get(QStringLiteral("/media/subs/sample.vi.srt"),
                                { { QByteArray("Range"), QByteArray("bytes=0-3") } });
        QCOMPARE(next.status, 206);
        QVERIFY(next.body == whole.left(4));
    }

    // Deeply nested bodies were stored, then overflowed the stack when written back.
    void nestingIsLimited_data()
    {
        QTest::addColumn<int>("depth"); // of the whole body
        QTest::addColumn<int>("httpStatus");
        // The limit lies between the first two rows: 64 levels are accepted and 65 refused. The
        // last row goes far beyond it.
        QTest::newRow("64 deep") << 64 << 201;
        QTest::newRow("65 deep") << 65 << 400;
        QTest::newRow("100,000 deep") << 100000 << 400;
    }

    void nestingIsLimited()
    {
        QFETCH(int, depth);
        QFETCH(int, httpStatus);
        // For a depth of 64, the body has 63 opening and 63 closing brackets inside the outer
        // object. The brackets are balanced, so the depth is the one thing that can make the body
        // unacceptable.
        const int inner = depth - 1; // the object holding the token is one level
        const QByteArray body = "{\"deviceToken\":\"deep\",\"deep\":" + QByteArray(inner, '[')
            + QByteArray(inner, ']') + '}';
        const Answer answer = postHosted(QStringLiteral("/parse/1/installations"), body);
        QCOMPARE(answer.status, httpStatus);
        if (httpStatus == 400) {
            QCOMPARE(answer.object().value(QStringLiteral("code")).toInt(), 400);
            QVERIFY(!answer.object().value(QStringLiteral("message")).toString().isEmpty());
        }
        // The service still answers, stored rows included.
        const Answer rows = get(QStringLiteral("/__demo/installations"));
        // A refused body must not have been stored, so the list holds one row after 201 and none
        // after 400. The list is empty at the start of each row because init() has reset the
        // service.
        QCOMPARE(rows.status, 200);
        QCOMPARE(rows.object().value(QStringLiteral("results")).toArray().size(),
                 httpStatus == 201 ? 1 : 0);
    }

    // One limit (1 MiB) for every route, refused with the envelope; forms over 8 KiB
    // reach the signature check like any other.
    void bodyLimit_data()
    {
        // The size counts the padding alone; the other fields come on top. 1,000,000 bytes leave
        // 48,576 for them below the limit of 1,048,576, while padding of about 1 MiB goes over it
        // once they are added. A good form is answered with 200, a stored JSON row with 201.
        QTest::addColumn<bool>("json");
        QTest::addColumn<int>("bytes"); // size of the padding field
        QTest::addColumn<int>("httpStatus");
        QTest::newRow("form of 9 KiB, Vietnamese") << false << 9 * 1024 << 200;
        QTest::newRow("form just under 1 MiB") << false << 1000 * 1000 << 200;
        QTest::newRow("form over 1 MiB") << false << 1024 * 1024 << 413;
        QTest::newRow("JSON just under 1 MiB") << true << 1000 * 1000 << 201;
        QTest::newRow("JSON over 1 MiB") << true << 1024 * 1024 << 413;
        QTest::newRow("JSON of 20 MiB") << true << 20 * 1024 * 1024 << 413;
    }

    void bodyLimit()
    {
        QFETCH(bool, json);
        QFETCH(int, bytes);
        QFETCH(int, httpStatus);
        Answer answer;
        if (json) {
            // Qt sends a large body a few KiB per turn of its event loop: 20 MiB take
            // many seconds on a busy machine.
            answer = postHosted(
                QStringLiteral("/parse/1/installations"),
                "{\"deviceToken\":\"big\",\"pad\":\"" + QByteArray(bytes, 'x') + "\"}", 120000);
        } else {
            // "ữ" is three bytes, nine encoded: the encoded field is about `bytes` long.
            QString pad = QString(bytes / 9, QChar(0x1EEF));
            // Goes through the signed call, so the service has to decode the large field and
            // include it in the signature check before it can answer with code 0.
            answer = callSigned(QStringLiteral("/content/discover"),
                                { { QStringLiteral("note"), pad } });
        }
        QCOMPARE(answer.status, httpStatus);
        const QJsonObject body = answer.object();
        // The refusal carries its code and a message in the body as well, so a client that reads
        // just the envelope can recognise it.
        if (httpStatus == 413) {
            QCOMPARE(body.value(QStringLiteral("code")).toInt(), 413);
            QVERIFY(!body.value(QStringLiteral("message")).toString().isEmpty());
        } else if (!json) {
            QCOMPARE(body.value(QStringLiteral("code")).toInt(-1), 0);
        }
    }

    // Keys sort by their Unicode lower case as the client sorts them: one fixed vector
    // ("_x" < "a" < "z" < "é" < "ü" by UTF-8 bytes) holds the client, the test's own
    // signer and the service to the same order.
    void signatureOrderOfNonAsciiKeys()
    {
        // The fields are listed in exactly the reverse of the expected order, so a signer that
        // does not sort gets "12345". One that sorts without lower-casing fails too: "Z" would
        // come before "_x", and "Ü" before "é".
        const Form form { { QStringLiteral("Ü"), QStringLiteral("1") },
                          { QStringLiteral("é"), QStringLiteral("2") },
                          { QStringLiteral("Z"), QStringLiteral("3") },
                          { QStringLiteral("a"), QStringLiteral("4") },
                          { QStringLiteral("_x"), QStringLiteral("5") } };
        // The sorted values _x=5, a=4, Z=3, é=2 and Ü=1 give "54321". The string is written out by
        // hand, so the expectation depends on none of the signers being compared.
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash((AppConfig::passPhrase() + QStringLiteral("54321")).toUtf8(),
                                     QCryptographicHash::Md5)
                .toHex());
        JXParams params;
        for (const auto &[key, value] : form)
            params.insert(key, value);
        QCOMPARE(JXAPIEngineer::getHashStringFromDict(params), expected);
        QCOMPARE(signatureOf(form, AppConfig::passPhrase()), expected);

        // Sent without the default fields, so the service sorts exactly the five keys of the
        // vector. The recorded hash_ok then shows that it arrived at the same signature.
        const Answer answer = wait(sendSigned(QStringLiteral("/content/discover"), form));
        QCOMPARE(answer.object().value(QStringLiteral("code")).toInt(-1), 0);
        QVERIFY(m_demo.lastRequest(QStringLiteral("/content/discover"))
                    .value(QStringLiteral("hash_ok"))
                    .toBool());
    }

    // 200 connections that send nothing hold no worker a new request needs. The best
    // of five fresh connections must answer within 100 ms (the best, so one slow turn
    // of a loaded machine does not decide; starved, every one of them waited seconds).
    void idleConnectionsDoNotStarveTheService()
    {
        // The vector keeps the sockets open until the test ends. If they were destroyed inside the
        // loop, they would disconnect, and there would be no idle connections left to measure
        // against.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 200; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_demo.port()));
            QVERIFY(socket->waitForConnected(TestTime::ms(5000)));
            idle.push_back(std::move(socket));
        }
        qint64 best = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 5; ++attempt) {
            QElapsedTimer clock;
            clock.start();
            // Each attempt opens a connection of its own and reads until the service closes it.
            // The time therefore covers connecting, the answer and the close, and nothing is
            // gained from a connection already being served.
            const QByteArray answer = rawGet("/media/subs/sample.vi.srt");
            const qint64 elapsed = clock.elapsed();
            // Checked before the time is used: a failed connection gives an empty answer, and a
            // quick failure must not count as the best time.
            QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(40).constData());
            best = std::min(best, elapsed);
        }
        qInfo("best of five: %lld ms", best);
        QVERIFY2(best < TestTime::ms(100),
                 qPrintable(QStringLiteral("best of five: %1 ms").arg(best)));
    }

    // The columns state what a request from byte 100 onwards should meet in each mode. A wholeFile
    // of false means the part from byte 100 on, and for the failing modes the body is not
    // compared.
    void mediaFaults_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("wholeFile");
        QTest::addColumn<bool>("acceptRanges");
        QTest::addColumn<bool>("networkError");
        QTest::addColumn<qint64>("minElapsedMs");

        // All with "Range: bytes=100-": only norange answers the whole file.
        QTest::newRow("norange") << "norange" << 200 << true << false << false << qint64(0);
        QTest::newRow("stall") << "stall" << 206 << false << true << false << qint64(900);
        QTest::newRow("http404") << "http404" << 404 << false << false << true << qint64(0);
        QTest::newRow("drop") << "drop" << 0 << false << false << true << qint64(0);
    }

    void mediaFaults()
    {
        QFETCH(QString, mode);
        QFETCH(int, httpStatus);
        QFETCH(bool, wholeFile);
        QFETCH(bool, acceptRanges);
        QFETCH(bool, networkError);
        QFETCH(qint64, minElapsedMs);

        const QString path = QStringLiteral("/media/sample.mp4");
        const QByteArray whole = fileBytes(QStringLiteral("sample.mp4"));
        // The same arguments are used for each mode: one request, one second and a size of 4096.
        // The second is what the stall row waits for; its lower bound of 900 ms leaves some slack.
        QVERIFY(m_demo.setFault(path, mode, 1, 1.0, 4096));
        const Answer answer = get(path, { { QByteArray("Range"), QByteArray("bytes=100-") } });
        QCOMPARE(answer.error != QNetworkReply::NoError, networkError);
        QVERIFY(answer.elapsedMs >= minElapsedMs);
        // No status is compared for a dropped connection; the network error checked above is what
        // counts there.
        if (mode != QLatin1String("drop"))
            QCOMPARE(answer.status, httpStatus);
        QCOMPARE(answer.headers.contains("accept-ranges"), acceptRanges);
        // "bytes=100-" leaves out the first 100 bytes, so mid(100) is the expected part. Under
        // norange, the service ignores the header and sends the file from its start.
        if (!networkError)
            QVERIFY(answer.body == (wholeFile ? whole : whole.mid(100)));

        // The fault was set for one request and is used up, so the same range gives 206 again,
        // also after the mode that refused ranges.
        const Answer next = get(path, { { QByteArray("Range"), QByteArray("bytes=100-") } });
        QCOMPARE(next.status, 206);
    }

    // The targets leave the media folder by parent steps, by an absolute path and by both in
    // encoded form, where %2e is a dot and %2f a slash. The last row is an ordinary missing file:
    // all of them must get the same 404.
    void pathTraversal_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("dot dot") << QByteArray("/media/../../etc/passwd");
        QTest::newRow("deep dot dot") << QByteArray("/media/subs/../../../../../etc/passwd");
        QTest::newRow("encoded dots") << QByteArray("/media/%2e%2e/%2e%2e/etc/passwd");
        QTest::newRow("encoded slashes") << QByteArray("/media/..%2f..%2f..%2fetc%2fpasswd");
        QTest::newRow("absolute") << QByteArray("/media//etc/passwd");
        QTest::newRow("encoded absolute") << QByteArray("/media/%2fetc%2fpasswd");
        QTest::newRow("missing file") << QByteArray("/media/nothing-here.mp4");
    }

    // Uses rawGet() because a URL class may resolve the ".." steps before sending, and the service
    // would then not see the path under test.
    void pathTraversal()
    {
        QFETCH(QByteArray, target);
        const QByteArray answer = rawGet(target);
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.left(200).constData());
        // The password file of a Unix system has an entry beginning with "root:", so finding that
        // text would show that the file itself was sent.
        QVERIFY(!answer.contains("root:"));
    }

    // The rows cover both spellings of the path, with and without the "1", the check of the keys,
    // and the filter. A class nobody stored is no error: it gives 200 and an empty list.
    void hosted_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withApplicationId");
        QTest::addColumn<QString>("restKey"); // "@" is the configured key
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("results");
        QTest::addColumn<QString>("field"); // present in the first result

        QTest::newRow("settings") << "/parse/1/classes/SETTING" << true << "@" << 200 << 1
                                  << "about_url";
        QTest::newRow("settings, short path")
            << "/parse/classes/SETTING" << true << "@" << 200 << 1 << "app_url";
        QTest::newRow("no keys") << "/parse/classes/SETTING" << false << "" << 401 << 0 << "";
        QTest::newRow("wrong key") << "/parse/classes/SETTING" << true << "x" << 401 << 0 << "";
        QTest::newRow("unknown class") << "/parse/classes/Nothing" << true << "@" << 200 << 0 << "";
        // The condition travels as JSON in the query. Build 89 matches the stored row and build 90
        // matches none, which shows that the filter is applied and not ignored.
        QTest::newRow("this build's config")
            << R"(/parse/classes/appconfig?where={"buildIndex":89})" << true << "@" << 200 << 1
            << "bg_login_url_ipad_land";
        QTest::newRow("another build") << R"(/parse/classes/appconfig?where={"buildIndex":90})"
                                       << true << "@" << 200 << 0 << "";
    }

    void hosted()
    {
        QFETCH(QString, path);
        QFETCH(bool, withApplicationId);
        QFETCH(QString, restKey);
        QFETCH(int, httpStatus);
        QFETCH(int, results);
        QFETCH(QString, field);

        QList<QPair<QByteArray, QByteArray>> headers;
        if (withApplicationId)
            headers << qMakePair(QByteArray("X-Parse-Application-Id"),
                                 AppConfig::hostedApplicationId().toUtf8());
        // An empty key leaves the header out, "@" is replaced by the configured key, and any other
        // text is sent as it stands. A missing and a wrong key can thus be told apart in the rows.
        if (!restKey.isEmpty())
            headers << qMakePair(
                QByteArray("X-Parse-REST-API-Key"),
                (restKey == QLatin1String("@") ? AppConfig::hostedRestKey() : restKey).toUtf8());
        const Answer answer = get(path, headers);
        QCOMPARE(answer.status, httpStatus);
        if (httpStatus == 401) {
            QCOMPARE(answer.object().value(QStringLiteral("error")).toString(),
                     QStringLiteral("unauthorized"));
            return;
        }
        const QJsonArray rows = answer.object().value(QStringLiteral("results")).toArray();
        QCOMPARE(rows.size(), results);
        // The named field must hold an address of the demo service itself. Rows that expect no
        // results leave the field empty, so first() is not called on an empty list.
        if (!field.isEmpty())
            QVERIFY(rows.first().toObject().value(field).toString().startsWith(m_demo.origin()));
    }

    void hostedRowsLastUntilReset()
    {
        const QList<QPair<QByteArray, QByteArray>> keys
            = { { "X-Parse-Application-Id", AppConfig::hostedApplicationId().toUtf8() },
                { "X-Parse-REST-API-Key", AppConfig::hostedRestKey().toUtf8() } };
        const QJsonObject row { { QStringLiteral("force_update"), true },
                                { QStringLiteral("version_key"),
                                  QStringLiteral("version_1_0_build_1") } };
        // The given rows take the place of the whole class: the next answer must equal this one
        // row, with nothing left of the seed.
        QVERIFY(m_demo.setHostedRows(QStringLiteral("SETTING"), QJsonArray { row }));
        QCOMPARE(get(QStringLiteral("/parse/classes/SETTING"), keys)
                     .object()
                     .value(QStringLiteral("results")),
                 QJsonValue(QJsonArray { row }));
        QVERIFY(m_demo.reset());
        const QJsonObject restored = get(QStringLiteral("/parse/classes/SETTING"), keys)
                                         .object()
                                         .value(QStringLiteral("results"))
                                         .toArray()
                                         .first()
                                         .toObject();
        // The default is true, so a restored row without the field would fail as well. The seed
        // must say false explicitly.
        QCOMPARE(restored.value(QStringLiteral("force_update")).toBool(true), false);
    }

    // A benchmark names another loopback server for the files of download links; the
    // links go back to the demo's own media on reset, and no other host is taken.
    void downloadMediaLastsUntilReset()
    {
        // Asks for the download of one episode and returns the address of its first link. It is
        // called anew after each change, so it shows what the service answers at that moment.
        const auto firstLink = [this] {
            const Form episode { { QStringLiteral("movie_id"), QStringLiteral("1006") },
                                 { QStringLiteral("episode_id"), QStringLiteral("10060101") },
                                 { QStringLiteral("type"), QStringLiteral("download") } };
            return callSigned(QStringLiteral("/content/download"), episode)
                .object()
                .value(QStringLiteral("data"))
                .toObject()
                .value(QStringLiteral("download"))
                .toArray()
                .first()
                .toObject()
                .value(QStringLiteral("url"))
                .toString();
        };
        const QString own = m_demo.origin() + QStringLiteral("/media/sample.mp4");
        QCOMPARE(firstLink(), own);
        // A host off this machine must be refused. The next call, with a loopback address, must
        // then be accepted.
        QVERIFY(!m_demo.setDownloadMedia(QStringLiteral("http://example.com/")));
        QVERIFY(m_demo.setDownloadMedia(QStringLiteral("http://127.0.0.1:1/")));
        // The file name is appended to the given address. Nothing has to listen on that port,
        // because the test compares the text of the link and does not fetch it.
        QCOMPARE(firstLink(), QStringLiteral("http://127.0.0.1:1/sample.mp4"));
        QVERIFY(m_demo.reset());
        QCOMPARE(firstLink(), own);
    }

    // The OAuth provider: a code from the authorisation page is exchanged once, by
    // its client, with its exact redirect and the PKCE verifier of its challenge.
    void tokenExchange_data()
    {
        // Each row changes one thing about an otherwise good exchange. A wrong client is answered
        // with 401, the other faults with 400 and the error name that OAuth gives them.
        QTest::addColumn<QString>("change"); // what differs from the good exchange
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("expected"); // prefix of the token, or the error

        QTest::newRow("good") << "" << 200 << "ya29.demo-";
        QTest::newRow("wrong verifier") << "verifier" << 400 << "invalid_grant";
        QTest::newRow("other redirect") << "redirect" << 400 << "invalid_grant";
        QTest::newRow("other client") << "client" << 401 << "invalid_client";
        QTest::newRow("unknown code") << "code" << 400 << "invalid_grant";
        QTest::newRow("code used twice") << "twice" << 400 << "invalid_grant";
        QTest::newRow("no grant type") << "grant" << 400 << "unsupported_grant_type";
    }

    void tokenExchange()
    {
        QFETCH(QString, change);
        QFETCH(int, httpStatus);
        QFETCH(QString, expected);

        const QString clientId = AppConfig::value("google/client_id").toString();
        const QString redirect = QStringLiteral("http://127.0.0.1:9999/callback");
        // Fifty characters, within the 43 to 128 that PKCE allows for a verifier. The
        // authorisation request carries its S256 digest; the verifier itself is shown in the
        // exchange.
        const QString verifier = QStringLiteral("v").repeated(50);
        OAuthBrowser browser;
        QUrl ask = m_demo.url(QStringLiteral("/oauth2/auth"));
        QUrlQuery askQuery;
        askQuery.addQueryItem("response_type", "code");
        askQuery.addQueryItem("client_id", clientId);
        // Encoded beforehand because QUrlQuery takes its values as already encoded. The ':' and
        // '/' of the address then arrive as part of the value.
        askQuery.addQueryItem("redirect_uri",
                              QString::fromLatin1(QUrl::toPercentEncoding(redirect)));
        askQuery.addQueryItem("state", "st1");
        askQuery.addQueryItem("code_challenge", OAuthBrowser::s256(verifier));
        askQuery.addQueryItem("code_challenge_method", "S256");
        ask.setQuery(askQuery);
        const OAuthBrowser::Page page = browser.get(ask);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("signing in as <b>minh</b>"));
        // The query is removed for the comparison because the way back carries the code and the
        // state there. What remains has to be exactly the address that was asked for.
        QCOMPARE(page.location.adjusted(QUrl::RemoveQuery).toString(), redirect);
        const QUrlQuery back(page.location);
        QCOMPARE(back.queryItemValue("state"), QStringLiteral("st1"));
        // The code contains a slash, so it is read fully decoded. exchange() encodes it again when
        // sending it back.
        const QString code = back.queryItemValue("code", QUrl::FullyDecoded);
        QVERIFY(code.startsWith("4/"));

        // Posts one exchange with exactly the values given, so each call can differ from the good
        // one in a single argument. It can be called repeatedly with the same code, which the
        // "twice" row needs.
        const auto exchange = [&](const QString &grant, const QString &sentCode,
                                  const QString &client, const QString &sentRedirect,
                                  const QString &sentVerifier) {
            QUrlQuery form;
            for (const auto &[key, value] : { std::pair { "grant_type", grant },
                                              { "code", sentCode },
                                              { "client_id", client },
                                              { "redirect_uri", sentRedirect },
                                              { "code_verifier", sentVerifier } })
                form.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
            QNetworkRequest request(m_demo.url(QStringLiteral("/oauth2/token")));
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            return wait(m_network->post(request, form.toString(QUrl::FullyEncoded).toLatin1()));
        };
        // For the "grant" row, the field is sent with an empty value.
        const QString grant = change == "grant" ? QString() : QStringLiteral("authorization_code");
        // The first exchange has to succeed. The identical one below must then fail, and the reuse
        // of the code is the only reason left for it.
        if (change == "twice")
            QCOMPARE(exchange(grant, code, clientId, redirect, verifier).status, 200);
        // The changes are as small as one added character: a slash after the redirect or an "x"
        // after the code or verifier. A comparison by prefix would let them through.
        const Answer answer
            = exchange(grant, change == "code" ? code + "x" : code,
                       change == "client" ? QStringLiteral("someone-else") : clientId,
                       change == "redirect" ? redirect + "/" : redirect,
                       change == "verifier" ? verifier + "x" : verifier);
        QCOMPARE(answer.status, httpStatus);
        const QJsonObject body = answer.object();
        if (httpStatus == 200) {
            QVERIFY(body.value(QStringLiteral("access_token")).toString().startsWith(expected));
            QCOMPARE(body.value(QStringLiteral("expires_in")).toInt(), 3600);
            QCOMPARE(body.value(QStringLiteral("token_type")).toString(), QStringLiteral("Bearer"));
        } else {
            QCOMPARE(body.value(QStringLiteral("error")).toString(), expected);
        }
    }

    // The authorisation page sends nothing back to an unknown client or to an
    // address off this machine, and tells a loopback client what it lacks.
    void authorisationChecksItsClient_data()
    {
        // A status of 400 with an empty error column means a refusal shown on the page itself,
        // with no redirect. The last row expects status 200, with the error carried back to the
        // client's address.
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // in the way back, when there is one
        const QString google = "google/client_id";
        QTest::newRow("unknown client") << "nobody"
                                        << "http://127.0.0.1:9/cb"
                                        << "S256" << 400 << "";
        QTest::newRow("redirect off the machine") << google << "http://example.com:9/cb"
                                                  << "S256" << 400 << "";
        QTest::newRow("redirect without a port") << google << "http://127.0.0.1/cb"
                                                 << "S256" << 400 << "";
        QTest::newRow("plain challenge") << google << "http://127.0.0.1:9/cb"
                                         << "plain" << 200 << "invalid_request";
    }
    void authorisationChecksItsClient()
    {
        QFETCH(QString, clientId);
        QFETCH(QString, redirect);
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QString, error);
        QUrl ask = m_demo.url(QStringLiteral("/oauth2/auth"));
        QUrlQuery query;
        query.addQueryItem("response_type", "code");
        // A value with a slash is a configuration key and is looked up; "nobody" has none and is
        // sent as it stands.
        query.addQueryItem(
            "client_id", clientId.contains('/') ? AppConfig::value(clientId).toString() : clientId);
        query.addQueryItem("redirect_uri", QString::fromLatin1(QUrl::toPercentEncoding(redirect)));
        // Any text will do as the challenge, since no code is exchanged in this test.
        query.addQueryItem("code_challenge", "abc");
        query.addQueryItem("code_challenge_method", method);
        ask.setQuery(query);
        OAuthBrowser browser;
        const OAuthBrowser::Page page = browser.get(ask);
        QCOMPARE(page.status, status);
        // With no error expected, the page must not name an address to go back to at all.
        // Otherwise the error is read from the query of that address.
        if (error.isEmpty())
            QVERIFY(page.location.isEmpty());
        else
            QCOMPARE(QUrlQuery(page.location).queryItemValue("error"), error);
    }

    // The service's log names requests but carries none of their secrets.
    void logKeepsSecretsOut()
    {
        // The password belongs to one account and the token to another, so the two secrets share
        // no text and each can be searched for on its own.
        const Answer answer
            = callSigned(QStringLiteral("/account/login"),
                         { { QStringLiteral("username"), QStringLiteral("demo") },
                           { QStringLiteral("password"), QStringLiteral("demo123") } },
                         QStringLiteral("tok-lan-102"));
        QCOMPARE(answer.object().value(QStringLiteral("code")).toInt(-1), 0);
        // The signature is taken from the service's record of the request, because callSigned()
        // does not hand it out. The length check makes sure that a real one was found before the
        // log is searched for it.
        const QString hash = m_demo.lastRequest(QStringLiteral("/account/login"))
                                 .value(QStringLiteral("form"))
                                 .toObject()
                                 .value(QStringLiteral("hash"))
                                 .toString();
        QCOMPARE(hash.size(), 32);

        QString log;
        // The log line may be written after the answer has reached the client. Waiting for it
        // ensures that the search below reads a log that already covers this login; an earlier
        // copy would hold no secrets simply because the request was not in it yet.
        QVERIFY(waitFor([&] {
            log = m_demo.serviceLog();
            return log.contains(QLatin1String("POST /account/login 200"));
        }));
        // The list covers what the request carried in its form, its URL and its header, and also
        // the pass phrase, which is not sent but goes into the hash.
        for (const QString &secret : { QStringLiteral("demo123"), QStringLiteral("tok-lan-102"),
                                       hash, AppConfig::clientId(), AppConfig::passPhrase() })
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }
};

// Runs the tests with a QCoreApplication, which gives the network classes their event loop without
// needing a display. QImage, used for the backgrounds, works without one too.
QTEST_GUILESS_MAIN(tst_DemoService)
#include "tst_demoservice.moc"
