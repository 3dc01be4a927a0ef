#include "PlayerOpener.h"

#include "player/JXPlayerViewController.h"

#include "DetailTexts.h"
#include "EpisodeLinkResolver.h"
#include "base/LocalizationSystem.h"
#include "base/Logging.h"
#include "device/DeviceHelper.h"
#include "model/DetailFilmObject.h"
#include "model/JXEpisodeObject.h"
#include "model/LinkDownloadObject.h"
#include "player/CloudPageParser.h"
#include "player/QtMoviePlayer.h"
#include "player/VideoSurface.h"
#include "ui/JXAlertView.h"
#include "ui/JXFontFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

PlayerOpener::EpisodeOpener &episodeOpener()
{
    static PlayerOpener::EpisodeOpener value;
    return value;
}

PlayerOpener::LinkOpener &linkOpener()
{
    static PlayerOpener::LinkOpener value;
    return value;
}

PlayerOpener::TrailerOpener &trailerOpener()
{
    static PlayerOpener::TrailerOpener value;
    return value;
}

// Stands in for the player screen: the movie player full-window with a title and a
// close button; Escape or the close button leave.
class StandInPlayerView : public QWidget
{
public:
    explicit StandInPlayerView(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("StandInPlayerView"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        m_surface = new VideoSurface(this);
        m_player = new QtMoviePlayer(this);
        m_surface->setVideoSink(m_player->videoSink());
        m_title = new QLabel(this);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setFont(JXFontFormat::boldFontWithSize(14));
        m_title->setStyleSheet(
            QStringLiteral("color: white; background: rgba(0,0,0,120); padding: 6px;"));
        m_status = new QLabel(JXLocalizedString(QStringLiteral("Loading...")), this);
        m_status->setAlignment(Qt::AlignCenter);
        m_status->setStyleSheet(QStringLiteral("color: white;"));
        m_close = new QPushButton(QStringLiteral("✕"), this);
        m_close->setFixedSize(40, 40);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,140); border: none;"
                           " border-radius: 20px; font-size: 18px; }"));
        connect(m_close, &QPushButton::clicked, this, &QWidget::close);
        connect(m_player, &MoviePlayer::playbackDidFinish, this,
                [this](MoviePlayer::FinishReason reason, const MoviePlayerError &error) {
                    if (reason == MoviePlayer::FinishReasonPlaybackError) {
                        m_status->setText(JXLocalizedString(QStringLiteral("Can not play video")));
                        m_status->show();
                        qCWarning(lcPlayer).noquote() << "stand-in player:" << error.message;
                    }
                });
        connect(m_player, &MoviePlayer::readyForDisplayDidChange, this, [this] {
            if (m_player->isReadyForDisplay())
                m_status->hide();
        });
        setGeometry(window->rect());
        window->installEventFilter(this);
        show();
        raise();
        setFocus();
    }

    void play(const QUrl &url, const QString &title, double start)
    {
        m_title->setText(title);
        m_player->setInitialPlaybackTime(start > 0 ? start : -1);
        m_player->setContentURL(url);
        m_player->play();
    }

    void fail(const QString &message) { m_status->setText(message); }
    void setTitle(const QString &title) { m_title->setText(title); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent *) override
    {
        m_surface->setGeometry(rect());
        m_title->setGeometry(0, 0, width(), 36);
        m_close->move(width() - 48, 44);
        m_status->setGeometry(0, height() / 2 - 20, width(), 40);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape
            || (event->key() == Qt::Key_Left && event->modifiers().testFlag(Qt::AltModifier))) {
            close();
            return;
        }
        if (event->key() == Qt::Key_Space) {
            if (m_player->playbackState() == MoviePlayer::PlaybackStatePlaying)
                m_player->pause();
            else
                m_player->play();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::BackButton)
            close();
    }
    void closeEvent(QCloseEvent *event) override
    {
        m_player->stop();
        QWidget::closeEvent(event);
    }

private:
    VideoSurface *m_surface = nullptr;
    QtMoviePlayer *m_player = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_close = nullptr;
};

QWidget *windowOf(QWidget *from)
{
    return from ? from->window() : nullptr;
}

void refuse(QWidget *from)
{
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Tevra")),
        JXLocalizedString(QStringLiteral("Can not play video. Please try again later")), QString(),
        { QStringLiteral("OK") }, {}, {}, windowOf(from));
}

void standInTrailer(const QUrl &trailer, const QString &title, QWidget *from)
{
    if (QWidget *window = windowOf(from))
        (new StandInPlayerView(window))->play(trailer, title, -1);
}

} // namespace

bool PlayerOpener::isPlayableAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    const QUrl url(address);
    if (CloudPageParser::isWebAddress(url))
        return true;
    if (!url.scheme().isEmpty() && !url.isLocalFile())
        return false;
    // Our own downloads: a file that stays inside the documents folder.
    const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : address);
    const QString folder = QFileInfo(DeviceHelper::pathFile()).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    return !folder.isEmpty() && !path.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

void PlayerOpener::openEpisode(const std::shared_ptr<DetailFilmObject> &film, QWidget *from)
{
    if (episodeOpener())
        episodeOpener()(film, from);
    else if (film)
        JXPlayerViewController::presentWithDetailFilm(film);
}

void PlayerOpener::openLink(const std::shared_ptr<LinkDownloadObject> &link,
                            const std::shared_ptr<DetailFilmObject> &film, QWidget *from)
{
    if (!link || !isPlayableAddress(link->getLink())) {
        qCWarning(lcPlayer).noquote()
            << "player refused an address that is not http(s) or a download";
        refuse(from);
        return;
    }
    if (linkOpener())
        linkOpener()(link, film, from);
    else
        JXPlayerViewController::presentWithLinkDownloadObject(link, film);
}

void PlayerOpener::openTrailer(const QUrl &trailer, const QString &title, QWidget *from)
{
    if (!CloudPageParser::isWebAddress(trailer)) {
        refuse(from);
        return;
    }
    if (trailerOpener())
        trailerOpener()(trailer, title, from);
    else
        standInTrailer(trailer, title, from);
}

void PlayerOpener::setEpisodeOpener(EpisodeOpener opener)
{
    episodeOpener() = std::move(opener);
}

void PlayerOpener::setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

void PlayerOpener::setTrailerOpener(TrailerOpener opener)
{
    trailerOpener() = std::move(opener);
}
