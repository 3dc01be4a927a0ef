#pragma once

#include <QEvent>
#include <QObject>

class QImage;
class QWidget;

// Waits for screens to come to rest, for screenshots and checks of loaded screens.

// Waits until no request of the program is in flight (the shared network policy's and
// the image loader's) and no picture is being decoded, then lets their handlers run.
bool waitForNetworkIdle(int ceilingMs = 30000);

// Waits until no finite animation runs under root (its widgets and their graphics
// effects), so a screenshot shows where the fades and slides end. False at the ceiling.
bool waitForAnimations(QWidget *root, int ceilingMs = 30000);

// Pixels near the app's orange accent.
int accentPixels(const QImage &image);
// Pixels of the keyboard's focus mark along a widget's edge: its light outer ring,
// two pixels wide round the widget's rectangle.
int markPixels(const QImage &image);

// Counts the paints a widget gets, installed as its event filter.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
