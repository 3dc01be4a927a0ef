/*
 * Sets off each listed way of opening something, from a menu entry to a pushed address, and checks
 * that it arrives at the current navigator as one request. trigger() performs the action on the
 * real screen or helper and returns the start of the request to expect. The test installs a
 * recording navigator first, then waits for the request, as some come on a later turn of the event
 * loop. System URL handlers point at m_system, so an open that went round the navigator is caught
 * there and fails the test.
 */
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/StubAppState.h"
#include "support/UrlSink.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/device/DeviceProfile.h"
#include "core/push/OpenURLHelper.h"
#include "core/push/RemoteNotificationObject.h"
#include "gui/account/FeedbackViewController.h"
#include "gui/account/MoreViewController.h"
#include "gui/app/JXShareSheet.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/detail/PlayerOpener.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "support/TestTime.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

// Each value has a case in trigger() and a row in the data function; a new one needs both.
enum class Source {
    MoreStorePage,
    MoreFanPage,
    MoreFeedbackMail,
    FeedbackForm,
    HomeFanPageButton,
    VideoSiteTrailer,
    ShareSheet,
    ForcedUpdateLink,
    PushedWebPage,
    PushedCategory,
};
// Lets QTest keep the enum in a data column and fetch it again.
Q_DECLARE_METATYPE(Source)

// Every place that leaves the program (the browser, the mail client, the share
// page) asks the one navigator, so the application's wiring and a test's recorder
// see each of them; nothing reaches the system's URL opener on its own.
class TestOutsideOpens : public QObject
{
    Q_OBJECT

    DemoService m_demo;
    StubShell m_shell;
    StubAppState m_state;
    UrlSink m_system; // what bypasses the navigator
    // Holds the widgets of the current row. Replacing or resetting it destroys the window with its
    // children.
    std::unique_ptr<QWidget> m_window;

    // Shows a screen at phone size inside a navigation stack, as the program does. The pointer
    // returned is borrowed and is of use only until m_window is replaced or reset.
    template<typename Screen> Screen *open()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 568);
        auto *screen = newScreen<Screen>();
        auto *stack = new BaseNavigationController(screen, m_window.get());
        stack->setGeometry(m_window->rect());
        m_window->show();
        return screen;
    }

    // Expected addresses are read from the program's settings, so a changed address does not break
    // the test.
    static QString config(const char *key)
    {
        return AppConfig::value(QString::fromLatin1(key)).toString();
    }

    // Does what the user (or the service, or a push) does at the source; returns the
    // request the navigator is to see.
    QString trigger(Source source)
    {
        switch (source) {
        // The two numbers pick the entry on the screen: 2, 0 is the store page, 2, 2 the feedback
        // mail and 2, 3 the fan page.
        case Source::MoreStorePage:
            open<MoreViewController>()->didSelectItem(2, 0);
            return QStringLiteral("browser:") + config("app/store_url");
        case Source::MoreFanPage:
            open<MoreViewController>()->didSelectItem(2, 3);
            return QStringLiteral("browser:") + config("app/fan_page_url");
        case Source::MoreFeedbackMail:
            open<MoreViewController>()->didSelectItem(2, 2);
            // Ends at the address: the test compares only the beginning, so whatever follows it in
            // the mail link is left open.
            return QStringLiteral("mail:mailto:") + config("app/feedback_email");
        case Source::FeedbackForm: {
            auto *form = open<FeedbackViewController>();
            // The form gets a text before its send button is pressed, so that there is feedback to
            // send.
            form->textCommnet()->setPlainText(QStringLiteral("No sound"));
            form->findChild<JXNavigationBar *>()->buttonRight()->click();
            return QStringLiteral("mail:mailto:") + config("app/feedback_email");
        }
        case Source::HomeFanPageButton: {
            m_window = std::make_unique<QWidget>();
            // The cell is handed its navigator when it is built, so the recorder has to be the
            // current one by then.
            auto *cell = new JXFeatureInfoTableViewCell(Navigator::current(), m_window.get());
            cell->resize(320, 100);
            m_window->show();
            cell->btnShare()->click();
            return QStringLiteral("browser:") + config("app/fan_page_url");
        }
        case Source::VideoSiteTrailer: {
            m_window = std::make_unique<QWidget>();
            const QUrl link(QStringLiteral("https://www.youtube.com/watch?v=trailer1001"));
            PlayerOpener::openTrailer(Navigator::current(), link, QStringLiteral("Film"),
                                      m_window.get());
            return QStringLiteral("browser:") + link.toString();
        }
        case Source::ShareSheet: {
            m_window = std::make_unique<QWidget>();
            m_window->resize(320, 568);
            m_window->show();
            const QUrl film(m_demo.origin() + QStringLiteral("/film/1001"));
            JXShareSheet::present({ film, QStringLiteral("Film"), QUrl() }, m_window.get());
            auto *share = m_window->findChild<QPushButton *>(QStringLiteral("shareButton"));
            // Without the button nothing is clicked and no request comes, so the wait in the test
            // fails instead of a null pointer being used.
            if (!share)
                return QStringLiteral("no share button");
            share->click();
            // Built with the program's own function, so this checks where the share page goes and
            // not how its address is made up.
            return QStringLiteral("browser:")
                + JXFacebookHelper::webSharePage(film, QStringLiteral("Film")).toString();
        }
        case Source::ForcedUpdateLink: {
            const QString link = m_demo.origin() + QStringLiteral("/web/app");
            const QJsonObject row { { "force_update", true },
                                    { "version_key", "version_1_0_build_1" },
                                    { "link_force_update", link } };
            // The row has to be hosted before the settings are asked for. The link then opens only
            // after the answer has come and the alert has been answered.
            if (!m_demo.setHostedRows(QStringLiteral("SETTING"), QJsonArray { row }))
                return QStringLiteral("no hosted rows");
            JXAPIEngineer::sharedInstance().getParseSetting();
            return QStringLiteral("browser:") + link;
        }
        case Source::PushedWebPage:
            OpenURLHelper::handleRemoteNotificationWithParseObject(
                RemoteNotificationObject(QJsonObject { { "url", "https://vod.example/promo" } }));
            return QStringLiteral("browser:https://vod.example/promo");
        // A category opens inside the program, yet a push for it goes through the same navigator.
        case Source::PushedCategory:
            OpenURLHelper::handleRemoteNotificationWithParseObject(
                RemoteNotificationObject(QJsonObject { { "url", "category://5" } }));
            return QStringLiteral("category:5");
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startWidgetTestOnDemo(m_demo, QStringLiteral("en")));
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        // "mailto" is caught as well, so a feedback mail that went round the navigator would not
        // start a mail client.
        for (const char *scheme : { "http", "https", "mailto" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_system, "open");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : { "http", "https", "mailto" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void cleanup()
    {
        // Removes the row's widgets and any recorded opens, so neither can influence the next row.
        m_window.reset();
        m_system.opened.clear();
    }

    void eachOpenReachesTheNavigator_data()
    {
        QTest::addColumn<Source>("source");
        QTest::newRow("More: rate the app") << Source::MoreStorePage;
        QTest::newRow("More: fan page") << Source::MoreFanPage;
        QTest::newRow("More: feedback mail") << Source::MoreFeedbackMail;
        QTest::newRow("feedback form's send") << Source::FeedbackForm;
        QTest::newRow("home's fan-page button") << Source::HomeFanPageButton;
        QTest::newRow("video-site trailer") << Source::VideoSiteTrailer;
        QTest::newRow("share sheet's share button") << Source::ShareSheet;
        QTest::newRow("forced update's link") << Source::ForcedUpdateLink;
        QTest::newRow("pushed web page") << Source::PushedWebPage;
        QTest::newRow("pushed category") << Source::PushedCategory;
    }

    void eachOpenReachesTheNavigator()
    {
        QFETCH(Source, source);
        // Created before trigger(), since the screens and helpers use the navigator that is
        // current when they act.
        RecordingNavigator navigator;
        navigator.setBrowserOpens(true);
        navigator.setAnswer(0); // the forced update's alert is answered at once
        const QString expected = trigger(source);
        // Pushed addresses and service answers open on a later turn.
        QTRY_COMPARE_WITH_TIMEOUT(navigator.requests().size(), qsizetype(1), 10000);
        const QString request = navigator.requests().constFirst();
        // On failure both texts are printed, the request first and the expected beginning after
        // the slash.
        QVERIFY2(request.startsWith(expected), qPrintable(request + " / " + expected));
        // Checked last, after the request has arrived, so that a source which did both is caught
        // too.
        QVERIFY(m_system.opened.isEmpty());
    }
};

QTEST_MAIN(TestOutsideOpens)
#include "tst_outside_opens.moc"
