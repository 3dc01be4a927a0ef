/*
 * Turns the command line into the struct's fields, or into an exit status when the program should
 * not go on. The parser checks the options' form and may end the process itself; the values are
 * checked afterwards, the device before the size because the size is allowed for a phone only. The
 * window system's options are declared merely so that the parser accepts them, and their values
 * are never read here.
 */
#include "core/application/LaunchOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace {

// What QGuiApplication and QApplication take from the command line themselves: passed
// over here, so they still reach the window system.
constexpr const char *kWindowSystemValueOptions[] = { "platform",        "platformpluginpath",
                                                      "platformtheme",   "plugin",
                                                      "qwindowgeometry", "geometry",
                                                      "qwindowtitle",    "title",
                                                      "qwindowicon",     "icon",
                                                      "display",         "session",
                                                      "style",           "stylesheet" };
// These stand alone. Listed among the value options, one of them would swallow the argument after
// it as its value.
constexpr const char *kWindowSystemFlags[]
    = { "reverse", "widgetcount", "testability", "qdevel", "nograb", "dograb", "sync" };

} // namespace

// The application object lives only for this call, since Qt allows one at a time and the windowed
// one is made later. Fields whose option is absent keep their defaults, so phoneSize and pushFile
// stay empty.
std::optional<int> LaunchOptions::read(int argc, char *argv[])
{
    // Only for the parser's help and messages (the program's name and arguments); no
    // window system is reached.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vod"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOD_SHORT_VERSION));

    QCommandLineParser parser;
    // The window system's options come with one dash, as "-platform offscreen".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    // The default means the check after parsing always has a kind to read, whether or not the
    // option was given.
    parser.addOption({ QStringLiteral("device"), QStringLiteral("Device profile: iphone or ipad."),
                       QStringLiteral("kind"), QStringLiteral("iphone") });
    parser.addOption(
        { QStringLiteral("size"),
          QStringLiteral("Phone window size: 320x480, 320x568, 375x667 (default) or 414x736."),
          QStringLiteral("WxH") });
    parser.addOption({ QStringLiteral("push"),
                       QStringLiteral("Hand a push payload (a JSON object) to the running program, "
                                      "or launch with it."),
                       QStringLiteral("file") });
    for (const char *name : kWindowSystemValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        // Hidden, so that the help lists only the program's own options.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kWindowSystemFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Says the help, or what is wrong, and ends the process.
    parser.process(core);

    // The parser takes any text as a value; parseKind() is what turns down an unknown kind, and it
    // fills the field the size check relies on.
    if (!DeviceProfile::parseKind(parser.value(QStringLiteral("device")), &device)) {
        qCritical("--device takes iphone or ipad");
        return 2;
    }
    if (parser.isSet(QStringLiteral("size"))) {
        const QStringList phones { QStringLiteral("320x480"), QStringLiteral("320x568"),
                                   QStringLiteral("375x667"), QStringLiteral("414x736") };
        const QString size = parser.value(QStringLiteral("size"));
        // The kind counts as much as the size: "--device ipad --size 375x667" ends with 2 although
        // the size is in the list.
        if (device != DeviceProfile::Kind::Phone || !phones.contains(size)) {
            qCritical("--size takes one of the phone sizes 320x480, 320x568, 375x667, 414x736");
            return 2;
        }
        // The list above has already vouched for the form, so both parts exist and are numbers:
        // "414x736" becomes QSize(414, 736).
        const QStringList parts = size.split(QLatin1Char('x'));
        phoneSize = QSize(parts.at(0).toInt(), parts.at(1).toInt());
    }
    // Only the name is kept; the file is not opened here, so an unreadable one passes this stage.
    if (parser.isSet(QStringLiteral("push")))
        pushFile = parser.value(QStringLiteral("push"));
    return std::nullopt;
}
