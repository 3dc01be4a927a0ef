#pragma once

#include "core/base/Installed.h"

#include <QString>

// What the kit reports of its use: a screen shown under its name, a control used in a
// view. The application installs the sink that passes them on (gui/app); with none
// installed they go nowhere. Reports come on the GUI thread.
class UiEvents : public Installed<UiEvents>
{
public:
    UiEvents() = default;
    virtual ~UiEvents() = default;
    UiEvents(const UiEvents &) = delete;
    UiEvents &operator=(const UiEvents &) = delete;

    // The installed sink, or one that drops every report.
    static UiEvents &current();

    // A screen with a name appeared.
    virtual void screenShown(const QString &screenName);
    // A control of a view was used. socialEvent names the use for the social
    // network's app events; empty when it is not one of them.
    virtual void controlUsed(const QString &view, const QString &action, const QString &label,
                             const QString &socialEvent);
};
