#include "app/PlaceholderWindow.h"
#include "device/DeviceProfile.h"
#include "services/LocalizationSystem.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vod"));
    QApplication::setApplicationVersion(QStringLiteral(VOD_SHORT_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("device"), QStringLiteral("Device profile: iphone or ipad."),
                      QStringLiteral("kind"), QStringLiteral("iphone")});
    parser.process(app);

    DeviceProfile::Kind kind;
    if (!DeviceProfile::parseKind(parser.value(QStringLiteral("device")), &kind)) {
        qCritical("--device takes iphone or ipad");
        return 2;
    }
    DeviceProfile::setKind(kind);
    LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));

    PlaceholderWindow window;
    window.show();
    return app.exec();
}
