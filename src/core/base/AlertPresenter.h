#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Alerts raised from core code (the comment cool-down, a refused profile update,
// the forced update). The GUI installs the real alert; until then an alert is
// logged. `dismissed` runs when the alert closes, with the index of the button.
class AlertPresenter
{
public:
    using Dismissed = std::function<void(int buttonIndex)>;
    using Handler = std::function<void(const QString &title, const QString &message,
                                       const QStringList &buttons, Dismissed dismissed)>;

    static void show(const QString &title, const QString &message, const QStringList &buttons,
                     Dismissed dismissed = {});
    // Replaces the handler; an empty one restores the logging default.
    static void setHandler(Handler handler);
};
