// Social sign-in against the demo OAuth provider, and how sign-in answers are read.
#include "CallRecorder.h"

#include "support/DemoService.h"
#include "support/LogCapture.h"
#include "support/OAuthBrowser.h"
#include "support/Settle.h"

#include "core/account/AccessTokenStore.h"
#include "core/account/JXUserObject.h"
#include "core/account/LoopbackReplyHandler.h"
#include "core/account/OAuthSignIn.h"
#include "core/application/AccountSession.h"
#include "core/base/AppConfig.h"
#include "support/TestTime.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Holds one sign-in attempt together with the spies that count its two end signals. Members are
// destroyed in reverse order, so the spies go before the sign-in they watch. The navigator is
// borrowed from the fixture and shared by all attempts: a later begin() clears the list that
// authorisation() reads, so an older Run loses its address.
struct Run
{
    const RecordingNavigator *navigator = nullptr;
    std::unique_ptr<OAuthSignIn> signIn;
    std::unique_ptr<QSignalSpy> succeeded;
    std::unique_ptr<QSignalSpy> failed;
    // The address the sign-in handed to the browser; empty until it did.
    QUrl authorisation() const
    {
        const QList<RecordingNavigator::Request> requests = navigator->requestList();
        // Searched from the newest request back, so the latest address handed to the browser wins.
        // Requests whose text lacks the "browser:" prefix are passed over.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->text.startsWith(QLatin1String("browser:")))
                return it->url;
        }
        return {};
    }
    // Either signal counts as an end, so a wait on this stops early on a failure and the caller
    // must still check which one came. The spies are dereferenced unchecked; begin() fills them
    // before handing the Run out.
    bool ended() const { return succeeded->count() + failed->count() > 0; }
    OAuthSignIn::Failure failure() const
    {
        // Cancelled stands in when no failure was recorded. No row of fails_data() expects it, so
        // a missing signal cannot pass there as a match.
        return failed->isEmpty() ? OAuthSignIn::Failure::Cancelled
                                 : failed->first().first().value<OAuthSignIn::Failure>();
    }
};

} // namespace

// Drives OAuthSignIn as a browser and a provider would. Most tests follow one path: begin() starts
// the sign-in, authorisation() yields the address it asked to open, m_browser turns that into the
// return address, and fetching the return address hands the code to the listener, which leads to
// the exchange at m_demo. The last few tests skip the browser and check the service's answers or
// the static readers of AccountSession.
class TestAccountSignIn : public QObject
{
    Q_OBJECT

private:
    // These helpers live for the whole test class. init() resets the service before each test
    // function and each data row; the navigator is put back by begin() instead, so a test that
    // bypasses begin() has to set it up itself.
    DemoService m_demo;
    OAuthBrowser m_browser;
    RecordingNavigator m_navigator;

    // Starts a sign-in whose browser only records the address it was given.
    std::unique_ptr<Run> begin(const QString &provider)
    {
        auto run = std::make_unique<Run>();
        // Without this, authorisation() could return the address of an earlier sign-in and the
        // wait for a non-empty address would end at once.
        m_navigator.clear();
        // The navigator is shared, and failsWithoutBrowserOrSettings() leaves it refusing to open
        // a browser.
        m_navigator.setBrowserOpens(true);
        run->navigator = &m_navigator;
        run->signIn = std::make_unique<OAuthSignIn>(OAuthSignIn::provider(provider));
        // Both spies must be attached before start(), because a sign-in may fail while start() is
        // still running. An unconfigured provider does so, and a spy attached afterwards would
        // miss the signal.
        run->succeeded = std::make_unique<QSignalSpy>(run->signIn.get(), &OAuthSignIn::succeeded);
        run->failed = std::make_unique<QSignalSpy>(run->signIn.get(), &OAuthSignIn::failed);
        run->signIn->start();
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy keeps signal arguments as QVariant, so the enum has to be registered before
        // failed() is spied on and its value read back.
        qRegisterMetaType<OAuthSignIn::Failure>();
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
    }

    void init()
    {
        // Qt Test runs init() before every data row too. The exact request count in signsIn() and
        // the "nothing exchanged" checks depend on records of earlier rows being gone. If the
        // reset fails, the test function itself is skipped.
        QVERIFY(m_demo.reset());
        AccessTokenStore::clear();
    }

    // The browser step and the exchange, with the exact parameters of both requests;
    // the provider's token then signs its demo user in at the service.
    void signsIn_data()
    {
        // The prefix tells the two providers' tokens apart, and the user is the name the service
        // must report once it has been given that token.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("tokenPrefix");
        QTest::addColumn<QString>("user");
        QTest::newRow("google") << "google"
                                << "ya29.demo-"
                                << "minh";
        QTest::newRow("facebook") << "facebook"
                                  << "EAAdemo"
                                  << "lan";
    }
    void signsIn()
    {
        QFETCH(QString, provider);
        QFETCH(QString, tokenPrefix);
        QFETCH(QString, user);
        const auto run = begin(provider);
        QTRY_VERIFY(!run->authorisation().isEmpty());

        // The parameters are read from the very address the browser would open. FullyDecoded
        // undoes the percent-encoding where a value is compared with plain text, such as the
        // redirect address with its colons and slashes.
        const QUrlQuery ask(run->authorisation());
        const QString redirect = run->signIn->redirectUri().toString();
        QVERIFY(redirect.startsWith("http://127.0.0.1:"));
        QCOMPARE(run->authorisation().adjusted(QUrl::RemoveQuery).toString(),
                 AppConfig::value(provider + "/authorize_url").toString());
        QCOMPARE(ask.queryItemValue("response_type"), QStringLiteral("code"));
        QCOMPARE(ask.queryItemValue("client_id", QUrl::FullyDecoded),
                 AppConfig::value(provider + "/client_id").toString());
        QCOMPARE(ask.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect);
        QCOMPARE(ask.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
        const QString state = ask.queryItemValue("state", QUrl::FullyDecoded);
        QVERIFY(state.size() >= 22);
        const QString challenge = ask.queryItemValue("code_challenge", QUrl::FullyDecoded);
        // S256 gives a SHA-256 digest in unpadded base64url: 32 bytes are 256 bits, at 6 bits a
        // character that is 42.7, so 43 characters.
        QCOMPARE(challenge.size(), 43);

        // The code comes back percent-encoded ("4%2F...") and must reach the exchange decoded.
        const QUrl back = m_browser.authorise(run->authorisation());
        QVERIFY(back.toString(QUrl::FullyEncoded).contains("code=4%2F"));
        const QString code = QUrlQuery(back).queryItemValue("code", QUrl::FullyDecoded);
        QCOMPARE(m_browser.get(back).status, 200);
        // The page is answered before the exchange has necessarily finished, so a status of 200
        // says nothing about the result yet.
        QTRY_VERIFY_WITH_TIMEOUT(run->ended(), 15000);
        QCOMPARE(run->failed->count(), 0);
        // An entry is certain to exist: the run has ended and no failure was counted, so
        // succeeded() fired at least once.
        const QString token = run->succeeded->first().first().toString();
        QVERIFY(token.startsWith(tokenPrefix));

        const QJsonObject exchange = m_demo.lastRequest("/oauth2/token");
        QCOMPARE(exchange.value("method").toString(), QStringLiteral("POST"));
        const QJsonObject form = exchange.value("form").toObject();
        QCOMPARE(form.value("grant_type").toString(), QStringLiteral("authorization_code"));
        QCOMPARE(form.value("code").toString(), code);
        // Guards the comparison above: a code left percent-encoded would begin with "4%2F" here.
        QVERIFY(code.startsWith("4/"));
        QCOMPARE(form.value("redirect_uri").toString(), redirect);
        QCOMPARE(form.value("client_id").toString(),
                 AppConfig::value(provider + "/client_id").toString());
        // This ties the two requests together. The verifier first appears in the exchange, and its
        // hash must equal the challenge sent earlier through the browser; a verifier newly made
        // for the exchange would not match.
        QCOMPARE(OAuthBrowser::s256(form.value("code_verifier").toString()), challenge);
        QVERIFY(!form.contains("client_secret"));
        // One sign-in may spend its code only once; a silent retry would raise this count to 2.
        QCOMPARE(exchange.value("count").toInt(), 1);

        auto &api = JXAPIEngineer::sharedInstance();
        // The lambda can capture by reference because runCall() invokes it before returning. The
        // callbacks d and f may be kept longer by the API, since they share ownership of the
        // outcome.
        const Outcome login = runCall([&](JXCompletion d, JXErrorBlock f) {
            if (provider == "google")
                api.loginWithGooglePlusAccessToken(token, d, f);
            else
                api.loginFacebookWithFacebookAccessToken(token, d, f);
        });
        const AccountSession::LoginAnswer read = AccountSession::readLoginAnswer(login.answer);
        QVERIFY(read.ok);
        QCOMPARE(read.user.value("username").toString(), user);
    }

    // Every way the browser step or the exchange goes wrong ends in one failure.
    void fails_data()
    {
        // Each row sets exactly one of tamper and fault: a tampered return stops before the
        // exchange, while a fault leaves the return intact and spoils the token endpoint's answer.
        QTest::addColumn<QString>("tamper"); // what the test does to the way back
        QTest::addColumn<QString>("fault"); // a fault of the token endpoint
        QTest::addColumn<OAuthSignIn::Failure>("failure");
        using F = OAuthSignIn::Failure;
        QTest::newRow("access denied") << "denied"
                                       << "" << F::Denied;
        QTest::newRow("no code") << "nocode"
                                 << "" << F::NoCode;
        // This row and the next end in the same NoToken: an answer that cannot be parsed is
        // reported like one that parses but lacks the token.
        QTest::newRow("no access token in the answer") << ""
                                                       << "empty" << F::NoToken;
        QTest::newRow("answer not JSON") << ""
                                         << "notjson" << F::NoToken;
        QTest::newRow("exchange refused") << ""
                                          << "http500" << F::Refused;
        QTest::newRow("transport error") << ""
                                         << "drop" << F::Transport;
    }
    void fails()
    {
        QFETCH(QString, tamper);
        QFETCH(QString, fault);
        QFETCH(OAuthSignIn::Failure, failure);
        // The fault has to be in place before the return address is fetched, as that fetch sets
        // off the exchange.
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/oauth2/token", fault, 1));
        const auto run = begin("google");
        QTRY_VERIFY(!run->authorisation().isEmpty());
        QUrl back = m_browser.authorise(run->authorisation());
        QUrlQuery query(back);
        const QString state = query.queryItemValue("state", QUrl::FullyDecoded);
        if (tamper == "denied") {
            // The query is rebuilt as a provider's refusal, with the genuine state kept. Without
            // that state the listener would ignore the return as a stray one, and the run would
            // not end.
            query.clear();
            query.addQueryItem("error", "access_denied");
            query.addQueryItem("state", state);
        } else if (tamper == "nocode") {
            // Only the code goes; the state stays, so the return is accepted as belonging to this
            // sign-in and fails for the missing code alone.
            query.removeAllQueryItems("code");
        }
        back.setQuery(query);
        m_browser.get(back);
        QTRY_VERIFY_WITH_TIMEOUT(run->ended(), 15000);
        QCOMPARE(run->succeeded->count(), 0);
        QCOMPARE(run->failed->count(), 1);
        QCOMPARE(run->failure(), failure);
        // Leaves time for a second signal. The sum below must still be 1, so a failure reported
        // twice, or a failure followed by a success, is caught.
        QVERIFY(settleEvents());
        QCOMPARE(run->failed->count() + run->succeeded->count(), 1);
        if (!tamper.isEmpty()) // nothing was exchanged
            QVERIFY(m_demo.lastRequest("/oauth2/token").isEmpty());
    }

    // Any local process can reach the listener. Returns without this sign-in's state
    // (none, another one) are answered and ignored; the browser's own return then
    // signs in. Every page sends the user back to the app without claiming success.
    void strayCallbacksAreIgnored()
    {
        const auto run = begin("google");
        QTRY_VERIFY(!run->authorisation().isEmpty());
        const QUrl back = m_browser.authorise(run->authorisation());
        const QString state = QUrlQuery(back).queryItemValue("state", QUrl::FullyDecoded);
        const QString code = QUrlQuery(back).queryItemValue("code", QUrl::FullyDecoded);
        const QUrl callback = back.adjusted(QUrl::RemoveQuery);
        QVERIFY(!state.isEmpty() && !code.isEmpty());
        // The four cases are no query at all, a code without a state, a code with a nearly right
        // state, and a refusal without a state. The extra "x" makes the third differ only at its
        // end, which would expose a comparison of just the leading characters. The last shows that
        // a stray error cannot end the sign-in either.
        for (const QString &query :
             { QString(), QStringLiteral("code=4%2Fforged"), "code=4%2Fforged&state=" + state + "x",
               QStringLiteral("error=access_denied") }) {
            QUrl stray = callback;
            stray.setQuery(query);
            const OAuthBrowser::Page page = m_browser.get(stray);
            QCOMPARE(page.status, 200);
            QVERIFY2(page.body.contains(QByteArray(LoopbackReplyHandler::kPageText)),
                     page.body.constData());
            // Pending events must run first; otherwise the next check could pass merely because
            // the end signal had not been delivered yet.
            QVERIFY(settleEvents());
            QVERIFY2(!run->ended(), qPrintable(query));
            QVERIFY(run->signIn->isRunning());
        }
        QVERIFY(m_demo.lastRequest("/oauth2/token").isEmpty()); // nothing exchanged yet

        const OAuthBrowser::Page page = m_browser.get(back);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains(QByteArray(LoopbackReplyHandler::kPageText)));
        QVERIFY(!page.body.contains("Signed in"));
        QTRY_VERIFY_WITH_TIMEOUT(run->ended(), 15000);
        QCOMPARE(run->failed->count(), 0);
        QVERIFY(run->succeeded->first().first().toString().startsWith("ya29.demo-"));
        // The code exchanged must be the one from the genuine return. Had a forged query been
        // taken up, "4/forged" would stand here.
        QCOMPARE(m_demo.lastRequest("/oauth2/token").value("form").toObject().value("code"),
                 QJsonValue(code));
    }

    // A request that never ends its head is cut off at a few KiB, not kept: the
    // listener closes at once (long before its idle deadline) and keeps serving;
    // other paths and methods get their error answers.
    void listenerCutsOffOversizedRequests()
    {
        const auto run = begin("google");
        QTRY_VERIFY(!run->authorisation().isEmpty());
        const QUrl redirect = run->signIn->redirectUri();

        QTcpSocket flood;
        flood.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        QElapsedTimer clock;
        clock.start();
        // The socket is still connecting, so the bytes wait in its buffer and go out as the event
        // loop runs. No blank line follows, so the head never ends, and 1 MiB is far beyond a
        // limit of a few KiB.
        flood.write("GET /callback?state=" + QByteArray(1024 * 1024, 'a'));
        QTRY_VERIFY_WITH_TIMEOUT(flood.state() == QAbstractSocket::UnconnectedState, 5000);
        QVERIFY2(clock.elapsed() < LoopbackReplyHandler::kRequestTimeoutMs / 2,
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(run->signIn->isRunning());

        // The listener runs on this thread: wait with its events running.
        const auto raw = [&](const QByteArray &request) {
            QTcpSocket socket;
            QByteArray answer;
            QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
            socket.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
            socket.write(request);
            // The listener closes the connection after answering, so the disconnect marks the end
            // of the answer. On a timeout the text returned starts with no HTTP status line, which
            // makes the caller's startsWith() check fail.
            if (!TestTime::waitFor(
                    [&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000))
                return QByteArray("still open");
            // Adds bytes that were buffered but not yet collected by the readyRead handler when
            // the connection closed.
            return answer + socket.readAll();
        };
        // One wrong thing per request: the path gives 404, the method 405, and a line that is no
        // request at all 400. Each call opens its own connection, so these also show that the
        // listener survived the flood.
        QVERIFY(raw("GET /other HTTP/1.1\r\nHost: x\r\n\r\n").startsWith("HTTP/1.1 404"));
        QVERIFY(raw("POST /callback HTTP/1.1\r\nHost: x\r\n\r\n").startsWith("HTTP/1.1 405"));
        QVERIFY(raw("nonsense\r\n\r\n").startsWith("HTTP/1.1 400"));

        // Idle connections are held to a bounded number: at the cap the one that has
        // sent least goes (the oldest of equals) and the new one is served, so held
        // connections never shut out the browser's; the way back works after they go.
        QVERIFY(settleEvents()); // the answered connections are gone
        // The position in this list is the order of arrival. Sockets the listener has closed stay
        // in it, so an index keeps naming the same connection throughout.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        const auto connected = [&] {
            QList<int> open;
            for (int i = 0; i < int(idle.size()); ++i)
                if (idle.at(size_t(i))->state() == QAbstractSocket::ConnectedState)
                    open << i;
            return open;
        };
        // Fills the listener up, one connection at a time so they arrive in order.
        const auto holdIdle = [&] {
            // Lets the listener notice earlier closes and read bytes already written before the
            // places are counted. A failed check in here returns from the lambda only, not from
            // the test.
            QVERIFY(settleEvents());
            // Only open connections count, so a call tops the set up. The first call opens
            // kMaxClients sockets; after one of them has been dropped, the next call opens a
            // single new one at the end of the list.
            while (connected().size() < LoopbackReplyHandler::kMaxClients) {
                idle.push_back(std::make_unique<QTcpSocket>());
                QTcpSocket *socket = idle.back().get();
                socket->connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
                // An unfinished head of 13 bytes, the same for each socket, so all start out equal
                // in what they have sent.
                socket->write("GET /callback");
                // Connected and fully written on this side, then settled so that the listener has
                // accepted and read it before the next one comes. Otherwise the order of arrival
                // would be uncertain.
                QTRY_VERIFY(socket->state() == QAbstractSocket::ConnectedState
                            && socket->bytesToWrite() == 0);
                QVERIFY(settleEvents());
            }
        };
        holdIdle();
        QVERIFY(raw("GET /other HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
        // All held connections have sent 13 bytes, so age decides and index 0 goes. The request
        // that pushed it out is answered and closed as well, which leaves one place free.
        QTRY_VERIFY(!connected().contains(0));
        QCOMPARE(connected().size(), LoopbackReplyHandler::kMaxClients - 1);
        // Older ones that sent more stay; the oldest of those that sent least goes.
        QVERIFY(idle.at(1)->write(" HTTP/1.1\r\n") > 0);
        QVERIFY(idle.at(2)->write(" HTTP/1.1\r\n") > 0);
        holdIdle();
        QVERIFY(raw("GET /other HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
        // Indexes 1 and 2 are older but have sent more. Among those with 13 bytes index 3 is now
        // the oldest, so it goes.
        QTRY_VERIFY(!connected().contains(3));
        QVERIFY(connected().contains(1) && connected().contains(2));
        QCOMPARE(connected().size(), LoopbackReplyHandler::kMaxClients - 1);
        idle.clear();
        // The listener learns of the closed sockets only as events run, so the request is tried
        // again; each attempt is a new connection.
        QTRY_VERIFY(raw("GET /other HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
        QVERIFY(!run->ended());

        // The browser's way back completes while a full set of idle connections is held.
        holdIdle();
        // At the cap the browser's connection pushes out an idle one, as the earlier requests did,
        // and carries the code through to the exchange.
        QCOMPARE(m_browser.get(m_browser.authorise(run->authorisation())).status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(run->ended(), 15000);
        QCOMPARE(run->succeeded->count(), 1);
    }

    // The exchange leaves through the network policy: its log line (without the code
    // or the verifier), and no header of the service or of the hosted backend.
    void exchangeGoesThroughThePolicy()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vod.api.debug=true"));
        // Capturing starts before the sign-in so that everything it logs is included. The pointer
        // lets the capture end before the checks, so their own output is not swallowed.
        auto capture = std::make_unique<LogCapture>(LogCapture::Forward::No);
        const auto run = begin("google");
        QTRY_VERIFY(!run->authorisation().isEmpty());
        const QUrl back = m_browser.authorise(run->authorisation());
        const QString code = QUrlQuery(back).queryItemValue("code", QUrl::FullyDecoded);
        QCOMPARE(m_browser.get(back).status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(run->ended(), 15000);
        // Copied out first, as the capture is destroyed on the next line.
        const QStringList lines = capture->lines();
        capture.reset();
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(run->succeeded->count(), 1);

        const QStringList exchangeLines = lines.filter("/oauth2/token");
        QCOMPARE(exchangeLines.size(), 1);
        QVERIFY(exchangeLines.first().contains("curl -X POST"));
        const QJsonObject exchange = m_demo.lastRequest("/oauth2/token");
        const QString verifier
            = exchange.value("form").toObject().value("code_verifier").toString();
        // Every string contains the empty string, so an empty code or verifier would make the loop
        // below fail for the wrong reason.
        QVERIFY(!code.isEmpty() && !verifier.isEmpty());
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(code) && !line.contains(verifier), qPrintable(line));
            // A form body would carry the code encoded, "4%2F..." for "4/...", which the plain
            // search above does not find.
            QVERIFY2(!line.contains(QString::fromLatin1(QUrl::toPercentEncoding(code))),
                     qPrintable(line));
        }
        const QJsonObject headers = exchange.value("headers").toObject();
        // With no headers recorded the loop would check nothing and pass.
        QVERIFY(!headers.isEmpty());
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            // HTTP header names ignore case, so they are lowered before the comparison.
            const QString name = it.key().toLower();
            QVERIFY2(name != "x-application-client" && !name.startsWith("x-parse-"),
                     qPrintable(it.key()));
        }
    }

    void failsWithoutBrowserOrSettings()
    {
        // The sign-ins here are built directly because begin() would switch the browser back on.
        m_navigator.setBrowserOpens(false);
        OAuthSignIn noBrowser(OAuthSignIn::provider("google"));
        QSignalSpy failed(&noBrowser, &OAuthSignIn::failed);
        noBrowser.start();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().value<OAuthSignIn::Failure>(),
                 OAuthSignIn::Failure::NoBrowser);

        OAuthSignIn unknown(OAuthSignIn::provider("nobody"));
        QSignalSpy failedToo(&unknown, &OAuthSignIn::failed);
        unknown.start();
        // Compared at once, without waiting: missing settings must be reported before start()
        // returns, whereas the browser failure above may come later.
        QCOMPARE(failedToo.count(), 1);
        QCOMPARE(failedToo.first().first().value<OAuthSignIn::Failure>(),
                 OAuthSignIn::Failure::NotConfigured);
    }

    // The service's sign-in endpoints take only tokens the provider issued for that
    // provider's client.
    void serviceChecksProviderTokens()
    {
        auto &api = JXAPIEngineer::sharedInstance();
        const Outcome forged = runCall([&](JXCompletion d, JXErrorBlock f) {
            // This has the prefix of a genuine token, so the refusal shows that the service looks
            // beyond the prefix.
            api.loginWithGooglePlusAccessToken("ya29.demo-0123456789abcdef", d, f);
        });
        // The refusal must arrive as an answer, not as an error: code() gives -1 when no answer
        // came or its code is not a number, so neither can pass for 3.
        QCOMPARE(forged.code(), 3);
        const Outcome oldStyle = runCall([&](JXCompletion d, JXErrorBlock f) {
            api.loginFacebookWithFacebookAccessToken("fb-demo", d, f);
        });
        QCOMPARE(oldStyle.code(), 3);
    }

    // A user record without a usable user name or e-mail asks for the completion form.
    void profileCompletion_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("needed");
        QTest::newRow("complete") << QJsonObject { { "username", "demo" }, { "email", "d@x.vn" } }
                                  << false;
        // A single space counts as no name at all, so testing for an empty string would not be
        // enough.
        QTest::newRow("user name of one space")
            << QJsonObject { { "username", " " }, { "email", "d@x.vn" } } << true;
        QTest::newRow("no user name") << QJsonObject { { "email", "d@x.vn" } } << true;
        QTest::newRow("empty e-mail")
            << QJsonObject { { "username", "demo" }, { "email", "" } } << true;
    }
    void profileCompletion()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, needed);
        // The user object is shared by all rows. Logging out first keeps the name set by the first
        // row from hiding its absence in a later one.
        JXUserObject::sharedInstance().logoutUser();
        JXUserObject::sharedInstance().setUserIsLoginWithDict(record);
        QCOMPARE(AccountSession::needsProfileCompletion(), needed);
    }

    // Only "code" 0 with a user record that carries an access token signs in.
    void readsLoginAnswers_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        const QJsonObject user { { "access_token", "tok-demo-101" }, { "username", "demo" } };
        QTest::newRow("code 0 with a token")
            << QJsonValue(QJsonObject { { "code", 0 }, { "data", user } }) << true << "";
        // The code is accepted as text as well as a number.
        QTest::newRow("code \"0\" with a token")
            << QJsonValue(QJsonObject { { "code", "0" }, { "data", user } }) << true << "";
        QTest::newRow("code 0 without a token") << QJsonValue(
            QJsonObject { { "code", 0 }, { "data", QJsonObject { { "username", "demo" } } } })
                                                << false << "";
        QTest::newRow("code 0, empty token") << QJsonValue(
            QJsonObject { { "code", 0 }, { "data", QJsonObject { { "access_token", "" } } } })
                                             << false << "";
        // The user record is valid but wrapped in an array; it must not be dug out.
        QTest::newRow("code 0, data not a record")
            << QJsonValue(QJsonObject { { "code", 0 }, { "data", QJsonArray { user } } }) << false
            << "";
        QTest::newRow("code 3 with a message") << QJsonValue(
            QJsonObject { { "code", 3 }, { "message", "Wrong user name or password" } })
                                               << false << "Wrong user name or password";
        // The data alone would sign in, but a code other than 0 overrides it.
        QTest::newRow("another code with data")
            << QJsonValue(QJsonObject { { "code", 5 }, { "message", "Locked" }, { "data", user } })
            << false << "Locked";
        // A null value is also what Outcome holds when a call produced no answer.
        QTest::newRow("no answer") << QJsonValue() << false << "";
    }
    void readsLoginAnswers()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const AccountSession::LoginAnswer read = AccountSession::readLoginAnswer(answer);
        QCOMPARE(read.ok, ok);
        QCOMPARE(read.message, message);
        // A refused answer must yield no user record, even where it carried one, so a caller
        // cannot pick up a user by overlooking ok.
        QCOMPARE(read.user.isEmpty(), !ok);
    }
};

QTEST_MAIN(TestAccountSignIn)
#include "tst_account_signin.moc"
