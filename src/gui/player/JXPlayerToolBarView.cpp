#include "gui/player/JXPlayerToolBarView.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/model/JXGetPath.h"
#include "core/player/MoviePlayer.h"
#include "core/player/PlayerScheduler.h"
#include "gui/player/JXPlayerToolBarDelegate.h"
#include "gui/player/OverlayCache.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

namespace {
const QString kAutoHide = QStringLiteral("autoHide");
const QString kSeekCommit = QStringLiteral("seekCommit");
const QString kVolumeEnd = QStringLiteral("volumeEnd");
const QString kIntroCountKey = QStringLiteral("show_intro_count");
const QString kGestureKey = QStringLiteral("is_play_enable_gesture_new");
const char *const kIconProperty = "iconName";
constexpr int kTopHeight = 48;
constexpr int kBottomHeight = 48;
constexpr int kSliderSteps = 1000;

constexpr int kMidSize = 64;
constexpr int kSideSize = 48;
constexpr int kBarIcon = 22;
constexpr int kMidIcon = 30;
constexpr int kSideIcon = 26;
constexpr int kHintIcon = 20;
// A press that moves less than this is a tap.
constexpr int kDragSlop = 10;

QPushButton *makeButton(const QString &text, const QString &name, const QString &tip,
                        QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(tip);
    button->setToolTip(tip);
    // Tab reaches it and marks it, Return presses it.
    KeyboardFocus::enable(button);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *iconLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(JXImage::named(name, QSize(kHintIcon, kHintIcon)));
    label->setProperty(kIconProperty, name);
    label->setFixedSize(kHintIcon, kHintIcon);
    return label;
}
} // namespace

JXPlayerToolBarView::JXPlayerToolBarView(QWidget *surface)
    : QWidget(surface)
    , m_scheduler(new PlayerScheduler(this))
{
    setObjectName(QStringLiteral("playerControls"));
    JXStyleSheet::setLook(this, "playerControls");
    // Moving over the picture shows the controls.
    setMouseTracking(true);
    build();
    if (surface)
        setGeometry(surface->rect());
}

QString JXPlayerToolBarView::iconNameOf(const QWidget *button)
{
    return button ? button->property(kIconProperty).toString() : QString();
}

void JXPlayerToolBarView::setIcon(QPushButton *button, const QString &name, int side)
{
    button->setIcon(QIcon(JXImage::named(name, QSize(side, side))));
    button->setIconSize(QSize(side, side));
    button->setProperty(kIconProperty, name);
}

void JXPlayerToolBarView::build()
{
    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("playerTopBar"));
    m_top->setAttribute(Qt::WA_StyledBackground);
    auto *top = new QHBoxLayout(m_top);
    top->setContentsMargins(6, 0, 6, 0);
    m_backTop = makeButton(QString(), QStringLiteral("playerControlsBack"),
                           JXLocalizedString(QStringLiteral("Back")), m_top);
    setIcon(m_backTop, QStringLiteral("btn_back_white.png"), kBarIcon);
    // The film's name from the service, as plain text, shortened to the room it has
    // whenever that changes (the list and server buttons come and go).
    m_title = new JXElidedLabel(m_top);
    m_title->setObjectName(QStringLiteral("playerControlsTitle"));
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_list = makeButton(QString(), QStringLiteral("playerList"),
                        JXLocalizedString(QStringLiteral("Episodes")), m_top);
    setIcon(m_list, QStringLiteral("btn_list_film.png"), kBarIcon);
    m_server = makeButton(QString(), QStringLiteral("playerServer"),
                          JXLocalizedString(QStringLiteral("Server")), m_top);
    setIcon(m_server, QStringLiteral("btn_server.png"), kBarIcon);
    m_share = makeButton(QString(), QStringLiteral("playerShare"),
                         JXLocalizedString(QStringLiteral("Share")), m_top);
    setIcon(m_share, QStringLiteral("btn_share.png"), kBarIcon);
    top->addWidget(m_backTop);
    top->addWidget(m_title, 1);
    top->addWidget(m_list);
    top->addWidget(m_server);
    top->addWidget(m_share);

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("playerBottomBar"));
    m_bottom->setAttribute(Qt::WA_StyledBackground);
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->setContentsMargins(6, 0, 6, 0);
    bottom->setSpacing(6);
    m_play = makeButton(QString(), QStringLiteral("playerPlay"),
                        JXLocalizedString(QStringLiteral("Play")), m_bottom);
    m_play->setCheckable(false);
    m_next = makeButton(QString(), QStringLiteral("playerNext"),
                        JXLocalizedString(QStringLiteral("Next")), m_bottom);
    setIcon(m_next, QStringLiteral("btn_next.png"), kBarIcon);
    m_current = new QLabel(QStringLiteral("0:00:00"), m_bottom);
    m_slider = new QSlider(Qt::Horizontal, m_bottom);
    m_slider->setObjectName(QStringLiteral("playerTimeLine"));
    m_slider->setRange(0, kSliderSteps);
    KeyboardFocus::enable(m_slider);
    m_total = new QLabel(QStringLiteral("0:00:00"), m_bottom);
    // Letters, not symbols: every font has them.
    m_cc = makeButton(QStringLiteral("CC"), QStringLiteral("playerSubtitles"),
                      JXLocalizedString(QStringLiteral("Subtitle")), m_bottom);
    m_hq = makeButton(QStringLiteral("HD"), QStringLiteral("playerQuality"),
                      JXLocalizedString(QStringLiteral("Quality")), m_bottom);
    m_fullScreen = makeButton(QString(), QStringLiteral("playerFullScreen"), QString(), m_bottom);
    bottom->addWidget(m_play);
    bottom->addWidget(m_next);
    bottom->addWidget(m_current);
    bottom->addWidget(m_slider, 1);
    bottom->addWidget(m_total);
    // The quality button sits left of the subtitle button, so the strip ends at
    // the quality button, else the subtitle button, else the full-screen button.
    bottom->addWidget(m_hq);
    bottom->addWidget(m_cc);
    bottom->addWidget(m_fullScreen);

    m_playMid = makeButton(QString(), QStringLiteral("playerMidPlay"),
                           JXLocalizedString(QStringLiteral("Play")), this);
    m_back30 = makeButton(QString(), QStringLiteral("playerBack30"),
                          JXLocalizedString(QStringLiteral("Back")), this);
    setIcon(m_back30, QStringLiteral("btn_back_30s.png"), kSideIcon);
    m_comment = makeButton(QString(), QStringLiteral("playerComment"),
                           JXLocalizedString(QStringLiteral("Comment")), this);
    setIcon(m_comment, QStringLiteral("btn_comment.png"), kSideIcon);
    setPlayLook(m_play, true);
    setPlayLook(m_playMid, true);
    setShowFull(false);

    // The seek read-out: the direction drawn, then the times.
    m_readout = new QWidget(this);
    m_readout->setObjectName(QStringLiteral("playerSeekReadout"));
    m_readout->setAttribute(Qt::WA_StyledBackground);
    m_readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *readout = new QHBoxLayout(m_readout);
    readout->setContentsMargins(14, 8, 14, 8);
    readout->setSpacing(8);
    m_readoutIcon = iconLabel(QStringLiteral("ic_seek_forward.png"), m_readout);
    m_readoutText = new QLabel(m_readout);
    readout->addWidget(m_readoutIcon);
    readout->addWidget(m_readoutText);
    m_readout->hide();

    // The gesture hint: sideways seeks two minutes, up and down is the volume.
    m_intro = new QWidget(this);
    m_intro->setObjectName(QStringLiteral("playerIntro"));
    m_intro->setAttribute(Qt::WA_StyledBackground);
    m_intro->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *intro = new QHBoxLayout(m_intro);
    intro->setContentsMargins(14, 8, 14, 8);
    intro->setSpacing(6);
    intro->addWidget(iconLabel(QStringLiteral("ic_swipe_horizontal.png"), m_intro));
    intro->addWidget(new QLabel(QStringLiteral("2:00"), m_intro));
    intro->addSpacing(18);
    intro->addWidget(iconLabel(QStringLiteral("ic_swipe_vertical.png"), m_intro));
    intro->addWidget(iconLabel(QStringLiteral("ic_volume.png"), m_intro));
    m_intro->hide();

    // The disconnected state and its retry.
    m_disconnect = new QWidget(this);
    m_disconnect->setObjectName(QStringLiteral("playerDisconnected"));
    m_disconnect->setAttribute(Qt::WA_StyledBackground);
    auto *disconnected = new QVBoxLayout(m_disconnect);
    disconnected->setContentsMargins(16, 12, 16, 12);
    disconnected->setSpacing(10);
    auto *lost = new QLabel(JXLocalizedString(QStringLiteral("Network error")), m_disconnect);
    lost->setAlignment(Qt::AlignCenter);
    m_retry = makeButton(JXLocalizedString(QStringLiteral("Retry")), QStringLiteral("playerRetry"),
                         JXLocalizedString(QStringLiteral("Retry")), m_disconnect);
    setIcon(m_retry, QStringLiteral("ic_retry.png"), 18);
    disconnected->addWidget(lost);
    disconnected->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_disconnect->hide();

    // Tab goes as the controls read: the top bar, the middle row left to right (the
    // retry stands for the play button), the bottom bar, where the quality button
    // lies left of the subtitle button.
    const QList<QWidget *> readingOrder { m_backTop, m_list,  m_server,  m_share,     m_back30,
                                          m_playMid, m_retry, m_comment, m_play,      m_next,
                                          m_slider,  m_hq,    m_cc,      m_fullScreen };
    for (qsizetype i = 1; i < readingOrder.size(); ++i)
        QWidget::setTabOrder(readingOrder.at(i - 1), readingOrder.at(i));

    // What shows while the film plays is drawn once per change, not under every frame.
    for (QWidget *overlay : { m_top, m_bottom, static_cast<QWidget *>(m_playMid),
                              static_cast<QWidget *>(m_back30), static_cast<QWidget *>(m_comment) })
        OverlayCache::install(overlay);

    connect(m_backTop, &QPushButton::clicked, this, [this] {
        invalidateTimer();
        tell(&JXPlayerToolBarDelegate::didPressBackTop);
    });
    connect(m_share, &QPushButton::clicked, this,
            [this] { tell(&JXPlayerToolBarDelegate::didPressShare); });
    // What a button opens takes the keys from it before the phone hides the controls:
    // it knows its opener, and whether the keyboard pressed it.
    connect(m_list, &QPushButton::clicked, this, [this] {
        invalidateTimer();
        tell(&JXPlayerToolBarDelegate::didPressListFilm);
        Q_EMIT listPressed();
        hideOnPhone();
    });
    connect(m_server, &QPushButton::clicked, this, [this] {
        invalidateTimer();
        Q_EMIT serverPressed();
        hideOnPhone();
    });
    connect(m_cc, &QPushButton::clicked, this, [this] {
        invalidateTimer();
        Q_EMIT subtitlePressed();
        hideOnPhone();
    });
    connect(m_hq, &QPushButton::clicked, this, [this] {
        invalidateTimer();
        Q_EMIT qualityPressed();
        hideOnPhone();
    });
    connect(m_fullScreen, &QPushButton::clicked, this, &JXPlayerToolBarView::pressFullScreen);
    connect(m_play, &QPushButton::clicked, this, [this] {
        // The press toggles the auto-hide: a running timer stops, none starts one.
        if (m_scheduler->isActive(kAutoHide))
            invalidateTimer();
        else
            setupTimer();
        tell(&JXPlayerToolBarDelegate::didPressPlayBottom);
    });
    connect(m_playMid, &QPushButton::clicked, this, [this] {
        setupTimer();
        tell(&JXPlayerToolBarDelegate::didPressPlayMid);
    });
    connect(m_next, &QPushButton::clicked, this,
            [this] { tell(&JXPlayerToolBarDelegate::didPressNextBottom); });
    connect(m_back30, &QPushButton::clicked, this,
            [this] { tell(&JXPlayerToolBarDelegate::didPressBackSecond); });
    connect(m_comment, &QPushButton::clicked, this, [this] {
        if (!DeviceHelper::detectInternet()) {
            JXPopUpInfo::popInfoViewWithText(
                JXLocalizedString(QStringLiteral("No internet access. Please check your network")));
            return;
        }
        tell(&JXPlayerToolBarDelegate::didPressCommentMid);
    });
    connect(m_retry, &QPushButton::clicked, this,
            [this] { tell(&JXPlayerToolBarDelegate::didPressRetryConnect); });
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (m_delegate)
            m_delegate->sliderDidChangeWithValue(this, double(value) / kSliderSteps);
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        setupTimer();
        tell(&JXPlayerToolBarDelegate::didPressSlider);
    });
    // The player's own keys (Space, the arrows) keep their meaning on a focused
    // control: they go on to the page.
    for (QWidget *control : findChildren<QWidget *>()) {
        if (control->focusPolicy() & Qt::TabFocus)
            control->installEventFilter(this);
    }
    m_showing = true;
    layoutBars();
}

bool JXPlayerToolBarView::eventFilter(QObject *watched, QEvent *event)
{
    // A key on a control counts as a touch: the controls stay their full while. The
    // override check comes before every key, also one that a filter of the
    // application takes (Return pressing the button).
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress
        || event->type() == QEvent::FocusIn)
        restartAutoHide();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Left unhandled here, the key travels up to the page.
            event->ignore();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void JXPlayerToolBarView::setPlayLook(QPushButton *button, bool paused)
{
    setIcon(button, paused ? QStringLiteral("btn_play.png") : QStringLiteral("btn_pause.png"),
            button == m_playMid ? kMidIcon : kBarIcon);
    button->setProperty("paused", paused);
    const QString before = button->toolTip();
    button->setAccessibleName(
        JXLocalizedString(paused ? QStringLiteral("Play") : QStringLiteral("Pause")));
    button->setToolTip(button->accessibleName());
    // A tip showing for the button under the mouse keeps the text it was shown with:
    // it is shown again with the new one.
    if (button->toolTip() != before && button->underMouse() && QToolTip::isVisible()
        && QToolTip::text() == before)
        QToolTip::showText(button->mapToGlobal(button->rect().center()), button->toolTip(), button);
}

void JXPlayerToolBarView::setShowFull(bool full)
{
    m_showFull = full;
    setIcon(m_fullScreen,
            full ? QStringLiteral("btn_exit_full_screen.png")
                 : QStringLiteral("btn_full_screen.png"),
            kBarIcon);
    const QString tip = JXLocalizedString(full ? QStringLiteral("Exit full screen")
                                               : QStringLiteral("Full screen"));
    m_fullScreen->setAccessibleName(tip);
    m_fullScreen->setToolTip(tip);
}

void JXPlayerToolBarView::pressFullScreen()
{
    qCDebug(lcPlayer) << "lock screen top";
    const bool full = !m_showFull;
    if (m_delegate)
        m_delegate->didPressFullScreen(this, full);
    setShowFull(full);
    // Both window states keep the whole bar: a windowed player needs its buttons.
    showAllControl(false);
}

void JXPlayerToolBarView::setMoviePlayer(MoviePlayer *player)
{
    m_player = player;
}

void JXPlayerToolBarView::setupViewWithFilmType(int kind)
{
    updateViewWithFilmType(kind);
    setPlayLook(m_play, true);
    setPlayLook(m_playMid, true);
}

void JXPlayerToolBarView::updateViewWithFilmType(int kind)
{
    m_kind = kind;
    // A single film has no episode list and no next episode.
    m_list->setVisible(kind != 0);
    m_next->setVisible(kind != 0);
    m_gestureOn = UserDefaults::boolValue(kGestureKey, false);
    showIntroView();
    m_ready = true;
    layoutBars();
}

void JXPlayerToolBarView::showIntroView()
{
    const int count = UserDefaults::string(kIntroCountKey).toInt();
    if (count >= kIntroShows) {
        m_intro->hide();
        return;
    }
    UserDefaults::setValue(kIntroCountKey, QString::number(count + 1));
    m_intro->adjustSize();
    m_intro->show();
    m_intro->raise();
    layoutBars();
    m_scheduler->start(QStringLiteral("intro"), kIntroMs, false, [this] { m_intro->hide(); });
}

bool JXPlayerToolBarView::isIntroShown() const
{
    return m_intro->isVisible();
}

void JXPlayerToolBarView::showAllControl(bool show)
{
    // A seek drag holds the controls as they are until its commit.
    if (m_spanning)
        return;
    if (show)
        setupTimer();
    else
        invalidateTimer();
    if (show)
        updateServerButton();
    // A control that hides with the focus would hand it to whatever comes next in
    // the window, under the player: the page takes it.
    if (!show && isAncestorOf(QApplication::focusWidget())) {
        m_focusBeforeHide = QApplication::focusWidget();
        QWidget *holder = parentWidget();
        while (holder && holder->focusPolicy() == Qt::NoFocus)
            holder = holder->parentWidget();
        m_focusHolder = holder;
        if (holder)
            holder->setFocus(Qt::OtherFocusReason);
    }
    // Shown again however they come (a key, a pause, the mouse), the focus the page
    // kept meanwhile goes back to its control: the mark and Return's press are on
    // the same control, and Tab moves on from it.
    QPointer<QWidget> back;
    if (show)
        back = std::exchange(m_focusBeforeHide, nullptr);
    m_top->setVisible(show);
    m_bottom->setVisible(show);
    // While disconnected the retry stands where it is.
    m_playMid->setVisible(show && m_disconnect->isHidden());
    m_back30->setVisible(show);
    m_comment->setVisible(show);
    const bool changed = m_showing != show;
    m_showing = show;
    // (The window's own focus: it holds while another window is active.)
    if (back && m_focusHolder && window()->focusWidget() == m_focusHolder && back->isVisible()
        && back->isEnabled() && isAncestorOf(back))
        KeyboardFocus::restore(back);
    if (show)
        m_focusHolder = nullptr;
    if (changed)
        Q_EMIT shownChanged(show);
}

bool JXPlayerToolBarView::showWithFocusBack()
{
    if (m_showing || !m_ready)
        return false;
    const QPointer<QWidget> control = m_focusBeforeHide;
    showAllControl(true);
    return control && window()->focusWidget() == control;
}

void JXPlayerToolBarView::showAndStay()
{
    showAllControl(true);
    invalidateTimer();
}

void JXPlayerToolBarView::restartAutoHide()
{
    if (m_showing)
        setupTimer();
}

void JXPlayerToolBarView::setupTimer()
{
    m_scheduler->start(kAutoHide, kAutoHideMs, false, [this] { showAllControl(false); });
}

void JXPlayerToolBarView::invalidateTimer()
{
    m_scheduler->stop(kAutoHide);
}

void JXPlayerToolBarView::hideOnPhone()
{
    if (!DeviceHelper::isDeviceIPad())
        showAllControl(false);
}

void JXPlayerToolBarView::readyForPlay(bool ready)
{
    m_ready = ready;
}

void JXPlayerToolBarView::setButtonPlayStatus(bool paused)
{
    if (!m_ready)
        return;
    setPlayLook(m_play, paused);
    setPlayLook(m_playMid, paused);
}

void JXPlayerToolBarView::updateFilmName(const QString &name)
{
    m_title->setText(name);
    // A tool tip reads markup as a label in auto-detect does: the name is escaped.
    m_title->setToolTip(
        name.isEmpty() ? QString()
                       : Qt::convertFromPlainText(CellText::capped(name), Qt::WhiteSpaceNormal));
    layoutBars();
}

void JXPlayerToolBarView::updateTimeSlide(double fraction)
{
    if (!m_slider->isSliderDown() && !m_spanning)
        m_slider->setValue(qRound(qBound(0.0, fraction, 1.0) * kSliderSteps));
}

void JXPlayerToolBarView::updateCurrentTime(const QString &current, double totalSeconds)
{
    m_totalTime = totalSeconds;
    m_current->setText(current);
    m_total->setText(JXGetPath::durationToString(float(totalSeconds)));
}

void JXPlayerToolBarView::enableChooseSubtitle(bool enable)
{
    m_cc->setEnabled(enable);
    m_cc->setVisible(enable);
}

void JXPlayerToolBarView::enableChooseHQ(bool enable)
{
    m_hq->setEnabled(enable);
    m_hq->setVisible(enable);
}

void JXPlayerToolBarView::enableChooseServer(bool enable)
{
    m_serverEnabled = enable;
    updateServerButton();
}

// Without a network no server can be reached: the button goes each time the bar shows.
void JXPlayerToolBarView::updateServerButton()
{
    const bool shown = m_serverEnabled && DeviceHelper::detectInternet();
    m_server->setEnabled(shown);
    m_server->setVisible(shown);
}

void JXPlayerToolBarView::enableButtonChooseListFilm(bool enable)
{
    m_list->setEnabled(enable);
    m_list->setVisible(enable && m_kind != 0);
}

void JXPlayerToolBarView::disconnectFromServerState(bool lost)
{
    m_disconnect->setVisible(lost);
    m_playMid->setVisible(m_showing && !lost);
    if (lost) {
        m_disconnect->adjustSize();
        m_disconnect->raise();
        layoutBars();
    }
}

bool JXPlayerToolBarView::isDisconnectedShown() const
{
    return m_disconnect->isVisible();
}

// ---- gestures -----------------------------------------------------------------

void JXPlayerToolBarView::handleTap()
{
    if (m_ready)
        showAllControl(!m_showing);
}

JXPlayerToolBarView::PanKind JXPlayerToolBarView::classify(QPointF t)
{
    const double ax = std::abs(t.x());
    const double ay = std::abs(t.y());
    if (ax < 30 && ay > 10)
        return PanKind::Volume;
    if (ax > 10 && ay < 30)
        return PanKind::Seek;
    return PanKind::None;
}

void JXPlayerToolBarView::handlePan(PanState state, QPointF translation)
{
    if (m_showing && !m_dragOnPicture)
        return;
    if (state == PanState::Began) {
        if (m_panKind != PanKind::Seek) {
            m_seekValue = double(m_slider->value()) / kSliderSteps;
            m_startPanValue = m_seekValue;
        }
        m_startTranslation = translation;
        if (m_panKind != PanKind::Volume)
            m_startVolume = m_player ? m_player->volume() : 1.0f;
        return;
    }
    if (state != PanState::Changed)
        return;
    PanKind kind = m_panKind;
    if (kind == PanKind::None)
        kind = classify(translation);
    if (kind == PanKind::Volume)
        startChangeVolume(translation);
    else if (kind == PanKind::Seek)
        startChangeTime(translation);
}

void JXPlayerToolBarView::startChangeVolume(QPointF translation)
{
    m_panKind = PanKind::Volume;
    const double height = qMax(1, window() ? window()->height() : this->height());
    // The player's own volume (not the system's), kept within 0..1.
    const double volume = qBound(0.0, double(m_startVolume) - translation.y() / height, 1.0);
    if (m_player)
        m_player->setVolume(float(volume));
    m_scheduler->start(kVolumeEnd, kVolumeEndMs, false, [this] {
        if (m_panKind == PanKind::Volume)
            m_panKind = PanKind::None;
        m_readout->hide();
    });
}

void JXPlayerToolBarView::startChangeTime(QPointF translation)
{
    // Before the duration is known there is nothing to seek in.
    if (m_totalTime <= 0)
        return;
    m_panKind = PanKind::Seek;
    m_spanning = true;
    const double width = qMax(1, window() ? window()->width() : this->width());
    const double value = m_startPanValue
        + (translation.x() - m_startTranslation.x()) * kSeekSecondsPerWidth / (width * m_totalTime);
    m_seekValue = qBound(0.0, value, 1.0);
    m_slider->setValue(qRound(m_seekValue * kSliderSteps));
    const bool forward = translation.x() - m_startTranslation.x() >= 0;
    if (forward != m_seekForward || iconNameOf(m_readoutIcon).isEmpty()) {
        m_seekForward = forward;
        const QString icon = forward ? QStringLiteral("ic_seek_forward.png")
                                     : QStringLiteral("ic_seek_backward.png");
        m_readoutIcon->setPixmap(JXImage::named(icon, QSize(kHintIcon, kHintIcon)));
        m_readoutIcon->setProperty(kIconProperty, icon);
    }
    m_readoutText->setText(
        QStringLiteral("%1/%2").arg(JXGetPath::durationToString(float(m_seekValue * m_totalTime)),
                                    JXGetPath::durationToString(float(m_totalTime))));
    m_readout->adjustSize();
    m_readout->show();
    m_readout->raise();
    layoutBars();
    const double committed = m_seekValue;
    m_scheduler->start(kSeekCommit, kSeekCommitMs, false, [this, committed] { didPan(committed); });
}

void JXPlayerToolBarView::didPan(double value)
{
    m_panKind = PanKind::None;
    m_spanning = false;
    invalidateTimer();
    setupTimer();
    if (m_delegate) {
        m_delegate->didPressSlider(nullptr);
        m_delegate->sliderDidChangeWithValue(this, value);
    }
    m_readout->hide();
}

void JXPlayerToolBarView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    // A bar's background passes its presses on to here; only the picture counts.
    m_dragOnPicture = !childAt(event->position().toPoint());
}

void JXPlayerToolBarView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        // The desktop's form of the tap that shows the controls; moving on keeps them.
        if (m_ready && !m_spanning && event->buttons() == Qt::NoButton) {
            if (!m_showing)
                showAllControl(true);
            else if (m_scheduler->isActive(kAutoHide))
                setupTimer();
        }
        return;
    }
    const QPointF translation = event->position() - m_pressPos;
    if (!m_dragging) {
        if (translation.manhattanLength() < kDragSlop)
            return;
        m_dragging = true;
        // Drags on the picture are the gesture setting's; in the normal layout too.
        if (m_gestureOn && m_dragOnPicture)
            handlePan(PanState::Began, QPointF());
    }
    if (m_gestureOn && m_dragOnPicture)
        handlePan(PanState::Changed, translation);
}

void JXPlayerToolBarView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging)
        handleTap();
    else if (m_gestureOn && m_dragOnPicture)
        handlePan(PanState::Ended, event->position() - m_pressPos);
    m_dragging = false;
    m_dragOnPicture = false;
}

void JXPlayerToolBarView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The first click of the two already toggled the controls; this one does
    // not toggle them back.
    m_pressed = false;
    m_dragging = false;
    m_dragOnPicture = false;
    pressFullScreen();
}

void JXPlayerToolBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBars();
}

void JXPlayerToolBarView::layoutBars()
{
    const int w = width();
    const int h = height();
    m_top->setGeometry(0, 0, w, kTopHeight);
    m_top->layout()->activate();
    m_bottom->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    const int margin = DeviceHelper::isDeviceIPad() ? 50 : 0;
    m_playMid->setGeometry((w - kMidSize) / 2, (h - kMidSize) / 2, kMidSize, kMidSize);
    m_back30->setGeometry(margin + 10, (h - kSideSize) / 2, kSideSize, kSideSize);
    m_comment->setGeometry(w - kSideSize - 10 - margin, (h - kSideSize) / 2, kSideSize, kSideSize);
    auto centre = [&](QWidget *view, int y) { view->move((w - view->width()) / 2, y); };
    centre(m_readout, kTopHeight + 24);
    // Above the middle play button: below it lies the subtitle line.
    centre(m_intro, (h - kMidSize) / 2 - 16 - m_intro->height());
    // Over the middle play button: while disconnected the retry stands for it.
    centre(m_disconnect, (h - m_disconnect->height()) / 2);
}

void JXPlayerToolBarView::tell(void (JXPlayerToolBarDelegate::*member)(QWidget *))
{
    if (m_delegate)
        (m_delegate->*member)(this);
}
