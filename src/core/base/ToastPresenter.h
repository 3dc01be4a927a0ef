#pragma once

#include <QString>

// Short notices raised from core code (the download manager's "Add to downloads"):
// a call-through to the installed navigator.
class ToastPresenter
{
public:
    static void show(const QString &text);
};
