/*
 * Draws the top part of a film's detail page over the cover and turns presses on its buttons into
 * delegate calls, downloads, favorites and notice registrations. setupLayout must run first, as it
 * creates the child widgets; setDataForHeader then stores the film and fills them from it. The id
 * of the episode shown ties the parts together: the stored download state, the progress listener
 * and the download notices are matched against it. One function, layoutInfo, both measures the
 * height and places the children, so the two results agree. Requests answer later through
 * callbacks that first check that the header still exists.
 */
#include "gui/detail/JXHeaderFilmDetailView.h"

#include "core/account/LoginState.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "core/downloads/DLManager.h"
#include "core/library/NoticeRegistration.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JsonValue.h"
#include "core/model/ServiceText.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXMyFavoriteObject.h"
#include "gui/detail/DetailLoginGate.h"
#include "gui/detail/DetailTexts.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/DXLoadingView.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QFontMetricsF>
#include <QJsonObject>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>

#include <cmath>

namespace {

// Margin in pixels at the left and the right, so the rows have the width less 24 to share.
constexpr int kSide = 12;
constexpr int kActionHeight = 46;
// The film's name takes at most this many lines; a longer one is cut before it is
// laid out, so a name of millions of characters costs what a short one does.
constexpr int kNameLines = 3;

} // namespace

// Creates no children: the widget pointers stay unset until setupLayout, and the layout functions
// test m_labelNameFilm for that reason.
JXHeaderFilmDetailView::JXHeaderFilmDetailView(const AppSeams &seams, QWidget *parent)
    : JXBaseView(parent)
    , m_seams(seams)
{
    // paintEvent leaves the area above the fade unpainted, so what lies behind the header has to
    // show through there.
    setAttribute(Qt::WA_TranslucentBackground);
}

JXHeaderFilmDetailView::~JXHeaderFilmDetailView() = default;

// Builds the children, wires their presses and subscribes to the download notices. What depends on
// a film starts hidden or empty, and the whole header stays disabled until setDataForHeader
// enables it.
void JXHeaderFilmDetailView::setupLayout()
{
    const bool pad = DeviceHelper::isDeviceIPad();
    m_labelNameFilm = makeDetailLabel(this, JXFontFormat::boldFontWithSize(pad ? 20 : 16),
                                      JXColor::whiteColor(), false);
    m_labelNameFilm->setWordWrap(true);
    m_labelIMDb
        = makeDetailLabel(this, JXFontFormat::boldFontWithSize(10), JXColor::blackColor(), false);
    m_labelIMDb->setText(QStringLiteral("IMDb"));
    m_labelIMDb->setAlignment(Qt::AlignCenter);
    JXStyleSheet::setLook(m_labelIMDb, "imdbBadge");
    m_labelIMDbRate = makeDetailLabel(this, JXFontFormat::normalFontWithSize(pad ? 14 : 12),
                                      JXColor::ratingTextColor(), true);
    m_labelBadges
        = makeDetailLabel(this, JXFontFormat::boldFontWithSize(10), JXColor::whiteColor(), false);
    JXStyleSheet::setLook(m_labelBadges, "filmBadges");
    m_labelBadges->hide();
    m_stars = new StarRowView(this);
    m_labelVote = makeDetailLabel(this, JXFontFormat::captionFont(), JXColor::grayColor(), false);
    m_labelCommentCount
        = makeDetailLabel(this, JXFontFormat::captionFont(), JXColor::grayColor(), false);
    m_labelEpisode
        = makeDetailLabel(this, JXFontFormat::boldFontWithSize(12), JXColor::whiteColor(), false);
    m_labelEpisode->setAlignment(Qt::AlignCenter);
    m_buttonPlay = new WatchRingButton(this);
    connect(m_buttonPlay, &QAbstractButton::clicked, this, [this] { pressPlay(); });
    m_btnTrailer = new DetailIconButton(DetailIconButton::Trailer, this);
    m_btnTrailer->hide();
    connect(m_btnTrailer, &QAbstractButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->didHeaderPressTrailer();
    });
    m_buttonDownload = new DetailIconButton(DetailIconButton::Download, this);
    // A checkable button flips before it emits clicked. The handler flips it back, so
    // pressDownload reads the state from before the press: an idle button goes unchecked, checked,
    // unchecked, and the press then counts as a start. The bookmark and notice buttons below work
    // the same way.
    m_buttonDownload->setCheckable(true);
    connect(m_buttonDownload, &QAbstractButton::clicked, this, [this] {
        // The press decides; the click's own toggle is undone first.
        m_buttonDownload->setChecked(!m_buttonDownload->isChecked());
        pressDownload();
    });
    m_imageDownloaded = new DetailIconButton(DetailIconButton::Downloaded, this);
    // Disabled because it is a status mark that shares the Download button's place, not something
    // to press.
    m_imageDownloaded->setEnabled(false);
    m_imageDownloaded->hide();
    m_downloadAnimationView = new DXLoadingView(this);
    // The spinner is laid over the Download button, so it must let presses through or its middle
    // could not be clicked.
    m_downloadAnimationView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_downloadAnimationView->hide();
    m_progressDownloadView = new QProgressBar(this);
    m_progressDownloadView->setTextVisible(false);
    // Fractions from 0 to 1 are shown in thousandths: 0.256 becomes 256.
    m_progressDownloadView->setRange(0, 1000);
    JXStyleSheet::setLook(m_progressDownloadView, "filmDownload");
    m_progressDownloadView->hide();
    m_buttonBookmark = new DetailIconButton(DetailIconButton::Bookmark, this);
    m_buttonBookmark->setCheckable(true);
    connect(m_buttonBookmark, &QAbstractButton::clicked, this, [this] {
        m_buttonBookmark->setChecked(!m_buttonBookmark->isChecked());
        pressBookmark();
    });
    m_btnRegisterNotifi = new DetailIconButton(DetailIconButton::Notice, this);
    m_btnRegisterNotifi->setCheckable(true);
    connect(m_btnRegisterNotifi, &QAbstractButton::clicked, this, [this] {
        m_btnRegisterNotifi->setChecked(!m_btnRegisterNotifi->isChecked());
        clickRegisterpush();
    });
    m_buttonShare = new DetailIconButton(DetailIconButton::Share, this);
    connect(m_buttonShare, &QAbstractButton::clicked, this, [this] { pressShare(); });
    retranslate();

    // These subscriptions share one handler; the number passed tells it which notice came: 0
    // started, 1 progress, 2 finished, 3 paused or refused.
    NotificationManager::registerNotificationWhenStartDownloadFilmWithObserver(
        this, [this](const QVariant &object) { onDownloadNotice(object, 0); });
    NotificationManager::registerNotificationUpdateProgressWhenDownloadingFilmWithObserver(
        this, [this](const QVariant &object) { onDownloadNotice(object, 1); });
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(
        this, [this](const QVariant &object) { onDownloadNotice(object, 2); });
    NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(
        this, [this](const QVariant &object) { onDownloadNotice(object, 3); });
    // A notice that carries an epid matters here only when it names the episode shown; one without
    // it refreshes the state in any case.
    NotificationManager::registerNotificationWhenDeleteDownloadFilmWithObserver(
        this, [this](const QVariant &object) {
            // Without an episode every download went.
            if (m_film
                && (!object.toMap().contains(QStringLiteral("epid")) || noticeIsForCurrent(object)))
                configDownloadState();
        });
    setEnabled(false); // until the film is in
}

// Sets just the fixed button captions. Texts built from the film are redone by
// languageChangeHandle, which calls this first.
void JXHeaderFilmDetailView::retranslate()
{
    m_buttonDownload->setText(JXLocalizedString(QStringLiteral("Download")));
    m_imageDownloaded->setText(JXLocalizedString(QStringLiteral("Downloaded")));
    m_buttonBookmark->setText(JXLocalizedString(QStringLiteral("My List")));
    m_btnRegisterNotifi->setText(JXLocalizedString(QStringLiteral("Notify me")));
    m_buttonShare->setText(JXLocalizedString(QStringLiteral("Share")));
    m_btnTrailer->setText(JXLocalizedString(QStringLiteral("Trailer")));
}

// The cover's height is part of the result of heightForWidth, so the parent layout has to be told
// that the wanted height changed before the children are placed again.
void JXHeaderFilmDetailView::setCoverHeight(int height)
{
    m_coverHeight = height;
    updateGeometry();
    layoutHeader();
}

// A null film is ignored and what is shown stays. Calling it again with a newer answer for the
// film refills everything, including the episode id and the progress listener.
void JXHeaderFilmDetailView::setDataForHeader(const std::shared_ptr<DetailFilmObject> &film)
{
    if (!film)
        return;
    // The film, the episode id and the review flag are set before the config calls: those read the
    // members and use m_film without a null check.
    m_film = film;
    const std::shared_ptr<JXEpisodeObject> episode = film->currentEpisoderObject();
    m_currentEpisodeID = episode ? episode->getID() : QString();
    m_isReview = film->isReview();
    m_buttonPlay->setVisible(!m_isReview);
    m_btnTrailer->setVisible(m_isReview);
    // A first setting only; configDownloadState below decides between Download and Downloaded from
    // the local store.
    m_buttonDownload->setVisible(!m_isReview && episode);
    configImdb();
    configFilmName();
    configSubTitle();
    configBookmark();
    configRate();
    // The film's own count serves until setTotalComment replaces it with a newer one.
    m_totalComment = film->getTotalComment();
    showCommentCount();
    m_btnRegisterNotifi->setChecked(film->checkRegisterNotification());
    // The ring comes from the last position and the length, with a missing value passed as empty
    // text. In review mode the Play button is hidden, so its ring is left alone.
    if (!m_isReview)
        setWatchFraction(DetailTexts::ringFraction(film->lastDuration().value_or(QString()),
                                                   film->duration().value_or(QString())));
    m_labelEpisode->clear();
    configDownloadState();
    addProgressViewWithDownloadLinkData();
    setEnabled(true);
    updateGeometry();
    layoutHeader();
}

// Picks up a changed resume point or current episode from the film object already held, without
// refilling names, badges or buttons. Does nothing before a film is in.
void JXHeaderFilmDetailView::refreshWatchState()
{
    if (!m_film)
        return;
    const std::shared_ptr<JXEpisodeObject> episode = m_film->currentEpisoderObject();
    const QString episodeId = episode ? episode->getID() : QString();
    // The store is read and a listener attached only when the episode really changed, so repeated
    // refreshes do not add listeners for the same one.
    if (episodeId != m_currentEpisodeID) {
        m_currentEpisodeID = episodeId;
        configDownloadState();
        addProgressViewWithDownloadLinkData();
    }
    if (!m_isReview)
        setWatchFraction(DetailTexts::ringFraction(m_film->lastDuration().value_or(QString()),
                                                   m_film->duration().value_or(QString())));
}

// The badge and the rating text are shown independently of each other. Both flags are kept because
// layoutRateLine and layoutInfo need them to work out the room.
void JXHeaderFilmDetailView::configImdb()
{
    const DetailTexts::ImdbLine line = DetailTexts::imdbLine(*m_film);
    m_labelIMDbRate->setText(CellText::capped(line.text));
    m_imdbIcon = line.showIcon;
    // An empty text counts as hidden, so no gap is reserved for it.
    m_imdbHidden = line.hidden || line.text.isEmpty();
    m_labelIMDb->setVisible(m_imdbIcon);
    m_labelIMDbRate->setVisible(!m_imdbHidden);
}

void JXHeaderFilmDetailView::configFilmName()
{
    // Each name cut before it is composed: the box shows three lines, far fewer
    // characters than this, and a name of millions is not copied again.
    constexpr qsizetype kNameChars = 4000;
    m_nameLine
        = DetailTexts::nameLine(CellText::capped(m_film->getFilmNameEN(), nullptr, kNameChars),
                                CellText::capped(m_film->getFilmNameVI(), nullptr, kNameChars),
                                CellText::capped(m_film->getYear(), nullptr, kNameChars));
    // Real widths are never below 0, so -1 makes showNameAt compute again even when the header's
    // width is unchanged and only the name is new.
    m_nameWidth = -1;
    showNameAt(std::max(0, width() - 2 * kSide));
}

// Fits the name to a width and remembers that width, because layoutInfo calls this on each
// measuring and placing pass. Whoever changes m_nameLine must reset m_nameWidth, or the old text
// stays.
void JXHeaderFilmDetailView::showNameAt(int width)
{
    if (width == m_nameWidth)
        return;
    m_nameWidth = width;
    const QFont font = m_labelNameFilm->font();
    // The box is three line spacings high: with a spacing of 20 pixels it is 60.
    const QSizeF box(width, kNameLines * QFontMetricsF(font).lineSpacing());
    bool cut = false;
    const QString lines = CellText::wrapped(m_nameLine, font, box, &cut);
    // A name that fits shows as it is; the label wraps it.
    const QString shown = cut ? lines : m_nameLine;
    if (m_labelNameFilm->text() != shown)
        m_labelNameFilm->setText(shown);
}

// Builds one line such as "HD · ..." from the quality and the subtitle kinds. Empty parts are left
// out before joining, so no separator is left hanging, and with no parts the label is hidden.
void JXHeaderFilmDetailView::configSubTitle()
{
    QStringList badges;
    const QString quality = m_film->getQuality();
    if (!quality.isEmpty())
        badges.append(ServiceText::isolated(CellText::capped(quality.toUpper())));
    const QString subtitle = DetailTexts::subtitleBadge(
        m_film->getVietNameSubTitle(), m_film->getEnglishSubTitle(), m_film->getVoiceOver());
    if (!subtitle.isEmpty())
        badges.append(subtitle);
    m_labelBadges->setText(badges.join(QStringLiteral(" · ")));
    m_labelBadges->setVisible(!badges.isEmpty());
}

void JXHeaderFilmDetailView::configBookmark()
{
    // The service's word is taken as the truth; the local list follows it.
    JXMyFavoriteObject favorite;
    favorite.id_film = m_film->getID();
    favorite.name_en = m_film->getFilmNameEN();
    favorite.name_vi = m_film->getFilmNameVI();
    favorite.thumb = m_film->getPoster();
    favorite.year = m_film->getYear();
    // There are three cases. A film marked favorite is added to the local list; one not marked is
    // removed from it if the user is logged in; without a login the local list is left untouched
    // and decides the button itself.
    if (m_film->isFavourited()) {
        JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite);
        m_buttonBookmark->setChecked(true);
    } else if (m_seams.login.checkIsLogin()) {
        m_buttonBookmark->setChecked(false);
        JXDatabaseHelper::deleteMyFavoriteWithId(m_film->getID());
    } else {
        m_buttonBookmark->setChecked(JXDatabaseHelper::checkFilmIsBookmark(m_film->getID()));
    }
}

// An empty mark, or one that does not read as a number, gives 0 for the stars. An empty vote total
// leaves the label blank instead of showing empty parentheses.
void JXHeaderFilmDetailView::configRate()
{
    const QString mark = m_film->getmark();
    m_stars->setImageNames(DetailTexts::starImageNames(mark.isEmpty() ? 0 : mark.toDouble()));
    const QString total = m_film->getTotalRate();
    m_labelVote->setText(total.isEmpty()
                             ? QString()
                             : QStringLiteral("(%1)").arg(JsonValue::textIntegerValue(total)));
}

// Sets the whole download display from the episode's row in the local database. Having no row is
// normal and means not downloaded, not active and a fraction of 0.
void JXHeaderFilmDetailView::configDownloadState()
{
    const std::shared_ptr<JXEpisodeObject> stored = m_currentEpisodeID.isEmpty()
        ? nullptr
        : JXDatabaseHelper::getOneEpisodeFromEpID(m_currentEpisodeID);
    const bool downloaded
        = stored && JsonValue::textReadsTrue(stored->isDownloaded().value_or(QString()));
    // Downloaded wins over the stored state, so a finished episode never shows the spinner,
    // whatever its state text says.
    const QString state = stored ? stored->isDownloading().value_or(QString()) : QString();
    const bool active = !downloaded && (state == QLatin1String("1") || state == QLatin1String("2"));
    // In review mode, or without an episode, the button, the mark, the spinner and the bar are all
    // hidden.
    const bool show = !m_isReview && !m_currentEpisodeID.isEmpty();
    m_buttonDownload->setVisible(show && !downloaded);
    m_imageDownloaded->setVisible(show && downloaded);
    m_buttonDownload->setChecked(active);
    m_downloadAnimationView->setVisible(show && active);
    if (active)
        m_downloadAnimationView->startAnimation();
    else
        m_downloadAnimationView->stopAnimation();
    // Missing or unreadable text becomes 0, which hides the bar. A stored 0.42 sets the bar to
    // 420, and the clamp keeps values outside 0 to 1 within the range.
    const double fraction = stored ? stored->lastDownload().value_or(QString()).toDouble() : 0;
    m_progressDownloadView->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    m_progressDownloadView->setVisible(show && !downloaded && fraction > 0);
    // The visibility set above decides how many action slots there are, so the row has to be
    // placed again.
    layoutHeader();
}

void JXHeaderFilmDetailView::addProgressViewWithDownloadLinkData()
{
    if (m_currentEpisodeID.isEmpty())
        return;
    // The listener may be called after the header is gone; the guarded pointer is then null and
    // the report is dropped.
    QPointer<JXHeaderFilmDetailView> self(this);
    DLManager::attachListenerWithObject(
        [self](const QString &episodeId, float fraction) {
            if (self)
                self->updateProgress(episodeId, double(fraction));
        },
        {}, m_currentEpisodeID);
}

// Reports arrive both from the attached listener and from progress notices. Listeners attached for
// an earlier episode may still call, so the id is compared and foreign reports are dropped.
void JXHeaderFilmDetailView::updateProgress(const QString &episodeId, double fraction)
{
    if (episodeId != m_currentEpisodeID || m_isReview)
        return;
    m_progressDownloadView->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    m_progressDownloadView->show();
    // Started only when hidden, so a stream of reports does not restart the animation. isHidden
    // looks at the widget's own flag and is not misled when a parent is not on screen.
    if (m_downloadAnimationView->isHidden()) {
        m_downloadAnimationView->show();
        m_downloadAnimationView->startAnimation();
        m_buttonDownload->setChecked(true);
    }
}

// A notice without an epid never matches, even while the header has no episode and its own id is
// empty too. An object that is not a map reads as an empty one and fails the same way.
bool JXHeaderFilmDetailView::noticeIsForCurrent(const QVariant &object) const
{
    const QVariantMap notice = object.toMap();
    const QString epid = notice.value(QStringLiteral("epid")).toString();
    return !epid.isEmpty() && epid == m_currentEpisodeID;
}

void JXHeaderFilmDetailView::onDownloadNotice(const QVariant &object, int kind)
{
    if (!m_film || !noticeIsForCurrent(object))
        return;
    switch (kind) {
    case 0: // started
        if (m_isReview)
            return;
        // The started look is set directly, without reading the database, so it does not depend on
        // the row being written yet.
        m_downloadAnimationView->show();
        m_downloadAnimationView->startAnimation();
        m_buttonDownload->setChecked(true);
        return;
    case 1: { // progress
        // A progress notice without a value is ignored; reading it as a number would give 0 and
        // throw the bar back to the start.
        const QVariant progress = object.toMap().value(QStringLiteral("progress"));
        if (progress.isValid())
            updateProgress(m_currentEpisodeID, progress.toDouble());
        return;
    }
    // The database is read again, so the display ends on what is stored at that moment: the
    // Downloaded mark, or the Download button with the bar at the last fraction.
    default: // finished (2) or paused / refused (3)
        m_downloadAnimationView->stopAnimation();
        m_buttonDownload->setChecked(false);
        configDownloadState();
        return;
    }
}

// Shows an episode chosen on the page, with its place in the season and its own progress. The
// number and the total are kept so that languageChangeHandle can write the text again.
void JXHeaderFilmDetailView::updateHeaderWithEpisoderID(const QString &episodeId, int number,
                                                        int total, double progress)
{
    m_episodeNumber = number;
    m_episodeTotal = total;
    m_labelEpisode->setText(
        JXLocalizedString(QStringLiteral("Episode %1/%2")).arg(number).arg(total));
    if (episodeId != m_currentEpisodeID) {
        m_currentEpisodeID = episodeId;
        // The download display and the progress listener follow the episode shown.
        configDownloadState();
        addProgressViewWithDownloadLinkData();
    }
    // A progress of 0 or less clears the ring, so the previous episode's ring does not remain.
    // Larger values are capped at 1: 1.3 shows as a full ring.
    if (progress > 0)
        setWatchFraction(std::clamp(progress, 0.0, 1.0));
    else
        setWatchFraction(std::nullopt);
    layoutHeader();
}

// No value and a value of 0 are treated alike: the track is cleared and no empty progress is
// drawn.
void JXHeaderFilmDetailView::setWatchFraction(std::optional<double> fraction)
{
    if (fraction && *fraction > 0)
        m_buttonPlay->setProgress(*fraction);
    else
        m_buttonPlay->clearTrack();
}

void JXHeaderFilmDetailView::setTotalComment(int total)
{
    // Kept as text because the film delivers its count as text too, and showCommentCount serves
    // both.
    m_totalComment = QString::number(total);
    showCommentCount();
    layoutHeader();
}

void JXHeaderFilmDetailView::showCommentCount()
{
    m_labelCommentCount->setText(JXLocalizedString(QStringLiteral("%1 comments"))
                                     .arg(ServiceText::isolated(CellText::capped(m_totalComment))));
}

// The film's name is not composed again here. A total above 0 means that an episode was chosen;
// otherwise the episode line is left alone.
void JXHeaderFilmDetailView::languageChangeHandle()
{
    retranslate();
    if (!m_film)
        return;
    configImdb();
    configSubTitle();
    showCommentCount();
    if (m_episodeTotal > 0)
        m_labelEpisode->setText(JXLocalizedString(QStringLiteral("Episode %1/%2"))
                                    .arg(m_episodeNumber)
                                    .arg(m_episodeTotal));
    layoutHeader();
}

// ---- actions ----

void JXHeaderFilmDetailView::pressPlay()
{
    if (m_delegate)
        m_delegate->headerViewHandlePlay(this, true);
}

void JXHeaderFilmDetailView::pressShare()
{
    if (m_delegate)
        m_delegate->didHeaderPressShare();
}

// Takes a translation key, not finished text. The message goes to the detail screen's window, or
// to the header's own window when no screen is set.
void JXHeaderFilmDetailView::showToast(const QString &key)
{
    JXPopUpInfo::popInfoViewWithTextOnView(
        JXLocalizedString(key),
        m_detailViewController ? m_detailViewController->window() : window(),
        DeviceHelper::isDeviceIPad() ? DeviceHelper::getWinSize().height() / 2.0 : 50);
}

// Shows the service's own words untranslated; an empty message is replaced by the general
// connection text so that the alert is never blank.
void JXHeaderFilmDetailView::showServiceRefusal(const QString &serviceMessage)
{
    QString message = serviceMessage;
    if (message.isEmpty())
        message = JXLocalizedString(
            QStringLiteral("Can not connect to server. Please check your network"));
    JXAlertView::showAlertViewWithTitle(JXLocalizedString(QStringLiteral("Notice")), message,
                                        QString(), { JXLocalizedString(QStringLiteral("OK")) }, {},
                                        {}, window());
}

// Starts or pauses the download of the episode shown. Without a login it asks for one and leaves
// the button as it was.
void JXHeaderFilmDetailView::pressDownload()
{
    if (!m_film || m_currentEpisodeID.isEmpty())
        return;
    if (!m_seams.login.checkIsLogin()) {
        DetailLoginGate::ask(m_seams.navigator,
                             JXLocalizedString(QStringLiteral("You need login to download")),
                             m_detailViewController);
        return;
    }
    // Checked means that a download is running, and the click's own flip was already undone, so an
    // unchecked button here means start.
    const bool start = !m_buttonDownload->isChecked();
    m_buttonDownload->setChecked(start);
    if (!start) {
        m_seams.downloads.pauseDownloadEpisodeWithID(m_currentEpisodeID);
        m_downloadAnimationView->stopAnimation();
        return;
    }
    // The header may show another episode than the film's current one after
    // updateHeaderWithEpisoderID. The ids are compared so that the row written always belongs to
    // the episode being downloaded.
    std::shared_ptr<JXEpisodeObject> episode = m_film->currentEpisoderObject();
    if (episode && episode->getID() == m_currentEpisodeID)
        JXDatabaseHelper::saveOneEpisode(*episode, *m_film);
    // The row is saved before the download is asked for, so configDownloadState can find it when
    // notices come in. A film without a season sends "0".
    m_seams.downloads.downloadWithFilmID(m_film->getID(), m_currentEpisodeID,
                                         m_film->currentSeason().value_or(QStringLiteral("0")));
    addProgressViewWithDownloadLinkData();
    const QString name = m_film->getFilmNameEN();
    m_seams.tracker.trackEventWithView(name, QStringLiteral("Click"), QStringLiteral("Download"));
    m_seams.facebook.trackEventShowInforWithView(QStringLiteral("Download Film"));
}

// Shows the new state at once and takes it back if the request fails or is refused. On success
// only a message is added, as the button is already right.
void JXHeaderFilmDetailView::pressBookmark()
{
    if (!m_film)
        return;
    if (!m_seams.login.checkIsLogin()) {
        DetailLoginGate::ask(m_seams.navigator,
                             JXLocalizedString(QStringLiteral("You need login to favorite")),
                             m_detailViewController);
        return;
    }
    // The state before the press; the opposite is what is asked for, and this value is what a
    // failure restores.
    const bool wasSelected = m_buttonBookmark->isChecked();
    JXMyFavoriteObject favorite;
    favorite.id_film = m_film->getID();
    favorite.name_en = m_film->getFilmNameEN();
    favorite.name_vi = m_film->getFilmNameVI();
    favorite.thumb = m_film->getPoster();
    favorite.year = m_film->getYear();
    QPointer<JXHeaderFilmDetailView> self(this);
    const bool sent = m_favoriteToggle.toggle(
        favorite, !wasSelected, [self, wasSelected](const ApiOutcome &outcome) {
            if (!self)
                return;
            self->m_buttonBookmark->setEnabled(true);
            if (outcome.isFailed()) {
                self->m_buttonBookmark->setChecked(wasSelected);
                self->showToast(
                    QStringLiteral("Can not connect to server. Please check your network"));
            } else if (outcome.isRefused()) {
                self->m_buttonBookmark->setChecked(wasSelected);
                self->showServiceRefusal(outcome.message());
            } else {
                self->showToast(wasSelected ? QStringLiteral("Remove from favorite")
                                            : QStringLiteral("Add to favorite"));
            }
        });
    if (!sent)
        return; // a flood guard for the life of the screen
    // Set only after toggle accepted the request. The answer has to come after toggle returns: a
    // callback run inside it would have its result overwritten here and the button would stay
    // disabled.
    m_buttonBookmark->setChecked(!wasSelected);
    m_buttonBookmark->setEnabled(false);
}

// Unlike pressBookmark, the button keeps its old state until the service agrees. The login is
// checked before the network, so a logged-out user is asked to log in even when offline.
void JXHeaderFilmDetailView::clickRegisterpush()
{
    if (!m_film)
        return;
    if (!m_seams.login.checkIsLogin()) {
        DetailLoginGate::ask(
            m_seams.navigator,
            JXLocalizedString(QStringLiteral("You need login to receive notifications")),
            m_detailViewController);
        return;
    }
    if (!DeviceHelper::detectInternet()) {
        JXAlertView::showAlertViewWithTitle(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(
                QStringLiteral("Can not connect to server. Please check your network")),
            QString(), { JXLocalizedString(QStringLiteral("OK")) }, {}, {}, window());
        return;
    }
    const bool wasSelected = m_btnRegisterNotifi->isChecked();
    // Disabled until the answer comes, so a second press cannot send an opposite request while the
    // first is under way.
    m_btnRegisterNotifi->setEnabled(false);
    QPointer<JXHeaderFilmDetailView> self(this);
    NoticeRegistration::setRegistered(
        m_film->getID(), !wasSelected, [self, wasSelected](const ApiOutcome &outcome) {
            if (!self)
                return;
            self->m_btnRegisterNotifi->setEnabled(true);
            if (outcome.isFailed()) {
                self->m_btnRegisterNotifi->setChecked(wasSelected);
                self->showToast(
                    QStringLiteral("Can not connect to server. Please check your network"));
            } else if (outcome.isRefused()) {
                self->m_btnRegisterNotifi->setChecked(wasSelected);
                self->showServiceRefusal(outcome.message());
            } else {
                self->m_btnRegisterNotifi->setChecked(!wasSelected);
                self->showToast(
                    wasSelected ? QStringLiteral("Receive notification canceled")
                                : QStringLiteral("Receive notification when new episode or HD"));
            }
        });
}

// ---- layout ----

int JXHeaderFilmDetailView::heightForWidth(int width) const
{
    // With apply false no child is moved, but showNameAt may still put a newly wrapped name into
    // its label, hence the cast.
    return const_cast<JXHeaderFilmDetailView *>(this)->layoutInfo(width, false);
}

void JXHeaderFilmDetailView::resizeEvent(QResizeEvent *event)
{
    JXBaseView::resizeEvent(event);
    layoutHeader();
}

void JXHeaderFilmDetailView::layoutHeader()
{
    // A resize or setCoverHeight can come before setupLayout, when there is nothing to place yet.
    if (!m_labelNameFilm)
        return;
    layoutInfo(width(), true);
}

// Walks down the rows and returns the y below the last one; children get their geometry only when
// apply is true. With a cover of 300, a name 20 high and no rating line, y goes 308, 334, 360 and
// ends at 416. Any change to a row's height must be made outside the apply blocks, or the measured
// height no longer fits.
int JXHeaderFilmDetailView::layoutInfo(int width, bool apply)
{
    if (!m_labelNameFilm)
        return m_coverHeight;
    const int inner = std::max(0, width - 2 * kSide);
    // The Play button sits over the cover, below the navigation bar.
    const int barBottom = 62;
    // The ring and the episode line under it (a gap of 2 and a height of 16, the 18 below) are
    // centred between the bar and the cover's end. A cover of 300 with a ring of 60 gives 62 + 160
    // / 2 = 142; a short cover leaves the ring at 62.
    const int ring = DeviceHelper::isDeviceIPad() ? 72 : 60;
    const int playY = barBottom + std::max(0, (m_coverHeight - barBottom - ring - 18) / 2);
    if (apply) {
        m_buttonPlay->setGeometry((width - ring) / 2, playY, ring, ring);
        const QSize trailer = m_btnTrailer->sizeHint();
        m_btnTrailer->setGeometry((width - 64) / 2, playY + (ring - trailer.height()) / 2, 64,
                                  trailer.height());
        m_labelEpisode->setGeometry(kSide, playY + ring + 2, inner, 16);
    }
    int y = m_coverHeight + 8;
    // The name has to be wrapped for this width before its label is asked for a height.
    showNameAt(inner);
    const int nameHeight = m_labelNameFilm->heightForWidth(inner);
    if (apply)
        m_labelNameFilm->setGeometry(kSide, y, inner, nameHeight);
    y += nameHeight + 6;
    const int line = 18;
    // Without a rating or badges the row takes no room. isVisibleTo(this) also answers correctly
    // while the header itself is not shown yet, which isVisible would not.
    if (!m_imdbHidden || m_labelBadges->isVisibleTo(this))
        y = layoutRateLine(width, y, apply);
    if (apply) {
        m_stars->setGeometry(kSide, y + 2, m_stars->sizeHint().width(), 14);
        const int voteX = kSide + m_stars->sizeHint().width() + 6;
        const int voteWidth = m_labelVote->sizeHint().width();
        m_labelVote->setGeometry(voteX, y, voteWidth, line);
        // The comment count gets what is left to the right of the votes, and a width of 0 when
        // nothing is left.
        const int commentX = voteX + voteWidth + 12;
        m_labelCommentCount->setGeometry(commentX, y, std::max(0, width - kSide - commentX), line);
    }
    y += line + 8;
    if (apply) {
        // Download and Downloaded share the first slot; when neither is shown the entry is null
        // and the others spread out. At a width of 360 the inner 336 gives four slots of 84 or
        // three of 112.
        const QList<QWidget *> actions { m_buttonDownload->isVisibleTo(this) ? m_buttonDownload
                                             : m_imageDownloaded->isVisibleTo(this)
                                             ? m_imageDownloaded
                                             : nullptr,
                                         m_buttonBookmark, m_btnRegisterNotifi, m_buttonShare };
        int count = 0;
        for (QWidget *action : actions)
            count += action ? 1 : 0;
        const int slot = count ? inner / count : inner;
        int x = kSide;
        for (QWidget *action : actions) {
            if (!action)
                continue;
            action->setGeometry(x, y, slot, kActionHeight);
            // The spinner follows whichever of the two has the slot, centred across it: a slot of
            // 84 at x 12 puts it at x 39.
            if (action == m_buttonDownload || action == m_imageDownloaded) {
                m_downloadAnimationView->setGeometry(x + (slot - 30) / 2, y - 2, 30, 30);
            }
            x += slot;
        }
        // The bar lies within the 10 pixels added below the buttons, so showing or hiding it does
        // not change the header's height.
        m_progressDownloadView->setGeometry(kSide, y + kActionHeight + 2, inner, 3);
    }
    y += kActionHeight + 10;
    return y;
}

// Places the IMDb badge, the rating and the film's badges, and returns the y for the next row,
// with a gap of 4 included. Like layoutInfo it has to compute the same with and without apply.
int JXHeaderFilmDetailView::layoutRateLine(int width, int y, bool apply)
{
    const int line = 18;
    int x = kSide;
    if (apply && m_imdbIcon)
        m_labelIMDb->setGeometry(x, y + 2, 32, 14);
    // The badge's width of 32 and a gap of 6. It moves x while measuring too, because the room
    // left decides whether the rating wraps.
    if (m_imdbIcon)
        x += 38;
    const int room = std::max(0, width - kSide - x);
    // The text's own width, not a wrapping label's guess at a pleasing shape.
    const int rateWidth = m_imdbHidden
        ? 0
        : int(std::ceil(
              QFontMetricsF(m_labelIMDbRate->font()).horizontalAdvance(m_labelIMDbRate->text())))
            + 1;
    const int badgeWidth = m_labelBadges->isVisibleTo(this) ? m_labelBadges->sizeHint().width() : 0;
    // The badges follow the rating when both fit on the line, else they go under it;
    // a rating wider than the line wraps.
    const bool together = rateWidth + (rateWidth && badgeWidth ? 8 : 0) + badgeWidth <= room;
    // A rating wider than the room gets just the room, and its height then grows with the wrapped
    // lines, but not below 18. A hidden rating has width 0 and height 0.
    const int rateBox = std::min(rateWidth, room);
    const int rateHeight = rateWidth ? std::max(line, m_labelIMDbRate->heightForWidth(rateBox)) : 0;
    // Width 360 with the IMDb badge gives x 50 and a room of 298. A rating of 120 and badges of
    // 100 need 228, so the badges follow at x 178. A rating of 250 would need 358, so they go
    // below it, starting at x 50.
    const int badgeX = together ? x + rateWidth + (rateWidth ? 8 : 0) : x;
    const int badgeY = together || !rateWidth ? y : y + rateHeight + 4;
    if (apply) {
        m_labelIMDbRate->setGeometry(x, y, rateBox, rateHeight);
        m_labelBadges->setGeometry(badgeX, badgeY + 1, std::min(badgeWidth, room), line - 2);
    }
    // The lower of the two ends counts. Stacked from y 334 with a rating 18 high, the badges start
    // at 356 and end at 374, and 378 is returned.
    const int bottom = badgeWidth ? std::max(y + rateHeight, badgeY + line) : y + rateHeight;
    return bottom + 4;
}

void JXHeaderFilmDetailView::paintEvent(QPaintEvent *)
{
    // The cover fades into the screen's colour under the texts.
    QPainter painter(this);
    // The fade runs from 70 above the cover's end to 10 below it: 230 to 310 for a cover of 300.
    // Above it nothing is painted; a cover lower than 70 starts the fade at the top.
    const int fadeTop = std::max(0, m_coverHeight - 70);
    QLinearGradient shade(0, fadeTop, 0, m_coverHeight + 10);
    shade.setColorAt(0, JXColor::backgroundClearColor());
    shade.setColorAt(1, JXColor::backgroundColor());
    painter.fillRect(QRect(0, fadeTop, width(), m_coverHeight + 10 - fadeTop), shade);
    // The rectangle reaches past the bottom edge, where painting is clipped to the widget, so the
    // rest is filled without working out what height remains.
    painter.fillRect(QRect(0, m_coverHeight + 10, width(), height()), JXColor::backgroundColor());
}
