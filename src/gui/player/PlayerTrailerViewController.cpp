/*
 * Shows a trailer on a screen of its own or hands its link to the browser. openTrailer picks the
 * route and creates the screen; the constructor takes over the player before loading the view, and
 * viewDidLoad connects the player's signals, checks the link and starts playback. After that the
 * signals drive the message label, while keys, clicks and the playback-started notification act on
 * the same player. A link turned down in viewDidLoad leaves the player without a content URL,
 * which togglePlay relies on to do nothing.
 */
#include "gui/player/PlayerTrailerViewController.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/NotificationCenter.h"
#include "core/device/DeviceHelper.h"
#include "core/net/NetworkPolicy.h"
#include "core/player/JXYoutubeParser.h"
#include "core/player/MediaLibrary.h"
#include "core/player/MoviePlayer.h"
#include "gui/detail/PlayerOpener.h"
#include "gui/player/VideoSurface.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

// Returns the new screen, or null when no screen results: the link went to the browser, from is
// null, or the stack refused the push.
PlayerTrailerViewController *PlayerTrailerViewController::openTrailer(Navigator &navigator,
                                                                      const QUrl &link,
                                                                      const QString &filmName,
                                                                      QWidget *from)
{
    if (JXYoutubeParser::checkAvaiableLinkYoutube(link.toString())) {
        PlayerOpener::openTrailerInBrowser(navigator, link);
        return nullptr;
    }
    QWidget *window = from ? from->window() : nullptr;
    if (!window)
        return nullptr;
    BaseNavigationController *stack = nullptr;
    // The search starts at from itself and climbs its parents, so the innermost navigation stack
    // wins.
    for (QWidget *widget = from; widget && !stack; widget = widget->parentWidget())
        stack = qobject_cast<BaseNavigationController *>(widget);
    auto *screen = new PlayerTrailerViewController(navigator, link.toString(), filmName);
    if (stack) {
        if (!stack->pushViewController(screen, true))
            return nullptr; // a second tap within the push guard: the first screen opens
        return screen;
    }
    // No stack (a screen shown on its own): over the whole window.
    screen->setParent(window);
    // goBack ends a screen without a stack through close(), and this attribute makes that close
    // delete it too.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setGeometry(window->rect());
    // A child widget does not follow its parent's size by itself; eventFilter copies the window's
    // new rectangle on each resize.
    window->installEventFilter(screen);
    screen->show();
    screen->raise();
    screen->setFocus();
    return screen;
}

bool PlayerTrailerViewController::openInBrowser(const QUrl &link)
{
    return PlayerOpener::openInBrowser(m_navigator, link);
}

PlayerTrailerViewController::PlayerTrailerViewController(Navigator &navigator, const QString &link,
                                                         const QString &filmName,
                                                         MoviePlayer *player, QWidget *parent)
    : JXBaseViewController(parent)
    , m_navigator(navigator)
    , m_linkPlay(link)
    , m_filmName(filmName)
    , m_player(player ? player : MediaLibrary::createPlayer())
{
    // As a child the player is deleted by the QObject base, after this class's destructor body has
    // run, so stop() there still has a live player.
    m_player->setParent(this);
    setScreenName(QStringLiteral("Player TRailer"));
    setFocusPolicy(Qt::StrongFocus);
    // Comes last because viewDidLoad uses m_player and m_linkPlay.
    loadViewIfNeeded();
}

PlayerTrailerViewController::~PlayerTrailerViewController()
{
    // The observer registered in viewDidLoad captures this, so it must be gone before the screen
    // is.
    NotificationCenter::defaultCenter().removeObserver(this);
    m_player->stop();
}

void PlayerTrailerViewController::setIsFirstViewController(bool first)
{
    // Without a bar yet, the flag is simply stored and read when the bar is set up; an existing
    // bar is set up again to change its back button.
    m_isFirstViewController = first;
    if (navigationBar())
        setCustomNavigationBarInViewController(this);
}

void PlayerTrailerViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);

    m_surface = new VideoSurface(this);
    m_surface->setVideoSink(m_player->videoSink());
    m_message = new QLabel(m_surface);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(JXFontFormat::bodyFont());
    JXStyleSheet::setLook(m_message, "whiteText");
    // The label covers nearly the whole surface, so without this it would be the target of clicks
    // meant for the picture.
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    JXBaseViewController::viewDidLoad();

    // The signals are connected before the content URL is set below, so a state change or failure
    // during loading is not missed.
    connect(m_player, &MoviePlayer::readyForDisplayDidChange, this, [this] {
        if (m_player->isReadyForDisplay()) {
            m_message->hide();
            m_surface->lower(); // the bar stays over the picture
        }
    });
    connect(m_player, &MoviePlayer::playbackStateDidChange, this, [this] {
        if (m_player->playbackState() == MoviePlayer::PlaybackStatePaused)
            qCInfo(lcPlayer) << "Paused playback";
        else if (m_player->playbackState() == MoviePlayer::PlaybackStatePlaying)
            qCInfo(lcPlayer) << "Started playback";
    });
    connect(m_player, &MoviePlayer::playbackDidFinish, this,
            [this](MoviePlayer::FinishReason reason, const MoviePlayerError &error) {
                // Other endings leave the screen as it is; only an error puts the message back
                // over the picture. The detailed text goes to the log and the viewer gets a
                // general one.
                if (reason != MoviePlayer::FinishReasonPlaybackError)
                    return;
                qCWarning(lcPlayer).noquote() << "trailer:" << error.message;
                showMessage(JXLocalizedString(QStringLiteral("Can not play video")));
            });
    NotificationCenter::defaultCenter().addObserver(
        this, kPlaybackStarted,
        [this](const QVariant &object) { receivedPlaybackStartedNotification(object); });

    m_idVideo = JXYoutubeParser::videoIdFromLink(m_linkPlay);
    // Strict parsing makes a malformed link an invalid URL instead of a silently corrected one.
    const QUrl url(m_linkPlay, QUrl::StrictMode);
    // openTrailer diverts these links before creating a screen, so this branch serves a screen
    // constructed directly with one.
    if (JXYoutubeParser::checkAvaiableLinkYoutube(m_linkPlay)) {
        // No embedded web player: the site's own page plays it.
        showMessage(openInBrowser(url)
                        ? JXLocalizedString(QStringLiteral("The trailer opens in your browser"))
                        : JXLocalizedString(
                            QStringLiteral("The trailer could not be opened in a browser")));
        return;
    }
    if (!NetworkPolicy::isAllowedScheme(url)) {
        showMessage(JXLocalizedString(QStringLiteral("Can not play video")));
        return;
    }
    // Shown before play(), so that a player that becomes ready at once hides this text rather than
    // having it appear over the picture.
    showMessage(JXLocalizedString(QStringLiteral("Loading...")));
    m_player->setContentURL(url);
    m_player->play();
}

void PlayerTrailerViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    // Only a tablet showing the first screen of a stack loses the back button; a phone keeps it
    // even there.
    if (DeviceHelper::isDeviceIPad() && m_isFirstViewController)
        bar->drawButtonLeftKind(JXNavigationBar::LeftKind::None);
    else
        bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackWhite);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    if (!DeviceHelper::isDeviceIPad())
        bar->buttonLeft()->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = bar->backgroundNavigation()->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    bar->backgroundNavigation()->setPalette(palette);
    // A child widget does not paint its palette's window colour unless it fills its own
    // background.
    bar->backgroundNavigation()->setAutoFillBackground(true);
    bar->line()->hide();
    bar->title()->setText(m_filmName);
    bar->setDelegate(this);
    layoutViews();
}

void PlayerTrailerViewController::handleBackView()
{
    // On a stack the bar has popped already.
    if (!navigationController())
        goBack();
}

void PlayerTrailerViewController::receivedPlaybackStartedNotification(const QVariant &object)
{
    // The object is compared with this screen, not with its player, so a notification spares this
    // trailer only if it carries the screen. One that holds no QObject converts to null and pauses
    // it as well.
    if (object.value<QObject *>() != this)
        m_player->pause();
}

void PlayerTrailerViewController::goBack()
{
    // Pausing first silences the trailer before the animated pop. A screen that is on a stack but
    // not on top is only paused, since popping would remove a different screen.
    m_player->pause();
    BaseNavigationController *stack = navigationController();
    if (stack && stack->viewControllers().contains(this) && stack->topViewController() == this)
        stack->popViewControllerAnimated(true);
    else if (!stack)
        close();
}

void PlayerTrailerViewController::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that Alt+Left from the keypad, which arrives as Alt plus
    // Keypad, still equals plain Alt below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_Left && modifiers == Qt::AltModifier)
        || event->key() == Qt::Key_Back) {
        goBack();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        togglePlay();
        return;
    }
    JXBaseViewController::keyPressEvent(event);
}

void PlayerTrailerViewController::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        goBack();
        return;
    }
    // Both the event position and the surface's geometry are in this screen's coordinates, so a
    // click on the bar's strip falls through to the base class.
    if (event->button() == Qt::LeftButton
        && m_surface->geometry().contains(event->position().toPoint())) {
        togglePlay();
        return;
    }
    JXBaseViewController::mouseReleaseEvent(event);
}

void PlayerTrailerViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    layoutViews();
}

bool PlayerTrailerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Holds only for a screen laid directly over its window; a stack sizes its own screens. The
    // event is passed on, so the window still handles its resize.
    if (watched == parentWidget() && watched == window() && event->type() == QEvent::Resize
        && !navigationController())
        setGeometry(window()->rect());
    return JXBaseViewController::eventFilter(watched, event);
}

// Puts the surface below the bar and the message inside the surface. For an 800 by 600 screen with
// a 64 pixel bar, the surface is 800 by 536 at y 64 and the message 768 wide, 16 in from each
// side. The qMax calls keep sizes from going negative on a tiny screen.
void PlayerTrailerViewController::layoutViews()
{
    // Can be reached by a resize or bar setup before viewDidLoad has made the surface and label.
    if (!m_surface)
        return;
    const int top = navigationBar() ? navigationBar()->height() : 0;
    m_surface->setGeometry(0, top, width(), qMax(0, height() - top));
    m_message->setGeometry(16, 0, qMax(0, m_surface->width() - 32), m_surface->height());
    if (navigationBar())
        navigationBar()->raise();
}

void PlayerTrailerViewController::showMessage(const QString &text)
{
    m_message->setText(text);
    m_message->show();
    m_message->raise();
}

void PlayerTrailerViewController::togglePlay()
{
    // The content URL is empty when viewDidLoad returned early, so Space or a click cannot start a
    // player that was given nothing.
    if (m_linkPlay.isEmpty() || m_player->contentURL().isEmpty())
        return;
    // Every state other than playing leads to play(), not just paused.
    if (m_player->playbackState() == MoviePlayer::PlaybackStatePlaying)
        m_player->pause();
    else
        m_player->play();
}
