#pragma once

#include <QString>

#include <functional>

// Short notices raised from core code (the download manager's "Add to downloads").
// The GUI installs the real toast; until then a toast is logged.
class ToastPresenter
{
public:
    using Handler = std::function<void(const QString &text)>;

    static void show(const QString &text);
    // Replaces the handler; an empty one restores the logging default.
    static void setHandler(Handler handler);
};
