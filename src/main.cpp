#include "app/AppDelegate.h"
#include "device/DeviceProfile.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vod"));
    QApplication::setApplicationVersion(QStringLiteral(VOD_SHORT_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("device"), QStringLiteral("Device profile: iphone or ipad."),
                       QStringLiteral("kind"), QStringLiteral("iphone") });
    parser.addOption(
        { QStringLiteral("size"),
          QStringLiteral("Phone window size: 320x480, 320x568, 375x667 (default) or 414x736."),
          QStringLiteral("WxH") });
    parser.process(app);

    DeviceProfile::Kind kind;
    if (!DeviceProfile::parseKind(parser.value(QStringLiteral("device")), &kind)) {
        qCritical("--device takes iphone or ipad");
        return 2;
    }
    DeviceProfile::setKind(kind);
    if (parser.isSet(QStringLiteral("size"))) {
        const QStringList phones { QStringLiteral("320x480"), QStringLiteral("320x568"),
                                   QStringLiteral("375x667"), QStringLiteral("414x736") };
        const QString size = parser.value(QStringLiteral("size"));
        if (kind != DeviceProfile::Kind::Phone || !phones.contains(size)) {
            qCritical("--size takes one of the phone sizes 320x480, 320x568, 375x667, 414x736");
            return 2;
        }
        const QStringList parts = size.split(QLatin1Char('x'));
        DeviceProfile::setWindowSize(QSize(parts.at(0).toInt(), parts.at(1).toInt()));
    }

    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    return app.exec();
}
