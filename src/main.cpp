#include "core/application/LaunchOptions.h"
#include "core/application/SingleProgram.h"
#include "core/base/DataRootLock.h"
#include "core/base/HeapRelease.h"
#include "core/device/DeviceProfile.h"
#include "gui/app/AppDelegate.h"

#include <QApplication>

#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    // Before any thread: the player's streaming threads would each keep an arena.
    HeapRelease::configure();
    // Answered before the window system is needed: a terminal has none.
    LaunchOptions options;
    if (const std::optional<int> status = options.read(argc, argv))
        return *status;
    QJsonObject launchPayload;
    // Held until the process ends: nothing of the data root is opened without it.
    std::unique_ptr<DataRootLock> dataRootLock;
    if (options.pushFile) {
        if (const std::optional<int> status = SingleProgram::deliverPush(
                argc, argv, *options.pushFile, &launchPayload, &dataRootLock))
            return *status;
    }
    if (!dataRootLock && !SingleProgram::takeDataRoot(&dataRootLock))
        return 1;
    DeviceProfile::setKind(options.device);
    if (options.phoneSize)
        DeviceProfile::setWindowSize(*options.phoneSize);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vod"));
    QApplication::setApplicationVersion(QStringLiteral(VOD_SHORT_VERSION));

    AppDelegate delegate;
    QVariantMap launchOptions;
    if (!launchPayload.isEmpty())
        launchOptions.insert(AppDelegate::kLaunchOptionsRemoteNotificationKey,
                             launchPayload.toVariantMap());
    delegate.didFinishLaunchingWithOptions(launchOptions);
    return app.exec();
}
