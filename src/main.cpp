#include "core/application/SingleProgram.h"
#include "core/base/DataRootLock.h"
#include "core/base/HeapRelease.h"
#include "core/device/DeviceProfile.h"
#include "gui/app/AppDelegate.h"

#include <QApplication>
#include <QCommandLineParser>

#include <memory>
#include <optional>

namespace {

std::optional<QString> pushFileArgument(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--push") && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (arg.startsWith(QLatin1String("--push=")))
            return arg.mid(7);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread: the player's streaming threads would each keep an arena.
    HeapRelease::configure();
    QJsonObject launchPayload;
    // Held until the process ends: nothing of the data root is opened without it.
    std::unique_ptr<DataRootLock> dataRootLock;
    if (const std::optional<QString> file = pushFileArgument(argc, argv)) {
        if (const std::optional<int> status
            = SingleProgram::deliverPush(argc, argv, *file, &launchPayload, &dataRootLock))
            return *status;
    }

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
    parser.addOption({ QStringLiteral("push"),
                       QStringLiteral("Hand a push payload (a JSON object) to the running program, "
                                      "or launch with it."),
                       QStringLiteral("file") });
    parser.process(app);
    if (!dataRootLock && !SingleProgram::takeDataRoot(&dataRootLock))
        return 1;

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
    QVariantMap launchOptions;
    if (!launchPayload.isEmpty())
        launchOptions.insert(AppDelegate::kLaunchOptionsRemoteNotificationKey,
                             launchPayload.toVariantMap());
    delegate.didFinishLaunchingWithOptions(launchOptions);
    return app.exec();
}
