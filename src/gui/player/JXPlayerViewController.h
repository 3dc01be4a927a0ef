#pragma once

#include "core/application/PlayerLifecycle.h"
#include "core/player/PlayerViewState.h"
#include "gui/comments/JXCommentCustomView.h"
#include "gui/player/JXPlayerToolBarDelegate.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/BackTarget.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DetailFilmObject;
class JXPlayerListView;
class JXPlayerQualityView;
class JXPlayerSeverView;
class JXPlayerSubtitleLanguageView;
class JXPlayerToolBarView;
class JXDimView;
class JXQWActivityView;
class LinkDownloadObject;
class MoviePlayer;
class PlayerSession;
class QJsonArray;
class QLabel;
class QPushButton;
class SubtitleDisplay;
class SubtitleLabel;
class VideoSurface;

// The full-window player page: the picture, a back button, the title, a spinner
// and a status line; the session does the work and says what the page shows. On
// the phone profile the window turns to landscape while it shows and back when it
// closes. Keys: Space play or pause, Left/Right 10 s, F full screen, and the back
// keys (Escape, Alt+Left, the mouse's back button) close its topmost picker, list
// or comment bar, else leave. Its toasts are its own children, so they go with it.
class JXPlayerViewController : public QWidget,
                               public PlayerLifecycle,
                               public JXPlayerToolBarDelegate,
                               public JXCommentCustomViewDelegate,
                               public BackTarget
{
    Q_OBJECT
    Q_INTERFACES(PlayerLifecycle)
public:
    static constexpr int kSeekStepSeconds = 10;

    // The entries every screen uses: open the player over the whole window for a
    // film's current episode (a downloaded copy plays first) ...
    static JXPlayerViewController *
    presentWithDetailFilm(const AppSeams &seams, const std::shared_ptr<DetailFilmObject> &film);
    // ... or for a link already fetched, or a downloaded episode's record.
    static JXPlayerViewController *
    presentWithLinkDownloadObject(const AppSeams &seams,
                                  const std::shared_ptr<LinkDownloadObject> &link,
                                  const std::shared_ptr<DetailFilmObject> &film);

    // What the page's session does first, before the page is built.
    using Opening = std::function<void(PlayerSession &)>;
    // For tests: a page over host with the given movie player (owned).
    JXPlayerViewController(const AppSeams &seams, MoviePlayer *player, QWidget *host,
                           const Opening &opening = {});
    ~JXPlayerViewController() override;

    PlayerSession *session() const { return m_session; }
    VideoSurface *videoSurface() const { return m_surface; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *backButton() const { return m_back; }
    JXPlayerToolBarView *controls() const { return m_controls; }
    // Created on first use.
    JXPlayerListView *episodeList() const;
    JXPlayerQualityView *qualityPicker() const;
    JXPlayerQualityView *subtitlePicker() const;
    JXPlayerQualityView *serverPicker() const;
    SubtitleLabel *subtitleLabel() const { return m_subtitle; }
    SubtitleDisplay *subtitleDisplay() const { return m_subtitleDisplay; }
    bool isSpinnerShown() const;
    JXQWActivityView *spinner() const;
    // The comment bar (made with the overlay) and whether it is up.
    JXCommentCustomView *commentView() const { return m_commentView; }
    bool isCommentShown() const { return m_stateComment; }
    JXDimView *commentDimming() const;

    // The comment button's sequel: the bar over the picture, or the login gate.
    void showCommentView();
    // Closes the bar and plays on (a tap on the dimming, a post); after the end of
    // the film the last frame stays.
    void removeOverlayView();

    // BackTarget: leaves the player.
    bool goBack() override;

    // PlayerLifecycle.
    void setPauseByButton(bool pauseByButton) override;
    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override;
    void applicationDidBecomeActive() override;
    void hideCommentView() override;
    void saveEpisodeOnCompleteBlock(std::function<void()> complete) override;
    // Not while the session holds the rotation lock.
    bool shouldAutorotate() const override;

    // Ad hooks: the program shows no advertisements, so they do nothing.
    void setupHeyzappAds() { }
    void loadAds_() { }
    void setShowButtonOn(bool on) { Q_UNUSED(on) }
    void showAds() { }

    // JXPlayerToolBarDelegate.
    void didPressBackTop(QWidget *toolbar) override;
    void didPressChooseSever(QWidget *toolbar, const QJsonObject &server) override;
    void didPressListFilm(QWidget *toolbar) override;
    void didPressShare(QWidget *toolbar) override;
    void didPressFullScreen(QWidget *toolbar, bool full) override;
    void didPressClockRotation(QWidget *toolbar, bool lock) override;
    void didPressCCWithSupportLang(QWidget *toolbar, const QJsonObject &subtitle) override;
    void didPressHD(QWidget *toolbar, const QJsonObject &quality) override;
    void didPressPlayBottom(QWidget *toolbar) override;
    void didPressPlayMid(QWidget *toolbar) override;
    void didPressNextBottom(QWidget *toolbar) override;
    void didPressBackMid(QWidget *toolbar) override;
    void didPressSlider(QWidget *toolbar) override;
    void sliderDidChangeWithValue(QWidget *toolbar, double value) override;
    void didPressBackSecond(QWidget *toolbar) override;
    void didPressCommentMid(QWidget *toolbar) override;
    void didPressRetryConnect(QWidget *toolbar) override;

    // JXCommentCustomViewDelegate.
    void didPressPostCommentWithComment(const std::optional<QString> &comment) override;

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static JXPlayerViewController *present(const AppSeams &seams, MoviePlayer *player,
                                           const Opening &opening = {});
    void build();
    void layoutViews();
    void stackOverControls();
    void updateSubtitleCeiling();
    QRect listArea() const;
    void render(const PlayerViewState &state);
    void setSpinner(bool on);
    void episodeChanged();
    void openServerPicker();
    void openQualityPicker();
    void openSubtitlePicker();
    void openPicker(JXPlayerQualityView *picker, const QJsonArray &rows, QWidget *button);
    template<typename Picker> Picker *makePicker(std::function<void(const QJsonObject &)> chosen);
    // The pickers, the list and the comment bar made so far, the topmost first.
    QList<QWidget *> layers() const;
    // The open list or picker, if any (a picker lies over the list).
    QWidget *openLayer() const;
    bool keysArePages() const;
    void enterLayer(QWidget *layer, QWidget *opener);
    void closeLayer(QWidget *layer);
    void close();
    void backPressed();
    void createCommentView();
    void createOverlayView();
    void placeCommentView();
    void setWindowFullScreen(bool full);
    void showToast(const QString &text);
    void showSubtitle();

    PlayerSession *m_session = nullptr;
    AppSeams m_seams;
    QPointer<QWidget> m_host;
    VideoSurface *m_surface = nullptr;
    JXPlayerToolBarView *m_controls = nullptr;
    QPointer<JXPlayerListView> m_list;
    QPointer<JXPlayerQualityView> m_qualityPicker;
    QPointer<JXPlayerQualityView> m_subtitlePicker;
    QPointer<JXPlayerQualityView> m_serverPicker;
    std::optional<PlayerViewState> m_rendered; // the state drawn last
    QPointer<QWidget> m_layerOpener; // the button of the open list or picker
    QPushButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    SubtitleLabel *m_subtitle = nullptr;
    SubtitleDisplay *m_subtitleDisplay = nullptr;
    QPointer<JXQWActivityView> m_spinner;
    JXCommentCustomView *m_commentView = nullptr;
    QPointer<JXDimView> m_overlayView;
    bool m_stateComment = false;
    QSize m_sizeBefore;
    // The window's size limits before it went full screen.
    QSize m_minimumBefore;
    QSize m_maximumBefore;
    bool m_fullScreen = false;
    bool m_turned = false;
    bool m_closing = false;
    QPointer<QWidget> m_focusBefore;
};
