#include "JXPlayerViewController.h"

#include "app/JXShowLoginViewHelper.h"

#include "VideoSurface.h"
#include "app/AppDelegate.h"
#include "app/AppWindow.h"
#include "app/JXTabarViewController.h"
#include "device/DeviceProfile.h"
#include "model/DetailFilmObject.h"
#include "model/LinkDownloadObject.h"
#include "player/PlayerSession.h"
#include "player/QtMoviePlayer.h"
#include "base/LocalizationSystem.h"
#include "ui/JXColor.h"
#include "ui/JXQWActivityView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
constexpr int kBarHeight = 44;
constexpr int kBackSize = 44;
} // namespace

JXPlayerViewController *JXPlayerViewController::present(MoviePlayer *player)
{
    QWidget *window = AppDelegate::shareInstance().window();
    auto *page = new JXPlayerViewController(player, window);
    AppDelegate::shareInstance().setPlayer(page);
    AppDelegate::shareInstance().setPlayerIsShowing(true);
    if (JXTabarViewController *tabbar = AppDelegate::shareInstance().tabbar())
        tabbar->setHiddenTabbarWithoutAnimation(true);
    return page;
}

JXPlayerViewController *
JXPlayerViewController::presentWithDetailFilm(const std::shared_ptr<DetailFilmObject> &film)
{
    JXPlayerViewController *page = present(new QtMoviePlayer);
    page->m_session->openWithDetailFilm(film);
    return page;
}

JXPlayerViewController *JXPlayerViewController::presentWithLinkDownloadObject(
    const std::shared_ptr<LinkDownloadObject> &link, const std::shared_ptr<DetailFilmObject> &film)
{
    JXPlayerViewController *page = present(new QtMoviePlayer);
    page->m_session->openWithLink(link, film);
    return page;
}

JXPlayerViewController::JXPlayerViewController(MoviePlayer *player, QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("playerPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#playerPage { background: black; }"));
    setFocusPolicy(Qt::StrongFocus);
    m_session = new PlayerSession(player, this);
    build();

    // The phone turns to landscape while the player shows; the tablet keeps its
    // orientation.
    if (m_host && !DeviceProfile::isPad()) {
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
    raise();
    show();
    setFocus();
}

JXPlayerViewController::~JXPlayerViewController()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

void JXPlayerViewController::build()
{
    m_surface = new VideoSurface(this);
    if (m_session->player())
        m_surface->setVideoSink(m_session->player()->videoSink());

    m_back = new QPushButton(QStringLiteral("‹"), this);
    m_back->setObjectName(QStringLiteral("playerBack"));
    m_back->setAccessibleName(JXLocalizedString(QStringLiteral("Back")));
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,110); border: none;"
                       " border-radius: 22px; font-size: 30px; padding-bottom: 4px; }"
                       "QPushButton:pressed { background: rgba(255,255,255,60); }"));
    connect(m_back, &QPushButton::clicked, this, [this] { didPressBackTop(nullptr); });

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("playerTitle"));
    m_title->setStyleSheet(
        QStringLiteral("color: white; font-size: 14px; background: transparent;"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("playerMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral("color: white; font-size: 14px; background: "
                                            "rgba(0,0,0,150); border-radius: 6px; padding: 8px;"));
    m_message->hide();

    connect(m_session, &PlayerSession::titleChanged, this, [this](const QString &title) {
        m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight,
                                                           qMax(0, width() - 2 * kBackSize - 24)));
        m_title->setToolTip(title);
    });
    connect(m_session, &PlayerSession::spinnerChanged, this, &JXPlayerViewController::setSpinner);
    connect(m_session, &PlayerSession::statusMessageChanged, this, [this](const QString &message) {
        m_message->setText(message);
        m_message->setVisible(!message.isEmpty());
        layoutViews();
    });
    connect(m_session, &PlayerSession::closeRequested, this, &JXPlayerViewController::close);
    connect(m_session, &PlayerSession::loginRequested, this,
            [this] { JXShowLoginViewHelper::shareInstance().showLoginViewOnView(window()); });
    layoutViews();
}

bool JXPlayerViewController::isSpinnerShown() const
{
    return m_spinner && m_spinner->isVisible();
}

void JXPlayerViewController::setSpinner(bool on)
{
    if (on && !m_spinner) {
        m_spinner = new JXQWActivityView(this);
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_spinner->setGeometry(rect());
        m_spinner->show();
        m_spinner->startJXQWActivityView();
        m_back->raise();
    } else if (!on && m_spinner) {
        m_spinner->stopJXQWActivityView();
        m_spinner = nullptr;
    }
}

void JXPlayerViewController::layoutViews()
{
    m_surface->setGeometry(rect());
    m_back->setGeometry(8, 8, kBackSize, kBackSize);
    m_title->setGeometry(kBackSize + 16, 8, qMax(0, width() - 2 * kBackSize - 24), kBarHeight);
    if (m_spinner)
        m_spinner->setGeometry(rect());
    const int messageWidth = qMin(width() - 40, 420);
    const int messageHeight = m_message->heightForWidth(messageWidth);
    m_message->setGeometry((width() - messageWidth) / 2, height() / 2 + 40, messageWidth,
                           qMax(messageHeight, 36));
    m_back->raise();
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
    return QWidget::eventFilter(watched, event);
}

void JXPlayerViewController::keyPressEvent(QKeyEvent *event)
{
    MoviePlayer *player = m_session->player();
    switch (event->key()) {
    case Qt::Key_Escape:
        didPressBackTop(nullptr);
        return;
    case Qt::Key_Back:
        didPressBackTop(nullptr);
        return;
    case Qt::Key_Space:
        didPressPlayMid(nullptr);
        return;
    case Qt::Key_Left:
        if (event->modifiers() & Qt::AltModifier) {
            didPressBackTop(nullptr);
            return;
        }
        [[fallthrough]];
    case Qt::Key_Right:
        if (player && player->duration() > 0) {
            const double step = event->key() == Qt::Key_Left ? -kSeekStepSeconds : kSeekStepSeconds;
            player->setCurrentPlaybackTime(
                qBound(0.0, player->currentPlaybackTime() + step, player->duration()));
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void JXPlayerViewController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        didPressBackTop(nullptr);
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
    if (m_turned && m_host) {
        if (auto *window = qobject_cast<AppWindow *>(m_host.data())) {
            DeviceProfile::setWindowSize(m_sizeBefore);
            window->applyDeviceSize();
        } else {
            m_host->resize(m_sizeBefore);
        }
    }
    AppDelegate &app = AppDelegate::shareInstance();
    if (app.player() == this)
        app.setPlayer(nullptr);
    app.setPlayerIsShowing(false);
    if (JXTabarViewController *tabbar = app.tabbar())
        tabbar->setHiddenTabbarWithoutAnimation(false);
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

void JXPlayerViewController::hideCommentView()
{
    // The comment bar belongs to the control overlay; nothing is up without it.
}

void JXPlayerViewController::saveEpisodeOnCompleteBlock(std::function<void()> complete)
{
    m_session->saveEpisodeOnCompleteBlock(std::move(complete));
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
}
void JXPlayerViewController::didPressShare(QWidget *)
{
    m_session->share(this);
}
void JXPlayerViewController::didPressFullScreen(QWidget *)
{
}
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
}
void JXPlayerViewController::didSelectEpisodeAtIndex(QWidget *, int index)
{
    m_session->playFilmAddIndex(index);
}
