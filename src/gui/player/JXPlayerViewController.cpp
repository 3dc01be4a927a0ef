#include "gui/player/JXPlayerViewController.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/AppState.h"
#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/device/DeviceHelper.h"
#include "core/device/DeviceProfile.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/MediaLibrary.h"
#include "core/player/PlayerSession.h"
#include "core/player/SubtitleDisplay.h"
#include "gui/player/JXPlayerListView.h"
#include "gui/player/JXPlayerQualityView.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/player/SubtitleLabel.h"
#include "gui/player/VideoSurface.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/overlays/JXQWActivityView.h"
#include "gui/ui/screens/AppWindow.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <utility>

JXPlayerViewController *JXPlayerViewController::present(const AppSeams &seams, MoviePlayer *player,
                                                        const Opening &opening)
{
    auto *page = new JXPlayerViewController(seams, player, seams.shell.window(), opening);
    seams.state.setPlayer(page);
    seams.state.setPlayerIsShowing(true);
    seams.shell.setTabBarHidden(true, false);
    return page;
}

JXPlayerViewController *
JXPlayerViewController::presentWithDetailFilm(const AppSeams &seams,
                                              const std::shared_ptr<DetailFilmObject> &film)
{
    using Route = PlayerSession::OpenRoute;
    const std::optional<Route> route
        = film ? std::optional(PlayerSession::openRouteOf(*film)) : std::nullopt;
    if (route == Route::Service) {
        // The service is asked before the page is built, and the build lets the ask
        // leave: its answer comes while the page is built and is taken as soon as
        // the page is whole, not after the page's first paints.
        const JXAPIEngineer::SentAtOnce sent;
        return present(seams, MediaLibrary::createPlayer(), [film, route](PlayerSession &session) {
            session.openWithDetailFilm(film, route);
        });
    }
    // A downloaded episode, or no network, is told to the page once it is whole.
    JXPlayerViewController *page = present(seams, MediaLibrary::createPlayer());
    page->m_session->openWithDetailFilm(film, route);
    return page;
}

JXPlayerViewController *JXPlayerViewController::presentWithLinkDownloadObject(
    const AppSeams &seams, const std::shared_ptr<LinkDownloadObject> &link,
    const std::shared_ptr<DetailFilmObject> &film)
{
    JXPlayerViewController *page = present(seams, MediaLibrary::createPlayer());
    page->m_session->openWithLink(link, film);
    return page;
}

JXPlayerViewController::JXPlayerViewController(const AppSeams &seams, MoviePlayer *player,
                                               QWidget *host, const Opening &opening)
    : QWidget(host)
    , m_seams(seams)
    , m_host(host)
{
    setObjectName(QStringLiteral("playerPage"));
    JXStyleSheet::setLook(this, "playerPage");
    setAttribute(Qt::WA_StyledBackground);
    // The picture's surface covers the page and paints every pixel of it: what lies
    // under the page (the film's page, the tab bar) is not painted with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_session = new PlayerSession(player, this);
    if (opening)
        opening(*m_session);
    build();

    // The phone turns to landscape while the player shows; the tablet keeps its
    // orientation.
    if (m_host && !DeviceHelper::isDeviceIPad()) {
        const QSize size = m_host->size();
        if (size.height() > size.width()) {
            m_sizeBefore = size;
            m_turned = true;
            if (auto *window = qobject_cast<AppWindow *>(m_host)) {
                DeviceProfile::setWindowSize(size.transposed());
                window->applyDeviceSize();
            } else {
                m_host->resize(size.transposed());
            }
        }
    }
    if (m_host) {
        m_host->installEventFilter(this);
        setGeometry(m_host->rect());
    }
    // A page over everything, the film's popover included: the keys are its own.
    LayerStack::open(this);
    raise();
    show();
    // Where the focus was goes back to it when the player closes.
    if (m_host)
        m_focusBefore = m_host->window()->focusWidget();
    setFocus();
}

JXPlayerViewController::~JXPlayerViewController()
{
    if (m_host)
        m_host->removeEventFilter(this);
    // The layers leave the window's stack while the page is whole: going with it, they
    // would hand the keys back among its half-deleted parts.
    for (QWidget *layer : layers())
        LayerStack::close(layer);
    // Letting a playing pipeline go runs events, some for this page's handlers: the
    // session and its player go while the page is still whole.
    delete m_session;
    m_session = nullptr;
}

void JXPlayerViewController::build()
{
    // Now and then the build lets what the session asked first leave (see
    // presentWithDetailFilm).
    JXAPIEngineer::handOverSent();
    setupHeyzappAds();
    m_surface = new VideoSurface(this);
    if (m_session->player())
        m_surface->setVideoSink(m_session->player()->videoSink());

    // The controls lie over the picture; their back button and title are the page's.
    m_controls = new JXPlayerToolBarView(m_surface);
    m_controls->setDelegate(this);
    m_controls->setMoviePlayer(m_session->player());
    m_back = m_controls->backButton();
    m_title = m_controls->titleLabel();
    m_controls->setupViewWithFilmType(0);
    m_controls->showAllControl(true);
    JXAPIEngineer::handOverSent();
    connect(m_controls, &JXPlayerToolBarView::serverPressed, this,
            &JXPlayerViewController::openServerPicker);
    connect(m_controls, &JXPlayerToolBarView::qualityPressed, this,
            &JXPlayerViewController::openQualityPicker);
    connect(m_controls, &JXPlayerToolBarView::subtitlePressed, this,
            &JXPlayerViewController::openSubtitlePicker);
    connect(m_session, &PlayerSession::showAllControls, this,
            [this](bool) { m_controls->showAllControl(true); });

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("playerMessage"));
    m_message->setTextFormat(Qt::PlainText); // errors may carry the service's words
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    // Words only: a click there reaches what lies under them (the list, a picker).
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    JXStyleSheet::setLook(m_message, "playerMessage");
    m_message->hide();

    connect(m_session, &PlayerSession::closeRequested, this, &JXPlayerViewController::close);
    connect(m_session, &PlayerSession::toastRequested, this, &JXPlayerViewController::showToast);
    connect(m_session, &PlayerSession::loginRequested, this,
            [this] { m_seams.navigator.openLogin(window()); });

    m_subtitle = new SubtitleLabel(m_surface);
    m_subtitleDisplay = new SubtitleDisplay(m_session->player(), this);
    connect(m_subtitleDisplay, &SubtitleDisplay::textChanged, this,
            &JXPlayerViewController::showSubtitle);
    // A new line comes up to the front: what the user opened stays over it.
    connect(m_subtitleDisplay, &SubtitleDisplay::textChanged, this,
            &JXPlayerViewController::stackOverControls);
    connect(m_session, &PlayerSession::subtitleChanged, m_subtitleDisplay,
            &SubtitleDisplay::loadFile);
    connect(m_controls, &JXPlayerToolBarView::shownChanged, this,
            &JXPlayerViewController::updateSubtitleCeiling);
    updateSubtitleCeiling();
    connect(m_surface, &VideoSurface::videoRectChanged, this,
            [this] { m_subtitle->place(m_surface->videoRect()); });
    createCommentView();
    JXAPIEngineer::handOverSent();
    layoutViews();
    connect(m_session, &PlayerSession::viewStateChanged, this, &JXPlayerViewController::render);
    render(m_session->viewState());
}

// Draws what the session says the screen shows, touching only what changed since the
// last state drawn.
void JXPlayerViewController::render(const PlayerViewState &state)
{
    const std::optional<PlayerViewState> was = std::exchange(m_rendered, state);
    const auto changed
        = [&was, &state](auto member) { return !was || (*was).*member != state.*member; };
    if (changed(&PlayerViewState::title))
        m_controls->updateFilmName(state.title);
    // Each content sets the bars up for the film's kind (built for a film at first),
    // which shows the list button of a series: the state says whether it has one.
    const bool setUp
        = was && (changed(&PlayerViewState::content) || changed(&PlayerViewState::series));
    if (setUp)
        m_controls->updateViewWithFilmType(state.series ? 1 : 0);
    if (changed(&PlayerViewState::canChooseServer))
        m_controls->enableChooseServer(state.canChooseServer);
    if (setUp || changed(&PlayerViewState::canListEpisodes))
        m_controls->enableButtonChooseListFilm(state.canListEpisodes);
    if (changed(&PlayerViewState::canChooseQuality))
        m_controls->enableChooseHQ(state.canChooseQuality);
    if (changed(&PlayerViewState::canChooseSubtitle))
        m_controls->enableChooseSubtitle(state.canChooseSubtitle);
    if (changed(&PlayerViewState::episodeId))
        episodeChanged();
    if (changed(&PlayerViewState::playButtonPaused))
        m_controls->setButtonPlayStatus(state.playButtonPaused);
    if (changed(&PlayerViewState::disconnected))
        m_controls->disconnectFromServerState(state.disconnected);
    if (changed(&PlayerViewState::currentTime) || changed(&PlayerViewState::totalSeconds))
        m_controls->updateCurrentTime(state.currentTime, state.totalSeconds);
    if (changed(&PlayerViewState::sliderFraction))
        m_controls->updateTimeSlide(state.sliderFraction);
    if (changed(&PlayerViewState::spinner))
        setSpinner(state.spinner);
    if (changed(&PlayerViewState::message)) {
        m_message->setText(state.message);
        m_message->setVisible(!state.message.isEmpty());
        layoutViews();
        showSubtitle();
        // One text at a time where they would meet (the phone's low landscape page):
        // the status line outlives a toast of before.
        if (!state.message.isEmpty()) {
            const auto toasts = findChildren<JXPopUpInfo *>(Qt::FindDirectChildrenOnly);
            for (JXPopUpInfo *toast : toasts) {
                if (toast->geometry().intersects(m_message->geometry()))
                    toast->hide();
            }
        }
    }
    // Never a page with words alone, nor a failure without its way out: the back
    // button and play (or retry) with them.
    if (state.holdControls && (!was || !was->holdControls))
        m_controls->showAndStay();
}

// The subtitle line yields to the status line while that speaks: both lie over the
// lower middle of the picture.
void JXPlayerViewController::showSubtitle()
{
    m_subtitle->showText(m_message->isHidden() ? m_subtitleDisplay->text() : QString());
}

void JXPlayerViewController::showToast(const QString &text)
{
    // 50 points above the bottom, on the page itself: it goes when the page goes.
    JXPopUpInfo::popInfoViewInsideView(text, this, JXPopUpInfo::kPhoneDistance);
}

JXQWActivityView *JXPlayerViewController::spinner() const
{
    return m_spinner;
}

JXDimView *JXPlayerViewController::commentDimming() const
{
    return m_overlayView;
}

bool JXPlayerViewController::isSpinnerShown() const
{
    return m_spinner && m_spinner->isVisible();
}

void JXPlayerViewController::setSpinner(bool on)
{
    if (on && !m_spinner) {
        // Built by the kit, or it has no indicator to draw.
        m_spinner = JXBaseView::drawJXView<JXQWActivityView>(this);
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_spinner->startJXQWActivityView();
        layoutViews();
    } else if (!on && m_spinner) {
        m_spinner->stopJXQWActivityView();
        m_spinner = nullptr;
    }
}

void JXPlayerViewController::layoutViews()
{
    m_surface->setGeometry(rect());
    m_controls->setGeometry(m_surface->rect());
    if (m_list)
        m_list->setGeometry(listArea());
    updateSubtitleCeiling();
    if (m_spinner) {
        // Centred, over the picture and its controls.
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
        m_spinner->raise();
    }
    placeCommentView();
    const int messageWidth = qMin(width() - 40, 420);
    const int messageHeight = m_message->heightForWidth(messageWidth);
    m_message->setGeometry((width() - messageWidth) / 2, height() / 2 + 40, messageWidth,
                           qMax(messageHeight, 36));
    stackOverControls();
}

// The subtitle keeps above what lies over the bottom of the picture: the bottom
// bar while the controls show, the comment bar while it is up.
void JXPlayerViewController::updateSubtitleCeiling()
{
    if (!m_subtitle)
        return;
    int ceiling = m_controls->isShowing() ? m_controls->bottomBar()->y() : -1;
    if (m_stateComment && m_commentView)
        ceiling = ceiling < 0 ? m_commentView->y() : qMin(ceiling, m_commentView->y());
    m_subtitle->setCeilingOfBar(ceiling);
}

// The tablet keeps its bars up with the list open: the list lies below the top bar,
// whose icons stay in sight and within reach.
QRect JXPlayerViewController::listArea() const
{
    QRect area = m_surface->rect();
    if (DeviceHelper::isDeviceIPad())
        area.setTop(m_controls->topBar()->height());
    return area;
}

void JXPlayerViewController::stackOverControls()
{
    // The controls lie over the picture and its subtitle; what the user opened over
    // them (the episode list, a picker, the comment bar) stays on top until closed.
    m_controls->raise();
    for (QWidget *open :
         { static_cast<QWidget *>(m_list.data()), static_cast<QWidget *>(m_qualityPicker.data()),
           static_cast<QWidget *>(m_subtitlePicker.data()),
           static_cast<QWidget *>(m_serverPicker.data()),
           static_cast<QWidget *>(m_overlayView.data()), static_cast<QWidget *>(m_commentView) }) {
        if (open && open->isVisible())
            open->raise();
    }
}

void JXPlayerViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

bool JXPlayerViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    // The window left full screen by other means (its manager): the button follows.
    if (watched == m_host && event->type() == QEvent::WindowStateChange && m_fullScreen
        && !m_host->isFullScreen() && !m_closing) {
        m_fullScreen = false;
        m_controls->setShowFull(false);
        m_host->setMinimumSize(m_minimumBefore);
        m_host->setMaximumSize(m_maximumBefore);
    }
    return QWidget::eventFilter(watched, event);
}

void JXPlayerViewController::keyPressEvent(QKeyEvent *event)
{
    // A key on the page while its controls show (Space, the arrows) counts as a touch.
    if (keysArePages())
        m_controls->restartAutoHide();
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
        backPressed();
        return;
    case Qt::Key_Space:
        didPressPlayMid(nullptr);
        return;
    case Qt::Key_F:
        if (event->modifiers() == Qt::NoModifier) {
            m_controls->pressFullScreen();
            return;
        }
        break;
    case Qt::Key_Left:
        if (event->modifiers() & Qt::AltModifier) {
            backPressed();
            return;
        }
        [[fallthrough]];
    case Qt::Key_Right:
        m_session->skipBy(event->key() == Qt::Key_Left ? -kSeekStepSeconds : kSeekStepSeconds);
        return;
    default:
        // Any other key brings the hidden controls back, the focus where it was, and
        // then does there what it does on a control: Return presses it. Not a key that
        // the comment field (or an open list) let pass: the focus stays.
        if (!m_controls->isShowing() && m_controls->isReadyForPlay() && keysArePages()) {
            if (m_controls->showWithFocusBack()) {
                QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(),
                                event->isAutoRepeat(), ushort(event->count()));
                QCoreApplication::sendEvent(QApplication::focusWidget(), &again);
            }
            return;
        }
        break;
    }
    QWidget::keyPressEvent(event);
}

// Whether the focus lies with the page or its controls, not in what lies over them.
bool JXPlayerViewController::keysArePages() const
{
    QWidget *focus = QApplication::focusWidget();
    return !focus || focus == this || !isAncestorOf(focus) || m_controls->isAncestorOf(focus);
}

// Tab goes round the player's own controls (brought up first), never to the
// screens under it.
bool JXPlayerViewController::focusNextPrevChild(bool next)
{
    if (!isVisible()) // going: the focus may leave
        return QWidget::focusNextPrevChild(next);
    // An open list or picker keeps Tab until it closes (a picker's rows are one stop).
    if (QWidget *layer = openLayer()) {
        KeyboardFocus::cycleWithin(layer, next);
        return true;
    }
    // As the mouse moving does, the key brings the controls up for a while, the focus
    // back on the control that had it as they hid; then it moves on from there.
    if (m_controls->isReadyForPlay())
        m_controls->showAllControl(true);
    KeyboardFocus::cycleWithin(this, next);
    return true;
}

void JXPlayerViewController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        backPressed();
        return;
    }
    setFocus();
    QWidget::mousePressEvent(event);
}

void JXPlayerViewController::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // The full screen was the player's.
    setWindowFullScreen(false);
    if (m_turned && m_host) {
        if (auto *window = qobject_cast<AppWindow *>(m_host.data())) {
            DeviceProfile::setWindowSize(m_sizeBefore);
            window->applyDeviceSize();
        } else {
            m_host->resize(m_sizeBefore);
        }
    }
    AppState &state = m_seams.state;
    if (state.player() == this)
        state.setPlayer(nullptr);
    state.setPlayerIsShowing(false);
    m_seams.shell.setTabBarHidden(false, false);
    if (m_focusBefore && m_focusBefore->isVisible() && !isAncestorOf(m_focusBefore))
        KeyboardFocus::restore(m_focusBefore);
    hide();
    Q_EMIT closed();
    deleteLater();
}

// ---- PlayerLifecycle ------------------------------------------------------------

void JXPlayerViewController::setPauseByButton(bool pauseByButton)
{
    m_session->setPauseByButton(pauseByButton);
}

void JXPlayerViewController::applicationWillResignActive()
{
    m_session->applicationWillResignActive();
}

void JXPlayerViewController::applicationDidEnterBackground()
{
    m_session->applicationWillResignActive();
}

void JXPlayerViewController::applicationDidBecomeActive()
{
    Q_EMIT m_session->showAllControls(true);
    hideCommentView();
}

// Down and out of sight; playback stays as it is.
void JXPlayerViewController::hideCommentView()
{
    if (!m_commentView)
        return;
    m_stateComment = false;
    if (m_overlayView) {
        m_overlayView->hide();
        m_overlayView->deleteLater();
        m_overlayView = nullptr;
    }
    // The controls come back first: the keys go back to the button that opened the bar.
    m_controls->showAllControl(true);
    m_commentView->hide();
    placeCommentView();
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible())
        setFocus();
}

void JXPlayerViewController::saveEpisodeOnCompleteBlock(std::function<void()> complete)
{
    m_session->saveEpisodeOnCompleteBlock(complete);
}

bool JXPlayerViewController::shouldAutorotate() const
{
    return !m_session->isLockRotate();
}

// ---- JXPlayerToolBarDelegate -----------------------------------------------------

void JXPlayerViewController::didPressBackTop(QWidget *)
{
    m_session->backView();
}
void JXPlayerViewController::didPressChooseSever(QWidget *, const QJsonObject &server)
{
    m_session->chooseServer(server);
}
void JXPlayerViewController::didPressListFilm(QWidget *)
{
    if (!m_session->canListEpisodes())
        return;
    if (!m_list) {
        m_list = new JXPlayerListView(m_seams, m_surface);
        connect(m_list, &JXPlayerListView::hideListFilmView, this, [this] { closeLayer(m_list); });
        connect(m_list, &JXPlayerListView::episodeChosen, this, [this](int season, int index) {
            closeLayer(m_list);
            m_session->playEpisodeAt(season, index);
        });
    }
    m_list->setGeometry(listArea());
    m_list->createWithFilmObject(m_session->film(), m_session->currentSeason());
    m_list->show();
    m_list->raise();
    enterLayer(m_list, m_controls->listButton());
}
void JXPlayerViewController::didPressShare(QWidget *)
{
    m_session->share(this);
}
void JXPlayerViewController::didPressFullScreen(QWidget *, bool full)
{
    m_session->didPressFullScreen(full);
    setWindowFullScreen(full);
}

void JXPlayerViewController::setWindowFullScreen(bool full)
{
    QWidget *window = m_host ? m_host->window() : nullptr;
    if (!window || full == m_fullScreen)
        return;
    m_fullScreen = full;
    if (full) {
        // A device-sized window is fixed; it may grow only while it fills the screen.
        m_minimumBefore = window->minimumSize();
        m_maximumBefore = window->maximumSize();
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->showFullScreen();
    } else {
        window->showNormal();
        window->setMinimumSize(m_minimumBefore);
        window->setMaximumSize(m_maximumBefore);
    }
    m_controls->setShowFull(full);
}
// No control of the bars sends it: the bottom bar's one button is the full screen's.
void JXPlayerViewController::didPressClockRotation(QWidget *, bool lock)
{
    m_session->setLockRotate(lock);
}
void JXPlayerViewController::didPressCCWithSupportLang(QWidget *, const QJsonObject &subtitle)
{
    m_session->chooseSubtitle(subtitle);
}
void JXPlayerViewController::didPressHD(QWidget *, const QJsonObject &quality)
{
    m_session->chooseQuality(quality);
}
void JXPlayerViewController::didPressPlayBottom(QWidget *)
{
    m_session->playPauseVideo();
}
void JXPlayerViewController::didPressPlayMid(QWidget *)
{
    m_session->playPauseVideo();
}
void JXPlayerViewController::didPressNextBottom(QWidget *)
{
    m_session->upOneEp();
}
void JXPlayerViewController::didPressBackMid(QWidget *)
{
    m_session->downOneEp();
}
void JXPlayerViewController::didPressSlider(QWidget *)
{
    m_session->sliderReleased();
}
void JXPlayerViewController::sliderDidChangeWithValue(QWidget *, double value)
{
    m_session->sliderDidChange(value);
}
void JXPlayerViewController::didPressBackSecond(QWidget *)
{
    m_session->backThirtySeconds();
}
void JXPlayerViewController::didPressCommentMid(QWidget *)
{
    m_session->commentPressed();
    showCommentView();
}

void JXPlayerViewController::didPressRetryConnect(QWidget *)
{
    m_session->retryConnect();
}

// The back keys when they reach the page itself: its own topmost part first.
void JXPlayerViewController::backPressed()
{
    if (BackTarget *inner = BackTarget::topmostIn(this)) {
        inner->goBack();
        return;
    }
    goBack();
}

// Full screen is left first, as the button does; then the player.
bool JXPlayerViewController::goBack()
{
    if (m_fullScreen)
        m_controls->pressFullScreen();
    else
        didPressBackTop(nullptr);
    return true;
}

// ---- comments ------------------------------------------------------------------

void JXPlayerViewController::createCommentView()
{
    if (m_commentView)
        return;
    // The detail page's comment bar, its entry panel alone.
    m_commentView = JXBaseView::drawJXView<JXCommentCustomView>(m_seams, m_surface);
    m_commentView->setObjectName(QStringLiteral("playerCommentBar"));
    m_commentView->setDelegate(this);
    m_commentView->prepareForHeader();
    m_commentView->showButtonPost();
    m_commentView->setTitleAndListHidden(true);
    m_commentView->hide();
    placeCommentView();
}

void JXPlayerViewController::placeCommentView()
{
    if (!m_commentView)
        return;
    const int height = JXCommentCustomView::kPanelHeight;
    const QRect area = m_surface->rect();
    // Out of sight below the picture until it is up.
    const int y = m_stateComment ? area.bottom() + 1 - height : area.bottom() + 1 + 500;
    m_commentView->setGeometry(0, y, area.width(), height);
    if (m_overlayView)
        m_overlayView->setGeometry(area);
    updateSubtitleCeiling();
}

void JXPlayerViewController::createOverlayView()
{
    if (m_overlayView)
        return;
    m_overlayView = new JXDimView(JXColor::blackColor(), 0.0, m_surface);
    m_overlayView->setObjectName(QStringLiteral("playerCommentDimming"));
    m_overlayView->setGeometry(m_surface->rect());
    connect(m_overlayView, &JXDimView::tapped, this, &JXPlayerViewController::removeOverlayView);
    m_overlayView->show();
    m_overlayView->stackUnder(m_commentView);
    m_overlayView->animateOpacity(0.3, 100);
}

void JXPlayerViewController::showCommentView()
{
    createCommentView();
    if (!JXUserObject::sharedInstance().checkIsLogin()) {
        QPointer<JXPlayerViewController> self(this);
        AlertPresenter::show(JXLocalizedString(QStringLiteral("You are not login")),
                             JXLocalizedString(QStringLiteral("Please login to post comment")),
                             { JXLocalizedString(QStringLiteral("Login")),
                               JXLocalizedString(QStringLiteral("Cancel")) },
                             [self](int index) {
                                 if (self && index == 0)
                                     self->m_seams.navigator.openLogin(self->window());
                             });
        return;
    }
    m_stateComment = true;
    // Opened before the controls hide, with the keys still on the button.
    LayerStack::open(m_commentView);
    // A dimming layer under the bar stays while it is up; a click on it closes the bar.
    m_controls->showAllControl(false);
    m_commentView->prepareForHeader();
    m_commentView->setTitleAndListHidden(true);
    m_commentView->commentTextField()->clear();
    m_commentView->setPosting(false);
    createOverlayView();
    m_commentView->show();
    m_commentView->raise();
    placeCommentView();
    m_commentView->commentTextField()->setFocus();
}

void JXPlayerViewController::removeOverlayView()
{
    hideCommentView();
    m_session->resumeAfterComment();
}

void JXPlayerViewController::didPressPostCommentWithComment(const std::optional<QString> &comment)
{
    if (!comment) {
        // The bar closed by its back keys, as the keyboard going away: no play.
        hideCommentView();
        return;
    }
    removeOverlayView();
    m_session->postCommentFromPlayerWithComment(*comment);
}

// ---- controls --------------------------------------------------------------------

// Another episode (the same one in a fresh copy of the film is not): the pickers ring
// their first rows again, and an open list moves its ribbon.
void JXPlayerViewController::episodeChanged()
{
    for (JXPlayerQualityView *picker : { m_qualityPicker, m_subtitlePicker, m_serverPicker }) {
        if (picker) {
            closeLayer(picker);
            picker->reloadView();
        }
    }
    if (m_list && m_list->isVisible()) {
        // Its rows are made anew: the keyboard's place in it goes to the first stop.
        QWidget *focus = QApplication::focusWidget();
        const bool held = focus && m_list->isAncestorOf(focus);
        m_list->createWithFilmObject(m_session->film(), m_session->currentSeason());
        if (held)
            KeyboardFocus::enterLayer(m_list, true);
    }
}

void JXPlayerViewController::openPicker(JXPlayerQualityView *picker, const QJsonArray &rows,
                                        QWidget *button)
{
    for (JXPlayerQualityView *other : { m_qualityPicker, m_subtitlePicker, m_serverPicker }) {
        if (other && other != picker) {
            LayerStack::close(other);
            other->hide();
        }
    }
    picker->setGeometry(m_surface->rect());
    picker->setRows(rows);
    picker->showOnPosition(button->mapTo(m_surface, button->rect().center()));
    picker->show();
    picker->raise();
    enterLayer(picker, button);
}

QList<QWidget *> JXPlayerViewController::layers() const
{
    QList<QWidget *> made;
    for (QWidget *layer :
         { static_cast<QWidget *>(m_qualityPicker.data()),
           static_cast<QWidget *>(m_subtitlePicker.data()),
           static_cast<QWidget *>(m_serverPicker.data()), static_cast<QWidget *>(m_list.data()),
           static_cast<QWidget *>(m_commentView) }) {
        if (layer)
            made << layer;
    }
    return made;
}

QWidget *JXPlayerViewController::openLayer() const
{
    for (QWidget *layer : layers()) {
        if (layer->isVisible())
            return layer;
    }
    return nullptr;
}

// A list or picker opened lies on the window's layers: Tab stays in it, the back
// keys close it alone. It takes the keyboard (marked when the key opened it) and
// gives it back to its button when it closes.
void JXPlayerViewController::enterLayer(QWidget *layer, QWidget *opener)
{
    m_layerOpener = opener;
    // Opened before the phone hides the controls, with the keys still on the button.
    LayerStack::open(layer);
    KeyboardFocus::enterLayer(layer, opener && KeyboardFocus::shows(opener));
}

void JXPlayerViewController::closeLayer(QWidget *layer)
{
    if (!layer)
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool held = focus && layer->isAncestorOf(focus);
    // The phone hid the controls as the button opened it: they come back first, for
    // the keys to go back to it.
    if (held && m_layerOpener && m_controls->isAncestorOf(m_layerOpener)
        && m_controls->isReadyForPlay())
        m_controls->showAllControl(true);
    layer->hide();
    LayerStack::close(layer);
    if (!held)
        return;
    if (m_layerOpener && m_layerOpener->isVisible())
        KeyboardFocus::restore(m_layerOpener);
    else
        setFocus();
}

template<typename Picker>
Picker *JXPlayerViewController::makePicker(std::function<void(const QJsonObject &)> chosen)
{
    auto *picker = new Picker(m_surface);
    connect(picker, &JXPlayerQualityView::didSelect, this,
            [this, picker, chosen = std::move(chosen)](const QJsonObject &row) {
                closeLayer(picker);
                chosen(row);
            });
    connect(picker, &JXPlayerQualityView::hiddenHandle, this,
            [this, picker] { closeLayer(picker); });
    return picker;
}

void JXPlayerViewController::openServerPicker()
{
    if (!m_serverPicker)
        m_serverPicker = makePicker<JXPlayerSeverView>(
            [this](const QJsonObject &row) { didPressChooseSever(m_controls, row); });
    openPicker(m_serverPicker, m_session->listServer(), m_controls->serverButton());
}

void JXPlayerViewController::openQualityPicker()
{
    if (!m_qualityPicker)
        m_qualityPicker = makePicker<JXPlayerQualityView>(
            [this](const QJsonObject &row) { didPressHD(m_controls, row); });
    openPicker(m_qualityPicker, m_session->listQualities(), m_controls->qualityButton());
}

void JXPlayerViewController::openSubtitlePicker()
{
    if (!m_subtitlePicker)
        m_subtitlePicker = makePicker<JXPlayerSubtitleLanguageView>(
            [this](const QJsonObject &row) { didPressCCWithSupportLang(m_controls, row); });
    openPicker(m_subtitlePicker, m_session->listSubLang(), m_controls->subtitleButton());
}

JXPlayerQualityView *JXPlayerViewController::qualityPicker() const
{
    return m_qualityPicker;
}

JXPlayerQualityView *JXPlayerViewController::subtitlePicker() const
{
    return m_subtitlePicker;
}

JXPlayerQualityView *JXPlayerViewController::serverPicker() const
{
    return m_serverPicker;
}

JXPlayerListView *JXPlayerViewController::episodeList() const
{
    return m_list;
}
