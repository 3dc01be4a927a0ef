/*
 * Drives the request pipeline from parameter signing to the final callback, mostly by sending real
 * calls to a demo service and reading back what that service received. A test hands a call to a
 * small runner, which counts the completion and error callbacks and returns them with the last
 * answer or error. Signing, template filling, envelope reading and null cleaning are also checked
 * directly, without the service. The API object is a shared instance and the token, language and
 * configuration live outside the test object, so they are reset before a test or put back after
 * it.
 */
#include "support/DemoService.h"
#include "support/LogCapture.h"
#include "support/OAuthBrowser.h"
#include "support/Settle.h"

#include "core/account/AccessTokenStore.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/net/RequestLog.h"
#include "support/TestTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

namespace {

// The query part that the service calls append to their path. The names in braces are filled in by
// replaceTokenString, whose results templateFilling checks.
const QString kT = QStringLiteral("?access_token={access_token}&lang={lang}&build={build_index}");

// What one call led to. The callbacks are counted rather than flagged, so a call that answers
// twice, or both completes and fails, shows up as a sum above 1.
struct Outcome
{
    int completions = 0;
    int errors = 0;
    QJsonValue answer;
    ApiError error;
};

// Looks a header up without regard to case, because HTTP header names ignore case while the keys
// of a QJsonObject do not. A missing header gives an empty string, which the tests for absent keys
// rely on.
QString headerValue(const QJsonObject &headers, const QString &name)
{
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data, which supplies its rows. Signals and helpers stay outside the slots section, or they
// would be run as tests too.
class TestApiPipeline : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    // One instance serves the whole run, so headers or settings left by one call could reach the
    // next; hostedBackendKeysGoOnlyToItsOrigin checks for just that.
    JXAPIEngineer &api() { return JXAPIEngineer::sharedInstance(); }

    // Runs one call and waits until a callback came, then a little more to catch a second.
    template<typename Call> Outcome run(Call call)
    {
        // Both callbacks write into this local by reference, so a call given to run must be done
        // with them by the time run returns.
        Outcome out;
        call(
            [&out](const QJsonValue &answer) {
                ++out.completions;
                out.answer = answer;
            },
            [&out](const ApiError &error) {
                ++out.errors;
                out.error = error;
            });
        // Either callback ends the wait. A timeout only warns and returns with both counts at 0,
        // so it is the caller's check of the counts that fails the test.
        if (!TestTime::waitFor([&] { return out.completions + out.errors > 0; }, 15000))
            qWarning("no callback within 15 s");
        settleEvents();
        return out;
    }

    // Sends through the signed request. The path may be relative to the service or a complete
    // address, as in refusedConnectionReachesTheErrorCallback.
    Outcome signedCall(const QString &path, const JXParams &params = {},
                       const QString &method = "POST")
    {
        return run([&](JXCompletion done, JXErrorBlock fail) {
            api().requestWithLink(path, method, params, done, fail);
        });
    }

private Q_SLOTS:
    // Runs once before the tests. If the service does not start, the failed check ends this slot
    // and Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        api().reloadSettings();
    }

    // Runs before every test and every data row. Clearing the token and language gives each one
    // the unset state, which the expected "user_token" in several checks depends on.
    void init()
    {
        m_demo.reset();
        AccessTokenStore::clear();
        UserDefaults::remove(QStringLiteral("AppleLanguages"));
    }

    // The pass phrase is compared first because the fixed hashes hold for that phrase alone: with
    // another configuration the test stops there instead of reporting a wrong hash.
    void signatureVectors()
    {
        // Known answers over the demo pass phrase: "_" sorts before letters, camel-case
        // keys sort by their lower-cased form, numbers sign as decimal text.
        QCOMPARE(AppConfig::passPhrase(), QStringLiteral("Vd9-qT4mZ7xK2pL8wN5rB3c_J"));
        // By the rule above these sign in the order _a, movieId, user_id, username, Zeta. Plain
        // character order would put Zeta first, since a capital Z comes before the underscore, and
        // so give another hash.
        const JXParams mixed { { "username", "bob" },
                               { "Zeta", "z" },
                               { "user_id", "7" },
                               { "movieId", 5 },
                               { "_a", "x" } };
        QCOMPARE(JXAPIEngineer::getHashStringFromDict(mixed),
                 QStringLiteral("91572eb9116d000b80762a65fbee8307"));
        // A "hash" entry must not change the signature. The sent form carries its own hash under
        // that key, so a signature that covered it could not be worked out again from the form.
        JXParams withHash = mixed;
        withHash.insert("hash", "ignored");
        QCOMPARE(JXAPIEngineer::getHashStringFromDict(withHash),
                 JXAPIEngineer::getHashStringFromDict(mixed));

        // The second vector has the device and time fields of a content call, with movie_id as a
        // number among texts, so it also covers 42 being signed as "42".
        const JXParams detail { { "client_ip", "1.2.3.4" }, { "device_id", "dev" },
                                { "device_os", "ios" },     { "device_type", "iphone" },
                                { "movie_id", 42 },         { "time", "20" },
                                { "user_id", "7" } };
        QCOMPARE(JXAPIEngineer::getHashStringFromDict(detail),
                 QStringLiteral("46531aa6e58dcbee88ffb9bfd1ee96c2"));

        // A whole double loses its fraction, so 5 and 5.0 sign alike, and a value beyond 32 bits
        // keeps all its digits instead of being cut or written with an exponent.
        QCOMPARE(JXAPIEngineer::textForm(5), QStringLiteral("5"));
        QCOMPARE(JXAPIEngineer::textForm(5.0), QStringLiteral("5"));
        QCOMPARE(JXAPIEngineer::textForm(2.5), QStringLiteral("2.5"));
        QCOMPARE(JXAPIEngineer::textForm(qint64(12345678901)), QStringLiteral("12345678901"));
    }

    void templateFilling_data()
    {
        QTest::addColumn<QString>("token");
        // A QVariant, so that an invalid value can stand for a preference that was never set,
        // which is a different case from an unknown language.
        QTest::addColumn<QVariant>("language");
        QTest::addColumn<QString>("expected");
        // Both values must go into one arg() call, which replaces in a single pass. With chained
        // calls the "%2" inside an escaped token such as "a%2Bb" would be taken for the language
        // placeholder.
        const QString filled = "?access_token=%1&lang=%2&build=89";
        // The two fallbacks differ: an unset language gives "vi", while a set but unknown one,
        // such as "fr" below, gives "en".
        QTest::newRow("no token, unset language")
            << QString() << QVariant() << filled.arg("user_token", "vi");
        QTest::newRow("vi") << "abc" << QVariant("vi") << filled.arg("abc", "vi");
        QTest::newRow("Vietnamese") << "abc" << QVariant("Vietnamese") << filled.arg("abc", "vi");
        QTest::newRow("en") << "abc" << QVariant("en") << filled.arg("abc", "en");
        QTest::newRow("English") << "abc" << QVariant("English") << filled.arg("abc", "en");
        QTest::newRow("fr") << "abc" << QVariant("fr") << filled.arg("abc", "en");
        // The token is escaped on its way into the query: a bare "+" could be read as a space
        // there, and "/" and "=" are escaped with it.
        QTest::newRow("token with reserved characters")
            << "a+b/c=" << QVariant("vi") << filled.arg("a%2Bb%2Fc%3D", "vi");
    }

    void templateFilling()
    {
        QFETCH(QString, token);
        QFETCH(QVariant, language);
        QFETCH(QString, expected);
        // The first row passes an empty token and still expects "user_token", so storing an empty
        // text has to count as having no token.
        AccessTokenStore::setToken(token);
        if (language.isValid())
            UserDefaults::setValue(QStringLiteral("AppleLanguages"),
                                   QStringList { language.toString() });
        QCOMPARE(JXAPIEngineer::replaceTokenString(kT), expected);
    }

    // The checks read the request as the service recorded it, so they cover what was really sent
    // rather than what the caller passed in.
    void defaultParametersAndEnvelope()
    {
        // A "GET" through the signed request still goes out as a signed POST, and a
        // caller's value replaces a default one under the signature.
        const Outcome out
            = signedCall("/content/detail" + kT, { { "movie_id", "1" }, { "time", "99" } }, "GET");
        QCOMPARE(out.completions, 1);
        const QJsonObject sent = m_demo.lastRequest("/content/detail");
        QCOMPARE(sent.value("method").toString(), QStringLiteral("POST"));
        QVERIFY(sent.value("hash_ok").toBool());
        QCOMPARE(headerValue(sent.value("headers").toObject(), "X-Application-Client"),
                 QStringLiteral("5f1c0a9e3b7d42c8a6e01f93-ios-1.0-89"));
        const QJsonObject form = sent.value("form").toObject();
        QCOMPARE(form.value("time").toString(), QStringLiteral("99"));
        QCOMPARE(form.value("device_os").toString(), QStringLiteral("ios"));
        QCOMPARE(form.value("device_type").toString(), QStringLiteral("iphone"));
        // These two have no fixed value to compare with, so it is enough that they are filled in.
        QVERIFY(!form.value("device_id").toString().isEmpty());
        QVERIFY(!form.value("client_ip").toString().isEmpty());
        QCOMPARE(sent.value("query").toObject().value("access_token").toString(),
                 QStringLiteral("user_token"));
    }

    void valuesReachTheServiceUnchanged()
    {
        // Each of these characters breaks a form that is not escaped: "+" turns into a space, "&"
        // and "=" split the field, and "%20" is decoded to a space. The second value does the same
        // for text outside ASCII.
        const JXParams tricky { { "keyword", "a+b & c=d #e f%20" },
                                { "name", "Phim hành động – Tiếng Việt" } };
        const Outcome out = signedCall("/content/detail" + kT, tricky);
        QCOMPARE(out.completions, 1);
        const QJsonObject sent = m_demo.lastRequest("/content/detail");
        QVERIFY(sent.value("hash_ok").toBool());
        const QJsonObject form = sent.value("form").toObject();
        QCOMPARE(form.value("keyword").toString(), tricky.value("keyword").toString());
        QCOMPARE(form.value("name").toString(), tricky.value("name").toString());
    }

    void signatureIgnoresTheQuery()
    {
        signedCall("/content/detail" + kT, { { "movie_id", "1" } });
        const QString first = m_demo.lastRequest("/content/detail")
                                  .value("form")
                                  .toObject()
                                  .value("hash")
                                  .toString();
        // Only the token and the language are changed for the second call, and both travel in the
        // query, so an equal hash shows that the signature covers the form alone.
        AccessTokenStore::setToken(QStringLiteral("tok-other"));
        UserDefaults::setValue(QStringLiteral("AppleLanguages"), QStringList { "en" });
        signedCall("/content/detail" + kT, { { "movie_id", "1" } });
        const QJsonObject second = m_demo.lastRequest("/content/detail");
        // Makes sure the query really did change; otherwise the equal hashes would prove nothing.
        QCOMPARE(second.value("query").toObject().value("lang").toString(), QStringLiteral("en"));
        QCOMPARE(second.value("form").toObject().value("hash").toString(), first);
    }

    void dispatch_data()
    {
        QTest::addColumn<QString>("mode");
        // The code the completed answer should carry, with -1 for an answer that has none. Rows
        // that end in an error leave it at 0 and do not compare it.
        QTest::addColumn<int>("code");
        // Completing is not the same as being accepted: codes 3 and 99 reach the completion
        // callback too, and only the outcome column tells them from code 0.
        QTest::addColumn<bool>("completes");
        QTest::addColumn<int>("errorKind");
        QTest::addColumn<int>("outcome"); // the ApiOutcome::Kind the callbacks hand on
        const int none = -1;
        const int accepted = int(ApiOutcome::Kind::Accepted);
        const int refused = int(ApiOutcome::Kind::Refused);
        const int failed = int(ApiOutcome::Kind::Failed);
        QTest::newRow("code 0") << QString() << 0 << true << none << accepted;
        QTest::newRow("code 3") << "code" << 3 << true << none << refused;
        QTest::newRow("code 99") << "code" << 99 << true << none << refused;
        // A true status without a code is enough for the completion callback, yet the outcome is
        // Refused, because acceptance needs code 0.
        QTest::newRow("no code, status true")
            << "nocode_statustrue" << -1 << true << none << refused;
        // A null code is not treated like a missing one or like 0: the answer goes to the error
        // callback as a protocol error, as do the other readable bodies without a usable envelope
        // below.
        QTest::newRow("code null")
            << "codenull" << 0 << false << int(ApiError::Kind::Protocol) << failed;
        QTest::newRow("no code, status false")
            << "nocode_statusfalse" << 0 << false << int(ApiError::Kind::Protocol) << failed;
        QTest::newRow("status null")
            << "statusnull" << 0 << false << int(ApiError::Kind::Protocol) << failed;
        QTest::newRow("top-level array")
            << "array" << 0 << false << int(ApiError::Kind::Protocol) << failed;
        QTest::newRow("empty body")
            << "empty" << 0 << false << int(ApiError::Kind::Protocol) << failed;
        QTest::newRow("HTTP 500") << "http500" << 0 << false << int(ApiError::Kind::Http) << failed;
        QTest::newRow("not JSON") << "notjson" << 0 << false << int(ApiError::Kind::Parse)
                                  << failed;
        QTest::newRow("dropped connection")
            << "drop" << 0 << false << int(ApiError::Kind::Network) << failed;
    }

    void dispatch()
    {
        QFETCH(QString, mode);
        QFETCH(int, code);
        QFETCH(bool, completes);
        QFETCH(int, errorKind);
        QFETCH(int, outcome);
        // An empty mode leaves the service without a fault, so the "code 0" row runs on its
        // ordinary answer.
        if (!mode.isEmpty())
            QVERIFY(
                m_demo.setFault("/content/discover", mode, DemoService::oneCall(mode), 0, 0, code));
        const Outcome out = signedCall("/content/discover" + kT);
        // Exactly one callback may come, whichever it is; which one is checked next.
        QCOMPARE(out.completions + out.errors, 1);
        QCOMPARE(out.completions == 1, completes);
        if (completes) {
            // The whole answer, not just its data.
            QCOMPARE(out.answer.toObject().value("code").toInt(-1), code);
        } else {
            QCOMPARE(int(out.error.kind), errorKind);
        }

        // The same call through the outcome form: one outcome, of the kind expected.
        QList<ApiOutcome> outcomes;
        // Both callback forms are built over the same function, so the list catches a second
        // outcome even if it comes by the other route.
        const ApiOutcome::Done done = [&outcomes](const ApiOutcome &o) { outcomes.append(o); };
        // The fault is set again before the second call, so that both calls meet the same kind of
        // answer.
        if (!mode.isEmpty())
            QVERIFY(
                m_demo.setFault("/content/discover", mode, DemoService::oneCall(mode), 0, 0, code));
        api().requestWithLink("/content/discover" + kT, "POST", {}, ApiOutcome::completion(done),
                              ApiOutcome::errorBlock(done));
        QVERIFY(TestTime::waitFor([&] { return !outcomes.isEmpty(); }, 15000));
        // Events are handled a little longer after the first outcome, so that a late second one
        // would be in the list before its size is checked.
        QVERIFY(settleEvents());
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(int(outcomes.first().kind()), outcome);
        // The message is compared only where a code was forced. The row without a code has -1 and
        // is left out.
        if (outcome == int(ApiOutcome::Kind::Accepted))
            QVERIFY(outcomes.first().data().isArray()); // the collections
        else if (outcome == int(ApiOutcome::Kind::Refused) && code >= 0)
            QCOMPARE(outcomes.first().message(), QStringLiteral("forced"));
        else if (outcome == int(ApiOutcome::Kind::Failed))
            QCOMPARE(int(outcomes.first().error().kind), errorKind);
    }

    // How the envelope reads an answer's "code", "message" and "data".
    void envelopeReadings_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("hasCode");
        QTest::addColumn<int>("code"); // -1: no value
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("statusAccepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("code 0") << QByteArray(R"({"code":0,"data":[1]})") << true << 0 << true
                                << false << "";
        // A code may come as text: "0" reads as 0 here, and " 3" further down reads as 3 in spite
        // of the space.
        QTest::newRow("code as text")
            << QByteArray(R"({"code":"0"})") << true << 0 << true << false << "";
        QTest::newRow("code with a fraction")
            << QByteArray(R"({"code":0.0})") << true << 0 << true << false << "";
        QTest::newRow("refusal") << QByteArray(R"({"code":3,"message":"Please log in"})") << true
                                 << 3 << false << false << "Please log in";
        QTest::newRow("refusal as text")
            << QByteArray(R"({"code":" 3","message":"x"})") << true << 3 << false << false << "x";
        // A fraction is cut off, not rounded, so 1.9 reads as 1, and a numeric message becomes the
        // text "7". Code 1 is neither accepted nor a refusal in the sense of isRefusal, which
        // holds for 3 alone.
        QTest::newRow("other code")
            << QByteArray(R"({"code":1.9,"message":7})") << true << 1 << false << false << "7";
        QTest::newRow("no code, status true")
            << QByteArray(R"({"status":"1","data":{}})") << false << -1 << false << true << "";
        QTest::newRow("no code, status false")
            << QByteArray(R"({"status":false})") << false << -1 << false << false << "";
        // Null counts as no code for hasCode, but the key is still there and keeps the true status
        // from being accepted, unlike the row with no code at all.
        QTest::newRow("null code")
            << QByteArray(R"({"code":null,"status":true})") << false << -1 << false << false << "";
        // The reverse case: the key has something in it, so hasCode is true, but an object gives
        // no number and code() stays empty.
        QTest::newRow("object code")
            << QByteArray(R"({"code":{"a":0}})") << true << -1 << false << false << "";
        QTest::newRow("not an object") << QByteArray("[0]") << false << -1 << false << false << "";
    }
    void envelopeReadings()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, hasCode);
        QFETCH(int, code);
        QFETCH(bool, accepted);
        QFETCH(bool, statusAccepted);
        QFETCH(QString, message);
        const QJsonDocument doc = QJsonDocument::fromJson(answer);
        // An array has to be wrapped on its own, because object() on an array document returns an
        // empty object and the "[0]" row would then test {} instead.
        const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        const ApiAnswer reply(value);
        QCOMPARE(reply.hasCode(), hasCode);
        QCOMPARE(reply.code().value_or(-1), code);
        QCOMPARE(reply.isAccepted(), accepted);
        QCOMPARE(reply.isRefusal(), code == 3);
        QCOMPARE(reply.isStatusAccepted(), statusAccepted);
        QCOMPARE(reply.message(), message);
        // For an array, toObject() is empty and the expected data is undefined, so the reply must
        // not make up a value.
        QCOMPARE(reply.data(), value.toObject().value("data"));
        QCOMPARE(reply.raw(), value);
        // Anything not accepted becomes Refused here, even the array. Failed is expected only when
        // a call ends in the error callback, as the dispatch rows show.
        QCOMPARE(ApiOutcome::of(value).kind(),
                 accepted ? ApiOutcome::Kind::Accepted : ApiOutcome::Kind::Refused);
    }

    void refusedConnectionReachesTheErrorCallback()
    {
        // Listening without a port number lets the system pick a free one. The port must be read
        // before close(), since a closed server reports 0; after that nothing listens there and
        // the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString closed
            = QStringLiteral("http://127.0.0.1:%1/content/discover").arg(probe.serverPort());
        probe.close();
        const Outcome out = signedCall(closed);
        QCOMPARE(out.errors, 1);
        QCOMPARE(out.completions, 0);
        QCOMPARE(out.error.kind, ApiError::Kind::Network);
    }

    void wrongSignatureIsRefusedByTheService()
    {
        const QString saved = qEnvironmentVariable("VOD_CONFIG");
        QTemporaryDir dir;
        QFile in(saved), out(dir.filePath("bad.ini"));
        QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        // Works on a copy in a temporary directory, so the real configuration file stays as it was
        // and the copy goes away with the directory.
        out.write(in.readAll().replace("Vd9-qT4mZ7xK2pL8wN5rB3c_J", "Wrong-pass-phrase-0000000"));
        // Closing writes out what is still buffered, so the reload below reads a complete file.
        out.close();
        qputenv("VOD_CONFIG", out.fileName().toUtf8());
        AppConfig::reload();
        const Outcome refused = signedCall("/content/discover" + kT);
        // The saved configuration is put back before the first check, because a failing check
        // returns at once and would leave the wrong pass phrase to every later test.
        qputenv("VOD_CONFIG", saved.toUtf8());
        AppConfig::reload();
        // A bad signature is an answer, not a transport error: it arrives through the completion
        // callback with code 3 and a message.
        QCOMPARE(refused.completions, 1);
        QCOMPARE(refused.answer.toObject().value("code").toInt(), 3);
        QVERIFY(!refused.answer.toObject().value("message").toString().isEmpty());
    }

    void requestLogKeepsSecretsOut()
    {
        // The debug lines have to be switched on before the calls, or there would be no log to
        // search.
        QLoggingCategory::setFilterRules(QStringLiteral("vod.api.debug=true"));
        auto capture = std::make_unique<LogCapture>(LogCapture::Forward::No);

        // Stored before the login so that it is filled into the address of that request and could
        // turn up in its log line.
        AccessTokenStore::setToken(QStringLiteral("tok-demo-101"));
        const Outcome login = signedCall("/account/login?access_token={access_token}&lang={lang}",
                                         { { "username", "demo" }, { "password", "demo123" } });
        // The hash is read from the recorded request because it is made during the call and the
        // test has no other copy to search for.
        const QString hash = m_demo.lastRequest("/account/login")
                                 .value("form")
                                 .toObject()
                                 .value("hash")
                                 .toString();
        // A real code of the demo provider, so the exchange answers with a token.
        const QString verifier = QStringLiteral("shh-verifier-").repeated(4);
        // The 13 characters repeated four times make a verifier of 52, within the 43 to 128 that
        // PKCE allows. This address carries only its S256 challenge; the verifier itself is sent
        // in the exchange, with the same redirect address.
        QUrl ask = m_demo.url("/oauth2/auth");
        ask.setQuery(
            QStringLiteral("response_type=code&client_id=%1&redirect_uri=%2&code_challenge=%3"
                           "&code_challenge_method=S256")
                .arg(AppConfig::value("google/client_id").toString(),
                     QString::fromLatin1(QUrl::toPercentEncoding("http://127.0.0.1:9/cb")),
                     OAuthBrowser::s256(verifier)));
        // Fully decoded, because the code contains a "/" that may be escaped in the query, and the
        // exchange needs the plain form.
        const QString code
            = QUrlQuery(OAuthBrowser().authorise(ask)).queryItemValue("code", QUrl::FullyDecoded);
        QVERIFY(code.startsWith("4/"));
        const Outcome exchange = run([&](JXCompletion done, JXErrorBlock fail) {
            api().newrequestWithLink(m_demo.origin() + "/oauth2/token", "POST",
                                     { { "code", code },
                                       { "client_id", AppConfig::value("google/client_id") },
                                       { "code_verifier", verifier },
                                       { "grant_type", "authorization_code" },
                                       { "redirect_uri", "http://127.0.0.1:9/cb" } },
                                     done, fail);
        });

        // The lines are copied out before the capture is dropped. Capture and filter rules are
        // then undone ahead of the result checks, so a failure there does not carry them into
        // later tests.
        const QString log = capture->lines().join('\n');
        capture.reset();
        QLoggingCategory::setFilterRules(QString());

        QCOMPARE(login.completions, 1);
        QCOMPARE(exchange.completions, 1);
        QVERIFY(exchange.answer.toObject().value("access_token").toString().startsWith("ya29."));
        // One line for each of the two requests. Without this count an empty log would pass all
        // the searches for secrets below.
        QVERIFY2(log.count("CRUL: ") == 2, qPrintable(log));
        // Ordinary parameters are still logged, so the secrets are missing because they were held
        // back, not because the form was left out.
        QVERIFY(log.contains("username=demo"));
        for (const QString &secret :
             { QStringLiteral("demo123"), QStringLiteral("tok-demo-101"), hash, code, verifier,
               exchange.answer.toObject().value("access_token").toString() }) {
            // An empty value fails too, so each of the six must really have existed before its
            // absence from the log counts.
            QVERIFY2(!secret.isEmpty() && !log.contains(secret), qPrintable(secret));
        }
        // The token exchange carries none of the video service's headers.
        const QJsonObject headers = m_demo.lastRequest("/oauth2/token").value("headers").toObject();
        QVERIFY(headerValue(headers, "X-Application-Client").isEmpty());
        QVERIFY(headerValue(headers, "X-Parse-REST-API-Key").isEmpty());
    }

    void hostedBackendKeysGoOnlyToItsOrigin()
    {
        // This read hands its completion a bare array, not an object with a code and data, so the
        // envelope checks of the signed calls do not apply to it.
        const Outcome settings = run([&](JXCompletion done, JXErrorBlock fail) {
            api().requestParseWithLink(AppConfig::hostedOrigin() + "/classes/SETTING", done, fail);
        });
        QCOMPARE(settings.completions, 1);
        QVERIFY(settings.answer.isArray());
        // The link is built from hostedOrigin() plus "/classes/SETTING" but is recorded under
        // "/parse", so that part of the path comes from the configured origin.
        QJsonObject headers
            = m_demo.lastRequest("/parse/classes/SETTING").value("headers").toObject();
        QCOMPARE(headerValue(headers, "X-Parse-REST-API-Key"), AppConfig::hostedRestKey());

        // Elsewhere, the same read carries no backend key, and the signed requests
        // after it carry none either.
        run([&](JXCompletion done, JXErrorBlock fail) {
            api().requestParseWithLink(m_demo.origin() + "/content/genres", done, fail);
        });
        headers = m_demo.lastRequest("/content/genres").value("headers").toObject();
        QVERIFY(headerValue(headers, "X-Parse-REST-API-Key").isEmpty());
        signedCall("/content/discover" + kT);
        headers = m_demo.lastRequest("/content/discover").value("headers").toObject();
        QVERIFY(headerValue(headers, "X-Parse-Application-Id").isEmpty());
    }

    void cleaningDropsNullEntries()
    {
        // Null members of objects go, null elements of arrays stay, as removing those would shift
        // the positions after them. So "a" disappears, "b" keeps only "d", and the object inside
        // "e" ends up empty but in place.
        const QJsonObject in {
            { "a", QJsonValue::Null },
            { "b", QJsonObject { { "c", QJsonValue::Null }, { "d", 1 } } },
            { "e", QJsonArray { QJsonValue::Null, QJsonObject { { "f", QJsonValue::Null } } } }
        };
        const QJsonObject expected { { "b", QJsonObject { { "d", 1 } } },
                                     { "e", QJsonArray { QJsonValue::Null, QJsonObject {} } } };
        QCOMPARE(JXAPIEngineer::handleAPICompletionData(in), QJsonValue(expected));
        QCOMPARE(JXAPIEngineer::handleAPICompletionData(QJsonValue("text")), QJsonValue("text"));
        // What comes before and after a dropped member stays, at every depth; an answer
        // without nulls comes back whole.
        const QJsonObject late {
            { "a", 1 },
            { "b", QJsonArray { "x", QJsonObject { { "c", 2 }, { "d", QJsonValue::Null } }, "y" } },
            { "e", "text" },
            { "f", QJsonValue::Null },
            { "g", QJsonArray { 3 } }
        };
        const QJsonObject lateExpected { { "a", 1 },
                                         { "b",
                                           QJsonArray { "x", QJsonObject { { "c", 2 } }, "y" } },
                                         { "e", "text" },
                                         { "g", QJsonArray { 3 } } };
        QCOMPARE(JXAPIEngineer::handleAPICompletionData(late), QJsonValue(lateExpected));
        QCOMPARE(JXAPIEngineer::handleAPICompletionData(lateExpected), QJsonValue(lateExpected));

        // objectFromJSonString takes no error callback, so the runner's second one goes unused.
        // The text is cleaned by the same rule: "x" is dropped, while the null in the array stays.
        const Outcome parsed = run([&](JXCompletion done, JXErrorBlock) {
            api().objectFromJSonString(R"({"x":null,"y":[1,null]})", done);
        });
        QCOMPARE(parsed.answer,
                 QJsonValue(QJsonObject { { "y", QJsonArray { 1, QJsonValue::Null } } }));
        // Text that does not parse still completes, with null as the answer, so a caller has to
        // check for null instead of waiting for an error.
        const Outcome broken = run([&](JXCompletion done, JXErrorBlock) {
            api().objectFromJSonString("{not json", done);
        });
        // The count matters here, because an Outcome starts with a null answer and the check below
        // would also pass if no callback had come.
        QCOMPARE(broken.completions, 1);
        QVERIFY(broken.answer.isNull());
    }
};

// Builds a main() with a core application only, which gives the network calls their event loop
// without a display. The include after it is needed because a Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TestApiPipeline)
#include "tst_api_pipeline.moc"
