#pragma once

#include "base/Clock.h"
#include "base/DataRoot.h"
#include "base/LocalizationSystem.h"
#include "base/UserDefaults.h"
#include "ui/JXColor.h"

#include <QString>

// What every widget test starts from: its own data root, the test's clock, the
// application's look and the Vietnamese interface the app forces at launch.
inline void prepareWidgetTest(const QString &home, Clock *clock)
{
    qputenv("VOD_HOME", home.toUtf8());
    DataRoot::reload();
    UserDefaults::reload();
    Clock::setShared(clock);
    JXColor::applyApplicationAppearance();
    LocalizationSystem::sharedLocalSystem().setLanguage(QStringLiteral("vi"));
}
