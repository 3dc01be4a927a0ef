#pragma once

#include "gui/ui/screens/BaseViewController.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

class JXActivityIndicatorView;

// The splash over the first screen while the launch checks run: a picture made
// for the window's size and a spinner two thirds down.
class LoadingViewController : public BaseViewController
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 500;

    explicit LoadingViewController(QWidget *parent = nullptr);

    // The picture for a window of that size: one per phone size, portrait and
    // landscape on the tablet; empty for any other size (the plain background).
    static QString backgroundImageName(const QSize &windowSize, bool pad);
    // Starts drawing the picture for a window of that size on another thread, for the
    // splash made next to take instead of drawing it itself.
    static void drawBackgroundAhead(const QSize &windowSize, bool pad, qreal devicePixelRatio);

    // Shows the picture and starts the spinner.
    void setupView();
    // Takes the picture of what the splash will uncover now, in a quiet moment shortly
    // before the fade, so the fade's first frame does not wait for the screen under it
    // to be drawn. Later calls take it again; once the fade has started they change
    // nothing.
    void prepareFade();
    bool isFadePrepared() const { return !m_fadeTo.isNull(); }
    // Fades out over 0.5 s and removes itself; later calls change nothing. It takes
    // every click until it has gone. The fade is drawn from two pictures taken once
    // (the splash, and what it uncovers, unless prepareFade took it), one frame per
    // refresh of the screen; each frame on screen blends only what it uncovers over
    // the frame before.
    void hiddenView();
    bool isHiding() const { return m_hiding; }
    // The splash's opacity now: 1 until the fade starts, then down to 0.
    qreal fadeOpacity() const;
    int fadeFrameInterval() const { return m_fadeTicks.interval(); }

    QString backgroundImageName() const { return m_backgroundImageName; }
    JXActivityIndicatorView *indicatorView() const { return m_indicatorView; }

protected:
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void updateBackGroundImage();
    void placeIndicator();
    void removeView();
    QPixmap underneath() const;
    void paintFade(QPainter &painter, const QPaintEvent &event);
    bool coveredByAnother() const;

    JXActivityIndicatorView *m_indicatorView = nullptr;
    QString m_backgroundImageName;
    QPixmap m_backGroundImage;
    bool m_hiding = false;
    QPixmap m_fadeFrom;
    QPixmap m_fadeTo;
    QTimer m_fadeTicks;
    QElapsedTimer m_fadeTime;
    // The splash's opacity in the last whole frame on screen; 0 when the screen may no
    // longer hold it.
    qreal m_frameOpacity = 0;
    QSize m_frameScreen;
    bool m_removed = false;
};
