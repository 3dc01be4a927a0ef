#pragma once

#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QString>
#include <QUrl>

class MoviePlayer;
class Navigator;
class QLabel;
class VideoSurface;

// A film's trailer. A direct address plays in the movie player on a video surface
// under the navigation bar; an address of the video site opens in the system
// browser and nothing plays here. Back, Escape, Alt+Left and the mouse's back
// button leave; Space or a click on the picture pauses and resumes.
class PlayerTrailerViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    // Posted by a player that starts; a trailer playing elsewhere pauses.
    static inline const QString kPlaybackStarted = QStringLiteral("Playback started");

    // The trailer of a film: a video-site link goes to the browser (no screen, a
    // toast when no browser takes it); any other http or https address plays in a
    // new screen, pushed on from's navigation stack, else shown over its window.
    static PlayerTrailerViewController *openTrailer(Navigator &navigator, const QUrl &link,
                                                    const QString &filmName, QWidget *from);
    // Hands a video-site address to the system's URL opener; false when none took it.
    bool openInBrowser(const QUrl &link);

    // player: owned; a Qt Multimedia player when null.
    PlayerTrailerViewController(Navigator &navigator, const QString &link, const QString &filmName,
                                MoviePlayer *player = nullptr, QWidget *parent = nullptr);
    ~PlayerTrailerViewController() override;

    const QString &linkPlay() const { return m_linkPlay; }
    const QString &filmName() const { return m_filmName; }
    const QString &idVideo() const { return m_idVideo; }
    // The screen is the first of its stack (the tablet then shows no back button).
    bool isFirstViewController() const { return m_isFirstViewController; }
    void setIsFirstViewController(bool first);

    MoviePlayer *player() const { return m_player; }
    VideoSurface *videoSurface() const { return m_surface; }
    // "Loading...", or why nothing plays.
    QLabel *messageLabel() const { return m_message; }

    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void handleBackView() override;
    // A player elsewhere started: this one pauses.
    void receivedPlaybackStartedNotification(const QVariant &object);
    // Leaves the screen: off its stack, or closed when it has none.
    void goBack();

protected:
    void viewDidLoad() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutViews();
    void showMessage(const QString &text);
    void togglePlay();

    Navigator &m_navigator;
    QString m_linkPlay;
    QString m_filmName;
    QString m_idVideo;
    bool m_isFirstViewController = false;
    MoviePlayer *m_player = nullptr;
    VideoSurface *m_surface = nullptr;
    QLabel *m_message = nullptr;
};
