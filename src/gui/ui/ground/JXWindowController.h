#pragma once

class QWidget;

// The window that overlays (popovers, alerts, comment bars) are added to.
class JXWindowController
{
public:
    // The active window; when none is active yet (early at launch, or the
    // application is in the background), the application's main window, else the
    // first visible window.
    static QWidget *getKeyWindows();
};
