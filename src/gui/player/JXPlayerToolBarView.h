#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

class JXPlayerToolBarDelegate;
class MoviePlayer;
class PlayerScheduler;
class QLabel;
class QPushButton;
class QSlider;

// The controls over the picture: a top bar (back, title, episode list, server,
// share), a bottom bar (play, next, time slider and times, quality, subtitles,
// full screen), the middle buttons (play, back 30 s, comment), the seek read-out
// and the disconnected state with its retry. Every icon is drawn (SVG), never a
// font's character. Every press goes to the delegate; the overlay only keeps its
// own state: controls shown or hidden (hidden by themselves 3 s after showing,
// shown by a click or by the mouse moving over the picture), the full-screen
// state, and drags on the picture, which change the player's volume (vertical) or
// seek (horizontal, 120 s per width, committed 1.2 s after the last move): a mouse
// drag that begins on the picture, away from the bars and buttons, whether the
// controls show or not (the mouse shows them as it comes), other pans only while
// they are hidden. A double click on the picture is the full-screen button.
class JXPlayerToolBarView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAutoHideMs = 3000;
    static constexpr int kSeekCommitMs = 1200;
    static constexpr int kVolumeEndMs = 2000;
    static constexpr int kIntroMs = 2000;
    static constexpr int kIntroShows = 4;
    static constexpr double kSeekSecondsPerWidth = 120;

    enum class PanKind { None, Volume, Seek };
    enum class PanState { Began, Changed, Ended };

    explicit JXPlayerToolBarView(QWidget *surface);

    void setDelegate(JXPlayerToolBarDelegate *delegate) { m_delegate = delegate; }
    // The player whose volume vertical drags change.
    void setMoviePlayer(MoviePlayer *player);

    // Creation and each new link: kind 0 a single film, 1 a series.
    void setupViewWithFilmType(int kind);
    void updateViewWithFilmType(int kind);

    void showAllControl(bool show);
    bool isShowing() const { return m_showing; }
    // A key while the controls are hidden: they show again, the focus back on the
    // control that held it when they hid (as any showing does while the page kept
    // it). False when no control gets it back.
    bool showWithFocusBack();
    // Shown and kept up (an error on screen needs the back button and the retry).
    void showAndStay();
    // A key while the controls show counts as a touch: they stay their full while.
    void restartAutoHide();
    bool isSpanning() const { return m_spanning; }
    bool isIntroShown() const;
    void readyForPlay(bool ready);
    bool isReadyForPlay() const { return m_ready; }
    // paused: the play buttons offer to play.
    void setButtonPlayStatus(bool paused);
    void updateFilmName(const QString &name);
    void updateTimeSlide(double fraction);
    void updateCurrentTime(const QString &current, double totalSeconds);
    void enableChooseSubtitle(bool enable);
    void enableChooseHQ(bool enable);
    void enableChooseServer(bool enable);
    void enableButtonChooseListFilm(bool enable);
    void disconnectFromServerState(bool lost);
    bool isDisconnectedShown() const;

    // The full-screen button's state; the page follows the window with it.
    bool isShowFull() const { return m_showFull; }
    void setShowFull(bool full);
    // The full-screen button's press (also F and a double click on the picture).
    void pressFullScreen();

    // The gesture layer (mouse drags and clicks on the picture arrive here).
    void handleTap();
    void handlePan(PanState state, QPointF translation);
    static PanKind classify(QPointF translation);
    PanKind panKind() const { return m_panKind; }

    // Parts, for the page and tests.
    QWidget *topBar() const { return m_top; }
    QWidget *bottomBar() const { return m_bottom; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *playMidButton() const { return m_playMid; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *listButton() const { return m_list; }
    QPushButton *serverButton() const { return m_server; }
    QPushButton *subtitleButton() const { return m_cc; }
    QPushButton *qualityButton() const { return m_hq; }
    QPushButton *commentButton() const { return m_comment; }
    QPushButton *backButton() const { return m_backTop; }
    QLabel *titleLabel() const { return m_title; }
    QSlider *timeSlider() const { return m_slider; }
    QLabel *currentTimeLabel() const { return m_current; }
    QLabel *totalTimeLabel() const { return m_total; }
    QPushButton *fullScreenButton() const { return m_fullScreen; }
    QWidget *seekReadout() const { return m_readout; }
    QLabel *seekReadoutText() const { return m_readoutText; }
    bool isSeekForward() const { return m_seekForward; }
    QWidget *introView() const { return m_intro; }
    QWidget *disconnectView() const { return m_disconnect; }
    QPushButton *retryButton() const { return m_retry; }
    // The drawn icon of a button ("btn_play.png", ...), for tests.
    static QString iconNameOf(const QWidget *button);

Q_SIGNALS:
    // The pickers and the list open from these presses.
    void listPressed();
    void serverPressed();
    void subtitlePressed();
    void qualityPressed();
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Hands a press to the delegate, when there is one.
    void tell(void (JXPlayerToolBarDelegate::*member)(QWidget *));
    void build();
    void layoutBars();
    void setupTimer();
    void invalidateTimer();
    void hideOnPhone();
    void showIntroView();
    void startChangeVolume(QPointF translation);
    void startChangeTime(QPointF translation);
    void didPan(double value);
    void setPlayLook(QPushButton *button, bool paused);
    void setIcon(QPushButton *button, const QString &name, int side);
    void updateServerButton();

    JXPlayerToolBarDelegate *m_delegate = nullptr;
    QPointer<MoviePlayer> m_player;
    PlayerScheduler *m_scheduler = nullptr;
    int m_kind = 0;
    bool m_showing = false;
    bool m_spanning = false;
    bool m_ready = false;
    bool m_gestureOn = false;
    bool m_showFull = false;
    bool m_serverEnabled = false;
    bool m_seekForward = true;
    double m_totalTime = 0;
    PanKind m_panKind = PanKind::None;
    double m_startPanValue = 0;
    double m_seekValue = 0;
    float m_startVolume = 1;
    QPointF m_startTranslation;
    // A mouse drag on the picture.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_dragOnPicture = false; // began on the picture, away from the bars and buttons
    QPointF m_pressPos;
    QPointer<QWidget> m_focusBeforeHide;
    QPointer<QWidget> m_focusHolder; // took the focus from the control as they hid

    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
    QPushButton *m_backTop = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_list = nullptr;
    QPushButton *m_server = nullptr;
    QPushButton *m_share = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_current = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_cc = nullptr;
    QPushButton *m_hq = nullptr;
    QPushButton *m_fullScreen = nullptr;
    QPushButton *m_playMid = nullptr;
    QPushButton *m_back30 = nullptr;
    QPushButton *m_comment = nullptr;
    QWidget *m_readout = nullptr;
    QLabel *m_readoutIcon = nullptr;
    QLabel *m_readoutText = nullptr;
    QWidget *m_intro = nullptr;
    QWidget *m_disconnect = nullptr;
    QPushButton *m_retry = nullptr;
};
