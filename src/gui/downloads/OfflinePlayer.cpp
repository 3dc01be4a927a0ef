/*
 * Shows a local video file in a black view laid over the application window and starts playing it
 * at once. open finds the window, creates the view as its child, sizes it to the window and gives
 * it the keyboard focus. The view owns the player and the picture surface, handles its own keys
 * and destroys itself when closed.
 */
#include "OfflinePlayer.h"

#include "app/AppDelegate.h"
#include "player/QtMoviePlayer.h"
#include "player/VideoSurface.h"
#include "ui/JXFontFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

class OfflinePlayerView : public QWidget
{
public:
    OfflinePlayerView(const QString &file, const QString &title, QWidget *parent)
        : QWidget(parent)
    {
        // Closing is the end of the view: Qt deletes it together with the player, which is its
        // child.
        setAttribute(Qt::WA_DeleteOnClose);
        // Without this a child widget paints no background, and the window below would show
        // through around the picture.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        auto *surface = new VideoSurface(this);
        m_player = new QtMoviePlayer(this);
        // The player draws into this sink, so the two are joined before the file is set and
        // playback starts.
        surface->setVideoSink(m_player->videoSink());
        auto *close = new QPushButton(QStringLiteral("×"), this);
        close->setFlat(true);
        close->setStyleSheet(QStringLiteral("color: white; font-size: 22px; border: none;"));
        close->setFixedSize(44, 44);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto *label = new QLabel(title, this);
        label->setStyleSheet(QStringLiteral("color: white;"));
        label->setFont(JXFontFormat::boldFontWithSize(14));
        auto *top = new QHBoxLayout;
        top->addWidget(close);
        top->addWidget(label, 1);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addLayout(top);
        layout->addWidget(surface, 1);
        m_player->setContentURL(QUrl::fromLocalFile(file));
        m_player->setShouldAutoplay(true);
        m_player->prepareToPlay();
        m_player->play();
        // Needed for the view to take the focus by click or Tab, and with it the keys below.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only the Alt bit is tested, so Alt+Left also closes when Shift is held; Left alone goes
        // on to the base class.
        if (event->key() == Qt::Key_Escape
            || (event->key() == Qt::Key_Left && event->modifiers() & Qt::AltModifier)) {
            close();
            return;
        }
        if (event->key() == Qt::Key_Space) {
            // Any state other than playing, such as paused or stopped, leads to play().
            if (m_player->playbackState() == MoviePlayer::PlaybackStatePlaying)
                m_player->pause();
            else
                m_player->play();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::BackButton)
            close();
        QWidget::mousePressEvent(event);
    }

private:
    QtMoviePlayer *m_player = nullptr;
};

} // namespace

QWidget *OfflinePlayer::open(const QString &file, const QString &title)
{
    // The main window comes first, then whichever window is active; with neither, nothing is
    // opened and the caller gets null.
    QWidget *host = AppDelegate::shareInstance().window();
    if (!host)
        host = QApplication::activeWindow();
    if (!host)
        return nullptr;
    auto *view = new OfflinePlayerView(file, title, host);
    view->setGeometry(host->rect());
    view->show();
    view->raise();
    // Key presses go to the focused widget, so without this Escape and Space would not reach the
    // view until it was clicked.
    view->setFocus();
    // The window owns the view and closing deletes it, so a caller that keeps this pointer needs a
    // QPointer.
    return view;
}
