#pragma once

#include <QJsonObject>

class QWidget;

// What the player's control overlay reports. The first argument is always the
// overlay. Every method does nothing unless overridden.
class JXPlayerToolBarDelegate
{
public:
    virtual ~JXPlayerToolBarDelegate() = default;

    virtual void didPressBackTop(QWidget *toolbar) { Q_UNUSED(toolbar); }
    virtual void didPressChooseSever(QWidget *toolbar, const QJsonObject &server)
    {
        Q_UNUSED(toolbar);
        Q_UNUSED(server);
    }
    virtual void didPressListFilm(QWidget *toolbar) { Q_UNUSED(toolbar); }
    virtual void didPressShare(QWidget *toolbar) { Q_UNUSED(toolbar); }
    // full: the window is to fill the screen.
    virtual void didPressFullScreen(QWidget *toolbar, bool full)
    {
        Q_UNUSED(toolbar);
        Q_UNUSED(full);
    }
    virtual void didPressClockRotation(QWidget *toolbar, bool lock)
    {
        Q_UNUSED(toolbar);
        Q_UNUSED(lock);
    }
    // The subtitle picker's choice ({"title", "url"}).
    virtual void didPressCCWithSupportLang(QWidget *toolbar, const QJsonObject &subtitle)
    {
        Q_UNUSED(toolbar);
        Q_UNUSED(subtitle);
    }
    // The quality picker's choice (an element of the link's quality list).
    virtual void didPressHD(QWidget *toolbar, const QJsonObject &quality)
    {
        Q_UNUSED(toolbar);
        Q_UNUSED(quality);
    }
    virtual void didPressPlayBottom(QWidget *toolbar) { Q_UNUSED(toolbar); }
    virtual void didPressPlayMid(QWidget *toolbar) { Q_UNUSED(toolbar); }
    virtual void didPressNextBottom(QWidget *toolbar) { Q_UNUSED(toolbar); }
    virtual void didPressBackMid(QWidget *toolbar) { Q_UNUSED(toolbar); }
    // Released.
    virtual void didPressSlider(QWidget *toolbar) { Q_UNUSED(toolbar); }
    // While dragging: 0..1 of the length.
    virtual void sliderDidChangeWithValue(QWidget *toolbar, double value)
    {
        Q_UNUSED(toolbar);
        Q_UNUSED(value);
    }
    virtual void didPressBackSecond(QWidget *toolbar) { Q_UNUSED(toolbar); }
    virtual void didPressCommentMid(QWidget *toolbar) { Q_UNUSED(toolbar); }
    // The retry of the disconnected state.
    virtual void didPressRetryConnect(QWidget *toolbar) { Q_UNUSED(toolbar); }
};
