// A journey from the keyboard alone: Tab, the arrows, Return and Escape, each sent
// to the window's focused widget, never a click. From Home to a film, its picture,
// back to its page, to More and its Settings; after each key the focus sits on
// something the user can see.
#include "journeys/JourneySteps.h"
#include "journeys/KeyboardSteps.h"
#include "support/Settle.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QLabel>
#include <QTest>

#include <algorithm>

#include <functional>

using namespace JourneySteps;

namespace {

using KeyboardSteps::focusShown;
using KeyboardSteps::FocusTest;
using KeyboardSteps::tab;

// Whether the widget lies inside a widget of that class (or is one).
bool within(QWidget *widget, const char *className)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->inherits(className))
            return true;
    }
    return false;
}

// Tab until the focus lands; every stop on the way must show.
bool tabUntil(JourneyDriver &app, const FocusTest &landed, int most = 60)
{
    return KeyboardSteps::pressUntil(app, Qt::Key_Tab, landed, most,
                                     KeyboardSteps::Stops::EveryOneShows);
}

// Whether the screen (or something on it) holds the focus, and it shows.
bool holdsFocus(const JourneyDriver &app, QWidget *screen)
{
    QWidget *focus = app.focusWidget();
    return focus && (focus == screen || screen->isAncestorOf(focus)) && app.focused();
}

FocusTest named(const QString &accessibleName)
{
    return [accessibleName](QWidget *focus) {
        return focus && focus->accessibleName() == accessibleName;
    };
}

// A widget of the class that paints the text.
FocusTest showing(const JourneyDriver &app, const char *className, const QString &text)
{
    return [&app, className, text](QWidget *focus) {
        return focus && focus->inherits(className) && app.find(Target::text(text), focus);
    };
}

} // namespace

class TestJourneyKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void homeFilmPlayerAndSettings()
    {
        JourneyDriver app;
        QVERIFY(app.launch());
        QVERIFY(app.waitForScreen("JXFeatureViewController"));

        // Tab reaches a strip of films on Home; Right moves along it, Return opens
        // the film under the mark.
        // Its rows with their films, not the placeholders drawn while they load.
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Phim mới cập nhật"))));
        QVERIFY(app.waitFor(Target::className("JXFeatureTopFilmTableViewCell")));
        QVERIFY(tabUntil(app, [](QWidget *focus) {
            return focus && focus->inherits("BaseCollectionView")
                && within(focus, "JXFeatureTopFilmTableViewCell")
                && !within(focus, "JXMyRecentTableViewCell");
        }));
        app.saveScreenshot(QStringLiteral("home-strip"));
        app.press(Qt::Key_Right);
        QVERIFY(focusShown(app, "Right"));
        app.press(Qt::Key_Return);
        QWidget *detail = app.waitForScreen("JXFilmDetailViewController");
        QVERIFY(detail);
        QTRY_VERIFY2_WITH_TIMEOUT(holdsFocus(app, detail), qPrintable(app.describeFocus()), 10000);

        // The page's play button, once the film has loaded, then the picture.
        QVERIFY(app.waitFor(Target::accessibleName(QStringLiteral("Play")), detail));
        QVERIFY(tabUntil(app, named(QStringLiteral("Play"))));
        app.saveScreenshot(QStringLiteral("play-button"));
        app.press(Qt::Key_Return);

        // Playing asks for a sign-in: the alert's sign-in button, the form's fields
        // (the first one focused), Return, and back on the film's page.
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Bạn cần đăng nhập để xem phim"))));
        QVERIFY(focusShown(app, "the alert opening"));
        QVERIFY(tabUntil(app, showing(app, "QPushButton", QStringLiteral("Đăng nhập")), 4));
        app.press(Qt::Key_Return);
        QWidget *login = app.waitForScreen("LoginView");
        QVERIFY(login);
        QTRY_VERIFY2_WITH_TIMEOUT(holdsFocus(app, login), qPrintable(app.describeFocus()), 10000);
        app.type(kUser);
        app.press(Qt::Key_Tab);
        QVERIFY(focusShown(app, "Tab in the form"));
        app.type(kPassword);
        app.press(Qt::Key_Return);
        QVERIFY(app.waitUntilGone(Target::className("LoginView")));
        QCOMPARE(app.waitForScreen("JXFilmDetailViewController"), detail);
        QTRY_VERIFY2_WITH_TIMEOUT(holdsFocus(app, detail), qPrintable(app.describeFocus()), 10000);
        app.saveScreenshot(QStringLiteral("signed-in"));
        QVERIFY(tabUntil(app, named(QStringLiteral("Play"))));
        app.press(Qt::Key_Return);
        QWidget *player = app.waitForScreen("JXPlayerViewController");
        QVERIFY(player);
        QVERIFY(app.waitForVideoPicture());
        QVERIFY(focusShown(app, "the player opening"));
        app.saveScreenshot(QStringLiteral("playing"));

        // Escape leaves the player; the focus is back on the film's page.
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXPlayerViewController")));
        QCOMPARE(app.waitForScreen("JXFilmDetailViewController"), detail);
        QTRY_VERIFY2_WITH_TIMEOUT(holdsFocus(app, detail), qPrintable(app.describeFocus()), 10000);

        // Home's recent card: I opens the film's page, Return plays it.
        QVERIFY(tabUntil(app, tab(QStringLiteral("Nổi bật")), 200));
        app.press(Qt::Key_Return);
        QWidget *home = app.waitForScreen("JXFeatureViewController");
        QVERIFY(home);
        QVERIFY(app.waitFor(Target::className("JXMyRecentTableViewCell"), home));
        const FocusTest recentCard = [](QWidget *focus) {
            return focus && focus->inherits("BaseCollectionView")
                && within(focus, "JXMyRecentTableViewCell");
        };
        QVERIFY(tabUntil(app, recentCard));
        app.press(Qt::Key_I);
        QVERIFY(app.waitForScreen("JXFilmDetailViewController"));
        app.press(Qt::Key_Escape);
        QCOMPARE(app.waitForScreen("JXFeatureViewController"), home);
        QTRY_VERIFY2_WITH_TIMEOUT(recentCard(app.focusWidget()) && app.focused(),
                                  qPrintable(app.describeFocus()), 10000);
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("JXPlayerViewController"));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("JXPlayerViewController")));
        QCOMPARE(app.waitForScreen("JXFeatureViewController"), home);

        // On to the tab bar's More, Return, then its Settings row.
        // (past every episode's buttons of the series on the page)
        QVERIFY(tabUntil(app, tab(QStringLiteral("Thêm")), 200));
        app.press(Qt::Key_Return);
        QWidget *more = app.waitForScreen("JXMoreViewController");
        QVERIFY(more);
        QVERIFY(focusShown(app, "the tab switching"));
        QVERIFY(tabUntil(app, showing(app, "AccountRow", QStringLiteral("Cài đặt"))));
        app.saveScreenshot(QStringLiteral("settings-row"));
        app.press(Qt::Key_Return);
        QWidget *settings = app.waitForScreen("JXSettingViewController");
        QVERIFY(settings);
        QTRY_VERIFY2_WITH_TIMEOUT(holdsFocus(app, settings), qPrintable(app.describeFocus()),
                                  10000);
        app.saveScreenshot(QStringLiteral("settings"));
    }
};

QTEST_MAIN(TestJourneyKeyboard)
#include "tst_journey_keyboard.moc"
