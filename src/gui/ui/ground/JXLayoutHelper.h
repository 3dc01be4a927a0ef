#pragma once

class QWidget;

// Pins a view inside its container: each call adds constraints of the form
// "attribute of the view = same attribute of the container + constant" (sizes:
// "= constant") and keeps them true whenever the container is resized. Constants
// are used unchanged, so a bottom or trailing inset is passed negative. A later
// constraint on the same attribute replaces the earlier one.
class JXLayoutHelper
{
public:
    // Centre X; bottom + bot; width and height of the view's current frame.
    static void centerHoriView(QWidget *view, QWidget *container, double bot);
    // Centre X and Y; width and height of the view's current frame.
    static void centerView(QWidget *view, QWidget *container);
    // Fills the container.
    static void alightTopBotLeftRight(QWidget *view, QWidget *container);
    static void alightTopBotLeftRightWithConstrainTop(QWidget *view, QWidget *container, double top,
                                                      double bot, double right, double left);
    static void alightTopLeft(QWidget *view, QWidget *container, double top, double left,
                              double width, double height);
    static void alightRight(QWidget *view, QWidget *container, double right);
    static void alightTop(QWidget *view, QWidget *container, double top);
    static void alightBot(QWidget *view, QWidget *container, double bot);
    static void centerX(QWidget *view, QWidget *container);
    static void pinHeight(QWidget *view, QWidget *container, double height);
    static void pinWidght(QWidget *view, QWidget *container, double width);
};
