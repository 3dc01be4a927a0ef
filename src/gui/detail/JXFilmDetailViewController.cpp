/*
 * Runs the film detail screen: it loads the film, hands it to the header and the table, and
 * decides what a press on Play leads to. A load goes through callAPIgetDataWithFilmId, whose
 * answer becomes one shared film record, m_film; the user's recent entry is asked for afterwards
 * and sets the current episode in it. The header's Play and an episode's Play meet in playDecided.
 * Login, logout, language and download notices either reload the film quietly or correct the
 * record in place. The cover lies behind the table and the bar above it, and layoutContent and the
 * scroll offset keep the three together. The child views exist from viewDidLoad on.
 */
#include "gui/detail/JXFilmDetailViewController.h"

#include "core/account/LoginState.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/application/PlaybackWarmUp.h"
#include "core/base/AppConfig.h"
#include "core/base/HTMLString.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/model/JsonValue.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/detail/DetailLoginGate.h"
#include "gui/detail/DetailTexts.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/detail/EpisodeLinkResolver.h"
#include "gui/detail/PlayerOpener.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/overlays/JXQWActivityView.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

#include <QTimer>
#include <utility>

namespace {

constexpr int kMargin = 16;

} // namespace

JXFilmDetailViewController::JXFilmDetailViewController(const QString &filmId, const AppSeams &seams,
                                                       QWidget *parent)
    : JXBaseViewController(parent)
    , m_filmId(filmId)
    , m_seams(seams)
{
    setScreenName(QStringLiteral("Film Detail"));
    setFocusPolicy(Qt::StrongFocus);
    // The user is one press from Play: the decoders load now, not at launch.
    PlaybackWarmUp::filmPageOpened();
}

JXFilmDetailViewController::~JXFilmDetailViewController() = default;

// The picture keeps the 320 by 160 shape of its width, except on the iPad, where it is 140 high;
// 64 is added in both cases. A width of 390 gives 195 + 64 = 259. The multiplication comes first
// because 160 / 320 in integers would be 0.
int JXFilmDetailViewController::coverHeight() const
{
    const int image = DeviceHelper::isDeviceIPad() ? 140 : width() * 160 / 320;
    return image + 64;
}

// Builds the views, then listens for notices, and starts the first load last, so that an answer or
// a failure finds the widgets it fills. The cover, table, message and retry button start hidden.
void JXFilmDetailViewController::viewDidLoad()
{
    m_cover = new QLabel(this);
    m_cover->setAlignment(Qt::AlignCenter);
    JXStyleSheet::setLook(m_cover, "filmCover");
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cover->hide(); // until the film is in

    m_header = JXBaseView::drawJXView<JXHeaderFilmDetailView>(m_seams);
    m_header->setDelegate(this);
    m_header->setDetailViewController(this);
    m_table = new JXDescriptionTableView(m_seams, this);
    m_table->initTableViewWithHeaderView(m_header, this);
    m_table->setDescriptionTableViewDelegate(this);
    m_table->hide();

    m_message = makeDetailLabel(this, JXFontFormat::bodyFont(), JXColor::bodyTextColor(), true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->hide();
    m_retry = new QPushButton(JXLocalizedString(QStringLiteral("Retry")), this);
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFixedSize(120, 36);
    KeyboardFocus::enable(m_retry); // the app's mark when Tab reaches it
    JXStyleSheet::setLook(m_retry, "filmRetry");
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, [this] { callAPIgetDataWithFilmId(m_filmId); });
    // Back online: a screen that could not load tries again by itself.
    connect(&Reachability::shared(), &Reachability::statusChanged, this,
            [this](Reachability::Status status) {
                // Needs a load that failed with no film to show. While a load is running m_failed
                // is false, so a network change does not send a second request, and a page that
                // already has its film is left alone.
                if (status != Reachability::NotReachable && m_failed && !m_film)
                    callAPIgetDataWithFilmId(m_filmId);
            });

    JXBaseViewController::viewDidLoad();
    registerNotification();
    callAPIgetDataWithFilmId(m_filmId);
}

// Connects the screen to what happens outside it. The handlers use m_table, m_header and m_retry
// without checks, so this must run after viewDidLoad has made them.
void JXFilmDetailViewController::registerNotification()
{
    NotificationManager::registerNotificationWhenFeatureDidLoadWithObserver(
        this, [this](const QVariant &object) {
            const QVariantMap notice = object.toMap();
            if (!m_film || notice.value(QStringLiteral("id_film")).toString() != m_filmId)
                return;
            if (const std::shared_ptr<JXMyRecentObject> recent
                = JXDatabaseHelper::getMyRecentWithRecentId(m_filmId))
                applyRecent(*recent);
            // Comes after applyRecent, which selects the season of the recent episode; the season
            // named in the notice has the last word.
            m_table->setSelectSeason(notice.value(QStringLiteral("season")).toInt());
            m_table->reloadData();
        });
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(
        this, [this](const QVariant &) {
            if (!DeviceHelper::isDeviceIPad())
                navigationBar()->setIsWantToPopToRoot(true);
            followAccount();
        });
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(
        this, [this](const QVariant &) {
            // The stack is read once, before the pop, so that the test below asks about the same
            // stack. A screen that was popped is not loaded again; the root, or a screen outside
            // any stack, is.
            BaseNavigationController *stack = navigationController();
            if (stack)
                stack->popToRootViewControllerAnimated(true);
            // A popover's first screen stays.
            if (!stack || stack->rootViewController() == this)
                followAccount();
        });
    NotificationManager::registerNotificationWhenDeleteDownloadFilmWithObserver(
        this, [this](const QVariant &object) { followDeletedDownload(object); });
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        m_retry->setText(JXLocalizedString(QStringLiteral("Retry")));
        m_table->changeLanguage();
        m_header->languageChangeHandle();
        // Episode names and the description come from the service in the request's language.
        callAPIgetDataWithFilmId(m_filmId, m_film != nullptr);
    });
}

// Runs again once the film is in, because the title and the share button depend on it. Before that
// the bar has no share button.
void JXFilmDetailViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    // A popover's first screen has nothing to go back to.
    bar->drawButtonLeftKind(DeviceHelper::isDeviceIPad() && m_isFirstViewController
                                ? JXNavigationBar::LeftKind::None
                                : JXNavigationBar::LeftKind::BackWhite);
    // Sharing needs the loaded film and its poster.
    const bool canShare = m_film && !m_film->getPoster().isEmpty();
    bar->drawButtonRightKind(canShare ? JXNavigationBar::RightKind::Share
                                      : JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->setDelegate(this);
    // Tab goes from the bar down the page.
    if (m_table)
        m_table->setTabLead(bar);
    if (m_film) {
        const QString en = m_film->getFilmNameEN();
        // The English name is preferred and the Vietnamese one stands in when it is empty.
        bar->title()->setText(en.isEmpty() ? m_film->getFilmNameVI() : en);
    }
    // The bar's colour, line and title follow the scroll offset, so they are set again from the
    // last known one; otherwise a redrawn bar over a scrolled page would not match it.
    descriptionTableViewDidScrollOffset(m_offset);
}

void JXFilmDetailViewController::followAccount()
{
    // A film not shown yet is asked for again as the new account.
    callAPIgetDataWithFilmId(m_filmId, m_film != nullptr);
}

// Brings the episodes of the shown film back in line with the store after a download was deleted.
// The records are changed in place, so the current episode and the season stay as they are.
void JXFilmDetailViewController::followDeletedDownload(const QVariant &object)
{
    if (!m_film || !m_film->listFilm())
        return;
    const QVariantMap notice = object.toMap();
    // A notice without an episode id speaks for the whole list of downloads, so all episodes of
    // this film are looked up again.
    const bool every = !notice.contains(QStringLiteral("epid"));
    const QString episodeId = notice.value(QStringLiteral("epid")).toString();
    bool changed = false;
    for (const DetailFilmObject::Season &season : std::as_const(*m_film->listFilm())) {
        for (const std::shared_ptr<JXEpisodeObject> &episode : season) {
            if (!every && episode->getID() != episodeId)
                continue;
            // What the store still holds (a row kept for its watch position), else nothing.
            const std::shared_ptr<JXEpisodeObject> stored
                = JXDatabaseHelper::getOneEpisodeFromEpID(episode->getID());
            // An empty value is written too: with no stored row these five fields are cleared,
            // which makes the row offer the download again.
            episode->setIsDownloaded(stored ? stored->isDownloaded() : std::nullopt);
            episode->setIsDownloading(stored ? stored->isDownloading() : std::nullopt);
            episode->setLastDownload(stored ? stored->lastDownload() : std::nullopt);
            episode->setTotalByte(stored ? stored->totalByte() : std::nullopt);
            episode->setPath(stored ? stored->path() : std::nullopt);
            changed = true;
        }
    }
    // One reload after the loops, and none when the deleted episode belongs to another film.
    if (changed)
        m_table->reloadData();
}

// Asks for the film and routes the answer. A quiet load is for a page already showing its film: it
// brings no spinner or message, and if it fails the old content stays. A loud one clears the
// earlier failure first, then ends in the film or in showFailure. An empty id sends no request.
void JXFilmDetailViewController::callAPIgetDataWithFilmId(const QString &filmId, bool quiet)
{
    if (!quiet) {
        m_message->hide();
        m_retry->hide();
        m_failed = false;
    }
    if (filmId.isEmpty())
        return;
    if (!JXNetworkHelper::detectInternet()) {
        if (!quiet)
            showFailure(
                JXLocalizedString(QStringLiteral("No internet access. Please check your network")));
        return;
    }
    if (!quiet)
        showLoading();

    // Numbers the requests so that only the latest may answer. If the user logs in while request 1
    // is out, request 2 raises the counter and the late answer to 1 is dropped, so it cannot
    // overwrite the new account's film. Being offline returns before this line and leaves a
    // running request valid.
    const quint64 generation = ++m_loadGeneration;
    QPointer<JXFilmDetailViewController> self(this);
    m_seams.api.getFilmDetailWithFilmId(
        filmId, m_seams.login.getIdOfUser(),
        [self, generation, quiet](const QJsonValue &answer) {
            if (!self || generation != self->m_loadGeneration)
                return;
            // Cleared before the answer is judged, since handlePlay reads it to tell whether a
            // film is still coming.
            self->m_loading = false;
            if (self->m_activity)
                self->m_activity->stopJXQWActivityView();
            const ApiAnswer reply(answer);
            // An accepted answer whose data is not an object is treated as a film that cannot be
            // shown.
            if (!reply.isAccepted() || !reply.data().isObject()) {
                if (!quiet)
                    self->showFailure(
                        JXLocalizedString(QStringLiteral("This film is not available.")));
                return;
            }
            self->setDataForDetailWithDetailFilmObject(DetailFilmObject(answer));
            // Must follow the film: applyRecent returns at once while m_film is null.
            self->callAPIgetRecent();
        },
        [self, generation, quiet](const ApiError &error) {
            // A failure of an outdated request is ignored as well; it would otherwise stop the
            // spinner of the newer one.
            if (!self || generation != self->m_loadGeneration)
                return;
            qWarning().noquote() << "error:" << error.toString();
            self->m_loading = false;
            if (self->m_activity)
                self->m_activity->stopJXQWActivityView();
            if (!quiet)
                self->showFailure(JXLocalizedString(
                    QStringLiteral("The service did not answer. Please try again.")));
        });
}

// Fetches where the user left off, for a logged-in user only. It is an addition to a page that
// already works, so an error or an unusable answer changes nothing and shows no message.
void JXFilmDetailViewController::callAPIgetRecent()
{
    if (!m_seams.login.checkIsLogin())
        return;
    QPointer<JXFilmDetailViewController> self(this);
    m_seams.api.getRecentWithUserId(
        m_seams.login.getIdOfUser(), m_filmId,
        [self](const QJsonValue &recentAnswer) {
            const ApiAnswer recentReply(recentAnswer);
            if (!self || !(recentReply.isAccepted() || recentReply.isStatusAccepted()))
                return;
            const QJsonValue ext = recentReply.data().toObject().value(QLatin1String("ext"));
            if (!ext.isObject())
                return;
            const std::shared_ptr<JXMyRecentObject> recent
                = JXMyRecentObject::myRecentObjectFromObject(ext);
            // The entry must be for this film, or its episode and position would be stored and
            // shown on the wrong page.
            if (!recent || recent->id_film().value_or(QString()) != self->m_filmId)
                return;
            JXDatabaseHelper::addOneMyRecentWithEpObject(*recent);
            // The store keeps the newer of the two; show what it kept.
            if (const auto stored = JXDatabaseHelper::getMyRecentWithRecentId(self->m_filmId))
                self->applyRecent(*stored);
        },
        [](const ApiError &) {});
}

// The activity view is made on the first load and used again later. It is raised because the table
// and the bar may lie above it, and layoutContent centres it.
void JXFilmDetailViewController::showLoading()
{
    m_loading = true;
    if (!m_activity)
        m_activity = JXQWActivityView::drawJXView<JXQWActivityView>(this);
    m_activity->show();
    m_activity->raise();
    m_activity->startJXQWActivityView();
    layoutContent();
}

void JXFilmDetailViewController::showFailure(const QString &message)
{
    m_failed = true;
    // Drops a Play pressed during the load, so that a retry much later does not start the player
    // unasked.
    m_playWhenLoaded = false;
    if (m_activity)
        m_activity->hide();
    m_message->setText(message);
    m_message->show();
    m_retry->show();
    m_message->raise();
    m_retry->raise();
    // Comes after the text is set, as the message's height and the button's place below it depend
    // on that text.
    layoutContent();
}

// Turns the parsed film into the shared record, hands it to the store and then shows it through
// the overload below.
void JXFilmDetailViewController::setDataForDetailWithDetailFilmObject(const DetailFilmObject &film)
{
    auto record = std::make_shared<DetailFilmObject>(film);
    JXDatabaseHelper::createListFilmWithCompleteBlock(*record, {});
    setDataForDetailWithDetailFilmObject(record);
}

// Puts a film on the page, whether it is the first or a fresh copy from a quiet reload. m_film is
// replaced first because the bar, the cover and a waiting Play read it from there. A null film
// leaves the page unchanged.
void JXFilmDetailViewController::setDataForDetailWithDetailFilmObject(
    const std::shared_ptr<DetailFilmObject> &film)
{
    if (!film)
        return;
    m_film = film;
    m_failed = false;
    m_message->hide();
    m_retry->hide();
    if (m_activity)
        m_activity->hide();
    m_header->setDataForHeader(film);
    m_table->setDataForTable(film);
    m_table->setSuggestionList(film->getListSuggestion().value_or(QJsonArray()),
                               JXLocalizedString(QStringLiteral("Suggestion")));
    // Shown once filled: a child shown into a shown page makes the window system say
    // where the pointer is (a round trip each); inside a hidden one, nothing is asked.
    m_table->show();
    m_cover->show();
    setCustomNavigationBarInViewController(this);
    setImageForHeader();
    layoutContent();
    // The exchange clears the flag before playing, so one early press gives one start and later
    // reloads do not play again.
    if (std::exchange(m_playWhenLoaded, false))
        handlePlay();
}

// Writes the watch position into the film and finds the recent episode among the seasons. The
// season is kept as the text of its list index: a match in the third list stores "2", which is
// then the index given to setSelectSeason. When no episode matches, the current one stays.
void JXFilmDetailViewController::applyRecent(const JXMyRecentObject &recent)
{
    if (!m_film)
        return;
    m_film->setDuration(recent.duration());
    m_film->setLastDuration(recent.lastDuration());
    const QString episodeId = recent.id_episode().value_or(QString());
    if (m_film->listFilm()) {
        for (int s = 0; s < m_film->listFilm()->size(); ++s) {
            for (const std::shared_ptr<JXEpisodeObject> &episode : m_film->listFilm()->at(s)) {
                if (!episodeId.isEmpty() && episode->getID() == episodeId) {
                    m_film->setCurrentEpisoderObject(episode);
                    m_film->setCurrentSeason(QString::number(s));
                }
            }
        }
    }
    m_header->refreshWatchState();
    // Films of type 0 and review films get no season selection; for the others a missing season
    // means the first.
    if (m_film->getType() != 0 && !m_film->isReview())
        m_table->setSelectSeason(
            JsonValue::textIntegerValue(m_film->currentSeason().value_or(QStringLiteral("0"))));
}

void JXFilmDetailViewController::setImageForHeader()
{
    const QString address = m_film ? m_film->getCoverFilm() : QString();
    if (address.isEmpty())
        return;
    QPointer<JXFilmDetailViewController> self(this);
    m_seams.images.load(address, this, [self](const QImage &image) {
        if (!self || image.isNull())
            return;
        self->m_coverPicture = QPixmap::fromImage(image);
        // An empty QSize matches no real size, so layoutContent scales the new picture even though
        // the page has not been resized.
        self->m_coverShownAt = QSize();
        self->layoutContent();
    });
}

// ---- play ----

void JXFilmDetailViewController::handlePlay()
{
    // The flag takes the value of m_loading and is not simply set: a press after a failed load,
    // with nothing on its way, leaves no play waiting.
    if (!m_film) {
        // Pressed while the film is on its way (the spinner shows): it plays on arrival.
        m_playWhenLoaded = m_loading;
        return;
    }
    playDecided(m_film->currentEpisoderObject(), true);
}

void JXFilmDetailViewController::headerViewHandlePlay(JXHeaderFilmDetailView *, bool)
{
    handlePlay();
}

// Carries out the decision for the header's Play and for an episode row. m_film must be set; both
// callers check it. An episode may be null, and is then treated as not downloaded.
void JXFilmDetailViewController::playDecided(const std::shared_ptr<JXEpisodeObject> &episode,
                                             bool fromHeader)
{
    const bool downloaded = episode && EpisodeLinkResolver::localLink(episode->getID()) != nullptr;
    // A review film gives its trailer to the header's Play only; from a row the first argument is
    // false.
    const DetailTexts::PlayDecision decision
        = DetailTexts::decidePlay(fromHeader && m_film->isReview(), downloaded,
                                  m_seams.login.checkIsLogin(), JXNetworkHelper::conectingWifi(),
                                  UserDefaults::boolValue(QStringLiteral("is_play_with_wifi_new")));
    switch (decision) {
    case DetailTexts::PlayDecision::Trailer:
        playRv();
        return;
    case DetailTexts::PlayDecision::AskLogin:
        DetailLoginGate::ask(m_seams.navigator,
                             JXLocalizedString(QStringLiteral("You need login to play")), this);
        return;
    case DetailTexts::PlayDecision::WifiOnly:
        JXAlertView::showAlertViewWithTitle(
            JXLocalizedString(QStringLiteral("You are not using wifi")),
            JXLocalizedString(QStringLiteral("Go to 'More->Setting' to config your setting")),
            QString(), { JXLocalizedString(QStringLiteral("Dismiss")) }, {}, {}, window());
        return;
    case DetailTexts::PlayDecision::PlayDownloaded:
    case DetailTexts::PlayDecision::Play:
        break;
    }
    // Tested after the decision because a trailer, a login prompt or the wifi notice needs no
    // episode.
    if (!episode) {
        JXPopUpInfo::popInfoViewWithTextOnView(
            JXLocalizedString(QStringLiteral("Can not play video. Please try again later")),
            window(), 50);
        return;
    }
    const QString english = m_film->getFilmNameEN();
    m_seams.tracker.trackEventWithView(QStringLiteral("Detail-View"), QStringLiteral("Play"),
                                       english);
    m_seams.facebook.trackEventPlayWithFilm(english, 1);
    // The header plays what is already the current episode, so nothing has to be marked or waited
    // for.
    if (fromHeader) {
        PlayerOpener::openEpisode(m_seams.navigator, m_film, this);
        return;
    }
    // The chosen episode becomes the current one and shows so before it plays.
    if (const std::shared_ptr<JXEpisodeObject> stored
        = JXDatabaseHelper::getOneEpisodeFromEpID(episode->getID())) {
        // Progress and download state are taken over as stored, even when empty, while the last
        // duration is replaced only by a stored value.
        episode->setLastProgress(stored->lastProgress());
        episode->setLastDownload(stored->lastDownload());
        if (stored->lastDuration())
            episode->setLastDuration(stored->lastDuration());
    }
    m_film->setCurrentEpisoderObject(episode);
    episode->setSelected(QStringLiteral("1"));
    QPointer<JXFilmDetailViewController> self(this);
    const std::shared_ptr<DetailFilmObject> film = m_film;
    QTimer::singleShot(kChosenEpisodeDelayMs, this, [self, film, episode] {
        // Another episode chosen during the delay becomes the current one. With episode 3 pressed
        // and then episode 5, the first timer finds 5 and stops, so a single player opens.
        // Comparing within the captured film keeps this true if a reload has replaced m_film
        // meanwhile.
        if (!self || film->currentEpisoderObject() != episode)
            return;
        self->m_table->reloadData();
        PlayerOpener::openEpisode(self->m_seams.navigator, film, self);
    });
}

// Rows count from 0 and the header from 1, so row 0 of 12 is passed on as 1 of 12. The header is
// updated before the decision, hence also when a login is asked for.
void JXFilmDetailViewController::didSelectEpisodeFilm(
    int row, int total, const std::shared_ptr<JXEpisodeObject> &episode, double progress)
{
    if (!m_film || !episode)
        return;
    qInfo().noquote() << QStringLiteral("NumEP: %1").arg(row);
    m_header->updateHeaderWithEpisoderID(episode->getID(), row + 1, total, progress);
    playDecided(episode, false);
}

void JXFilmDetailViewController::playRv()
{
    if (!m_film)
        return;
    const QString link = m_film->getLinkTrailer();
    const QUrl url(link);
    // The link comes from the service, so an empty one, an unreadable one or one with a scheme
    // other than http or https ends in the notice and not in the player. QUrl gives the scheme in
    // lower case, which makes the plain comparison enough.
    if (link.isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        JXPopUpInfo::popInfoViewWithTextOnView(
            JXLocalizedString(QStringLiteral("This film has no trailer")), window(), 50);
        return;
    }
    PlayerOpener::openTrailer(
        m_seams.navigator, url,
        DetailTexts::nameLine(m_film->getFilmNameEN(), m_film->getFilmNameVI(), {}), this);
}

QString JXFilmDetailViewController::shareDescription(const QString &description)
{
    // The service's breaks become line feeds; its markup and entities go.
    QString text = description;
    // Done while the tags are still there to find. The pattern takes <br>, <br/> and <BR />, so
    // "One<br/>Two" becomes two lines; the trim at the end removes breaks left at either end.
    text.replace(
        QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("\n"));
    return HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(text).trimmed();
}

void JXFilmDetailViewController::didPressShare()
{
    if (!m_film)
        return;
    const QString poster = m_film->getPoster();
    if (poster.isEmpty())
        return; // nothing to show with the link
    JXFacebookHelper::shareFacebookWithURL(
        AppConfig::value(QStringLiteral("service/public_web")).toString(), m_film->shareTitle(),
        poster, this, shareDescription(m_film->getDescription()));
}

// ---- scrolling and layout ----

void JXFilmDetailViewController::descriptionTableViewDidLoadComments(int totalComment)
{
    m_header->setTotalComment(totalComment);
}

// Moves the cover along with the page and fades the bar in. The cover is not inside the table, so
// it has to be moved by hand. Offsets below 0 count as 0.
void JXFilmDetailViewController::descriptionTableViewDidScrollOffset(int offset)
{
    m_offset = std::max(0, offset);
    if (m_cover)
        m_cover->move(0, -m_offset);
    JXNavigationBar *bar = navigationBar();
    if (!bar)
        return;
    // The scroll length over which the bar becomes opaque, kept at 1 or more because it divides
    // the offset. With a distance of 200, an offset of 100 gives a half-opaque bar, the title
    // appears from 140 and the line from 201.
    const double distance
        = std::max(1, m_header ? m_header->coverHeight() - JXNavigationBar::kBarHeight : 1);
    const double ratio = double(m_offset) / distance;
    m_barAlpha = std::clamp(ratio, 0.0, 1.0);
    QColor background = JXColor::backgroundColor();
    background.setAlphaF(float(m_barAlpha));
    QPalette palette = bar->backgroundNavigation()->palette();
    palette.setColor(QPalette::Window, background);
    bar->backgroundNavigation()->setPalette(palette);
    // Uses the unclamped ratio, since the clamped one could not exceed 1.
    bar->line()->setVisible(ratio > 1);
    bar->title()->setVisible(ratio >= 0.7);
}

void JXFilmDetailViewController::viewWillAppear(bool animated)
{
    JXBaseViewController::viewWillAppear(animated);
    // The page was away (the player, another tab): its bar shows what it covers now.
    followScrollPosition();
}

// Reads the scroll bar itself, so the cover and bar can be brought up to date without a scroll
// taking place.
void JXFilmDetailViewController::followScrollPosition()
{
    if (m_table)
        descriptionTableViewDidScrollOffset(m_table->verticalScrollBar()->value());
}

void JXFilmDetailViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    layoutContent();
}

// Places everything for the present size; it also runs after a new picture, a failure or a new
// film. A resize can come before viewDidLoad, and the table's absence then ends it early.
void JXFilmDetailViewController::layoutContent()
{
    if (!m_table)
        return;
    const int cover = coverHeight();
    m_cover->setGeometry(0, -m_offset, width(), cover);
    const qreal dpr = devicePixelRatioF();
    // Counted in device pixels: 390 by 259 at a ratio of 2 asks for 780 by 518, and the ratio set
    // on the scaled pixmap brings it back to the label's size. The picture fills both sides, and
    // the centred label cuts off what is over.
    const QSize coverPixels = QSize(width(), cover) * dpr;
    // Scaled once a size: a layout that keeps the size (the page's rows coming in)
    // does not scale the picture again.
    if (!m_coverPicture.isNull() && coverPixels != m_coverShownAt) {
        QPixmap scaled = m_coverPicture.scaled(coverPixels, Qt::KeepAspectRatioByExpanding,
                                               Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        m_cover->setPixmap(scaled);
        m_coverShownAt = coverPixels;
    }
    // Set before followScrollPosition, which derives the fading distance from the header's cover
    // height.
    m_header->setCoverHeight(cover - 10);
    m_table->setGeometry(rect());
    // The bar is fully drawn further down a wider page: the same offset looks anew.
    followScrollPosition();
    // Keeps the picture behind its siblings. The bar's parent is compared with the table's below
    // because stackUnder works between widgets of one parent.
    m_cover->lower();
    // The bar over the table, and still under what opened over the page (the rate
    // sheet, which the tab bar's going makes the page grow under).
    if (navigationBar() && navigationBar()->parentWidget() == m_table->parentWidget())
        m_table->stackUnder(navigationBar());
    else if (navigationBar())
        navigationBar()->raise();
    if (m_activity)
        m_activity->move((width() - m_activity->width()) / 2,
                         (height() - m_activity->height()) / 2);
    // Leaves 32 pixels on either side, so a width of 390 gives a message 326 wide; a very narrow
    // page gives 0, not a negative width.
    const int messageWidth = std::max(0, width() - 4 * kMargin);
    m_message->setGeometry(2 * kMargin, height() / 2 - 40, messageWidth,
                           m_message->heightForWidth(messageWidth));
    // Reads the message's geometry, so it has to come after the line that sets it.
    m_retry->move((width() - m_retry->width()) / 2, m_message->geometry().bottom() + 16);
}

void JXFilmDetailViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
}

// The first screen of an iPad popover has nothing beneath it, so going back closes the popover.
// Elsewhere the screen is popped from its stack, and without a stack nothing happens.
void JXFilmDetailViewController::goBack()
{
    if (DeviceHelper::isDeviceIPad() && m_isFirstViewController) {
        m_seams.popover.popView();
        return;
    }
    if (BaseNavigationController *stack = navigationController())
        stack->popViewControllerAnimated(true);
}

// Escape and Alt+Left are used up here; other keys go on to the base class.
void JXFilmDetailViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape
        || (event->key() == Qt::Key_Left && event->modifiers().testFlag(Qt::AltModifier))) {
        goBack();
        return;
    }
    JXBaseViewController::keyPressEvent(event);
}

void JXFilmDetailViewController::mouseReleaseEvent(QMouseEvent *event)
{
    // The mouse's back button acts on release and is not passed on, so one click goes back one
    // screen.
    if (event->button() == Qt::BackButton) {
        goBack();
        return;
    }
    JXBaseViewController::mouseReleaseEvent(event);
}
