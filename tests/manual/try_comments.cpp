// Opens a film's comments, wired as the film page wires them, in a real window against
// a demo service of its own, for a person to try by hand; it ends when the window is
// closed. Not a test: nothing is checked.
//   try_comments <film id> [--device ipad] [--size 320x480] [--lang en] [--logged-out]
#include "comments/CommentsHost.h"
#include "support/DemoService.h"
#include "support/RecordingNavigator.h"
#include "support/widgets/StubShell.h"
#include "support/widgets/WidgetTestSetup.h"
#include "ui/UiTestUtil.h"

#include "core/account/JXUserObject.h"
#include "core/device/Reachability.h"
#include "gui/app/AppNavigator.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

// Order matters here: the demo service comes up first, then the settings, language and user are
// put in place, and only then is the host built and given its film. Locals go away in reverse
// order, so the service outlives the window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("A film's comments to try by hand."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("film"), QStringLiteral("the film's id"));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("iphone or ipad"),
                                    QStringLiteral("kind"), QStringLiteral("iphone"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("the window, WxH"),
                                  QStringLiteral("size"));
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("vi or en"),
                                      QStringLiteral("language"), QStringLiteral("vi"));
    const QCommandLineOption loggedOut(QStringLiteral("logged-out"),
                                       QStringLiteral("no user signed in"));
    options.addOptions({ device, size, language, loggedOut });
    options.process(app);
    // Exactly one film id is required. showHelp prints the usage and ends the process with status
    // 1, so first() further down has an element to return.
    if (options.positionalArguments().size() != 1)
        options.showHelp(1);

    DemoService demo;
    if (!demo.start()) {
        std::fputs("the demo service did not start\n", stderr);
        return 1;
    }
    StubShell shell;
    prepareWidgetTest(demo.homePath(), nullptr);
    JXAPIEngineer::sharedInstance().reloadSettings();
    Reachability::setShared(std::make_unique<FakeReachability>());
    LocalizationSystem::sharedLocalSystem().setLanguage(options.value(language));
    AppNavigator navigator;
    ScopedNavigator installed(&navigator);
    if (!options.isSet(loggedOut))
        JXUserObject::sharedInstance().setUserIsLoginWithDict(
            QJsonObject { { "access_token", "tok-demo-101" },
                          { "userId", "101" },
                          { "username", "demo" },
                          { "fullname", "Demo User" } });

    // A value other than ipad counts as a phone, misspelt ones included.
    const bool tablet = options.value(device) == QLatin1String("ipad");
    // A given size replaces the default of the device, but not its tablet flag: an ipad at 320x480
    // is still built as a tablet.
    const QString shape = options.isSet(size)
        ? options.value(size)
        : (tablet ? QStringLiteral("768x1024") : QStringLiteral("375x667"));
    // For 480x320 the two sections are 480 and 320. A missing or non-numeric part converts to 0,
    // which makes the size empty and ends in the usage text instead of an unusable window.
    const QSize windowSize(shape.section('x', 0, 0).toInt(), shape.section('x', 1, 1).toInt());
    if (windowSize.isEmpty())
        options.showHelp(1);
    auto window = makeDeviceWindow(windowSize, tablet);
    window->setWindowTitle(QStringLiteral("comments"));
    auto *host = new CommentsHost(window.get());
    host->setGeometry(window->rect());
    host->show();
    host->section->setFilm(options.positionalArguments().first(), QStringLiteral("0"), 0);
    std::printf("service at %s\n", qPrintable(demo.origin()));
    // exec() blocks until the window closes, and a redirected stdout is buffered, so without the
    // flush the address could stay unseen for the whole run.
    std::fflush(stdout);
    const int status = app.exec();
    // Drops the fake while main still runs rather than leaving it to the teardown of statics.
    Reachability::setShared(nullptr);
    return status;
}
