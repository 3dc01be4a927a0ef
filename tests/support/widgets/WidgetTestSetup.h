#pragma once

#include "core/api/JXAPIEngineer.h"
#include "core/base/Clock.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "gui/app/KitSeams.h"
#include "gui/ui/style/JXColor.h"

#include <QString>

// What every widget test starts from: its own data root, the test's clock, the kit's
// reports and pictures wired as the app wires them, the application's look and the
// Vietnamese interface the app forces at launch.
inline void prepareWidgetTest(const QString &home, Clock *clock)
{
    KitSeams::install();
    qputenv("VOD_HOME", home.toUtf8());
    DataRoot::reload();
    UserDefaults::reload();
    Clock::setShared(clock);
    JXColor::applyApplicationAppearance();
    LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
}

// A widget test against the demo service: the service started and the client pointed
// at it, with the application's look in the given language.
template<typename Demo>
inline bool startWidgetTestOnDemo(Demo &demo, const QString &language = QStringLiteral("vi"))
{
    KitSeams::install();
    if (!demo.start())
        return false;
    JXAPIEngineer::sharedInstance().reloadSettings();
    JXColor::applyApplicationAppearance();
    LocalizationSystem::sharedLocalSystem().setLanguage(language);
    return true;
}
