#pragma once

#include <QColor>
#include <QString>

// The named colours of the interface: every screen takes its colours from here.
class JXColor
{
public:
    static QColor orangeColor() { return QColor(216, 63, 22); } // the accent
    static QColor grayColor() { return QColor(146, 146, 148); } // secondary text
    static QColor segmentBigColor() { return QColor(132, 132, 132); }
    static QColor backgroundColor() { return QColor(26, 33, 39); } // screens, popovers, cards
    // The keyboard's focus mark: a light ring outside a dark one.
    static QColor focusRingLightColor() { return whiteColor(); }
    static QColor focusRingDarkColor() { return blackColor(); }
    static QColor textNameCommend() { return QColor(133, 136, 141); }
    static QColor selectionColor() { return QColor(38, 43, 49); } // raised rows, fields, buttons

    // Texts.
    static QColor textColor() { return QColor(236, 238, 241); }
    static QColor bodyTextColor() { return QColor(196, 201, 207); }
    static QColor brightTextColor() { return QColor(230, 232, 235); } // also icons
    static QColor titleTextColor() { return QColor(222, 224, 228); } // names under posters
    static QColor ratingTextColor() { return QColor(220, 222, 225); }
    static QColor sectionTextColor() { return QColor(200, 202, 206); }
    static QColor refreshTextColor() { return QColor(170, 175, 181); }
    static QColor popUpTextColor() { return QColor(240, 242, 245); }
    static QColor statusTextColor() { return QColor(221, 221, 221); }
    static QColor disabledColor() { return QColor(91, 91, 91); }

    // Surfaces.
    static QColor tabBarColor() { return QColor(16, 20, 24); }
    static QColor barColor() { return QColor(18, 23, 28); } // navigation bar, headers
    static QColor alertCardColor() { return QColor(36, 43, 51); }
    static QColor popUpColor() { return QColor(44, 52, 61, 242); }
    static QColor cardButtonColor() { return QColor(44, 52, 60); }
    static QColor cardButtonPressedColor() { return QColor(60, 70, 80); }
    static QColor suggestHoverColor() { return QColor(40, 44, 50, 230); }
    static QColor placeholderTopColor() { return QColor(46, 54, 62); }
    static QColor placeholderBottomColor() { return QColor(34, 40, 47); }
    static QColor playerPickerColor() { return QColor(20, 20, 20, 225); }
    static QColor playerPanelColor() { return QColor(15, 15, 15, 235); }

    // Controls.
    static QColor fieldBorderColor() { return QColor(60, 66, 72); } // also quiet buttons
    static QColor giftCodeBorderColor() { return QColor(211, 211, 211); }
    static QColor disabledButtonColor() { return QColor(85, 85, 85); }
    static QColor disabledButtonTextColor() { return QColor(170, 170, 170); }
    static QColor switchOffColor() { return QColor(80, 86, 92); }
    static QColor orangePressedColor() { return QColor(240, 120, 80); } // a pressed accent text
    static QColor playPressedColor() { return QColor(216, 63, 22, 120); }
    static QColor loginFacebookColor() { return QColor(59, 89, 152); }
    static QColor loginGamilColor() { return QColor(219, 68, 55); }
    static QColor ratingBadgeColor() { return QColor(245, 197, 24); }
    static QColor starColor() { return QColor(245, 182, 36); }
    static QColor downloadProgressColor() { return QColor(219, 22, 0); }
    static QColor downloadTrackColor() { return QColor(200, 200, 200, 102); }
    static QColor doneColor() { return QColor(76, 175, 80); } // a finished download

    // Pure white and black, and nothing at all: what is drawn over a picture, and the
    // see-through start of a picture drawn from nothing.
    static QColor whiteColor() { return QColor(255, 255, 255); }
    static QColor blackColor() { return QColor(0, 0, 0); }
    static QColor clearColor() { return QColor(0, 0, 0, 0); }

    // Shades of white and black laid over the picture below.
    static QColor white(int alpha) { return QColor(255, 255, 255, alpha); }
    static QColor black(int alpha) { return QColor(0, 0, 0, alpha); }
    static QColor dividerColor() { return white(18); }
    static QColor listDividerColor() { return white(20); }
    static QColor trackColor() { return white(40); } // behind a progress
    static QColor watchedTrackColor() { return white(50); } // along a poster's foot
    static QColor outlineColor() { return white(150); }
    static QColor scrollHandleColor() { return white(60); }
    static QColor posterButtonColor() { return black(120); } // round buttons on pictures

    // Shades of the palette's own colours.
    // An icon's colour while its button is held down.
    static QColor pressedColor(const QColor &color) { return color.lighter(130); }
    static QColor bellColor() { return orangeColor().lighter(120); } // the notice bell on posters
    static QColor avatarPlaceholderColor() { return selectionColor().lighter(160); } // no picture
    static QColor loginShadeColor() { return backgroundColor().darker(140); } // the sign-in's foot
    // The screens' colour, see-through: where a picture fades into the screen.
    static QColor backgroundClearColor()
    {
        QColor clear = backgroundColor();
        clear.setAlpha(0);
        return clear;
    }

    // A colour as style-sheet text: "#rrggbb" when opaque, else "rgba(r, g, b, a)".
    static QString css(const QColor &color);

    // The dark palette, font and style sheet every window uses (the sheet is
    // JXStyleSheet's): the application calls it once, a test that builds widgets too.
    static void applyApplicationAppearance();
};
