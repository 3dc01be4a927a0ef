#pragma once

#include "core/base/Navigator.h"

#include <QString>
#include <QStringList>

// Alerts raised from core code (the comment cool-down, a refused profile update,
// the forced update): a call-through to the installed navigator. `dismissed` runs
// when the alert closes, with the index of the button.
class AlertPresenter
{
public:
    using Dismissed = Navigator::Dismissed;

    static void show(const QString &title, const QString &message, const QStringList &buttons,
                     Dismissed dismissed = {});
};
