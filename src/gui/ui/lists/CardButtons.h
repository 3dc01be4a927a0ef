#pragma once

#include <QRectF>

class QKeyEvent;
class QMouseEvent;

// The play and info buttons a card paints over its picture: which one a click (its
// press and its release on the same button) presses, and which one a key presses.
class CardButtons
{
public:
    enum class Part { None, Play, Info };

    struct Click
    {
        bool taken = false; // the event is the buttons'
        Part pressed = Part::None; // the button the click pressed, on its release
    };
    Click mouse(const QMouseEvent *event, const QRectF &play, const QRectF &info);
    // The button held down, drawn pressed.
    Part down() const { return m_pressed; }

    // Return, Enter and Space are the play button's, I and the menu key the info
    // button's; anything else (or with a modifier) is neither's.
    static Part keyPart(const QKeyEvent *event);

private:
    Part m_pressed = Part::None;
};
