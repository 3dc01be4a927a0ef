#pragma once

#include "core/api/ApiTypes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class NetworkPolicy;
class QNetworkReply;
class QNetworkRequest;

// The one client of the video service. Call families (catalogue, account, comments,
// links, version and settings) are members declared here and defined in
// JXAPIEngineer_<Family>.cpp files.
//
// Requests are started on the thread the engine lives on (the GUI thread); calls
// from other threads are forwarded there. Callbacks run on that thread.
class JXAPIEngineer : public QObject
{
    Q_OBJECT
public:
    static JXAPIEngineer &sharedInstance();

    // Path template filling: "{access_token}", "{lang}", "{build_index}".
    static QString replaceTokenString(const QString &templ);
    // "vi" for an unset, "vi" or "Vietnamese" in-app language, else "en".
    static QString getLangFromDefault();
    // The parameters every signed request carries.
    static JXParams defaultParam();
    // The request signature over the merged parameters (MD5, 32 lowercase hex digits).
    static QString getHashStringFromDict(const JXParams &params);
    static QString md5stringFromArray(QStringList keys, const JXParams &params);
    // A value's text form as signed and sent: text as is, numbers in plain decimal.
    static QString textForm(const QVariant &value);
    // Percent-encodes a form or query value; only RFC 3986 unreserved characters stay.
    static QByteArray formEncode(const JXParams &params);
    // "<client id>-ios-<short version>-<build index>".
    static QString applicationClientHeader();

    // The signed API request. The method is ignored: every call goes out as POST.
    void requestWithLink(const QString &link, const QString &method, const JXParams &param,
                         JXCompletion complete, JXErrorBlock error);
    // The plain JSON request (token exchange): no template, defaults or signature.
    void newrequestWithLink(const QString &link, const QString &method, const JXParams &param,
                            JXCompletion complete, JXErrorBlock error);
    // The hosted backend's REST read; the completion receives "results".
    void requestParseWithLink(const QString &link, JXCompletion complete, JXErrorBlock error);

    // Drops null-valued object entries, recursively.
    static QJsonValue handleAPICompletionData(const QJsonValue &value);
    // Parses JSON text off the GUI thread; the completion runs on the engine's thread
    // with the cleaned value (null when the text does not parse).
    void objectFromJSonString(const QString &text, JXCompletion completion);

    // ---- Call families -------------------------------------------------------------
    // Arguments documented "when given" are left out of the body when null (a null
    // QString); "required" ones refuse the call through the error callback when null.

    // ---- Discover (JXAPIEngineer_Discover.cpp) ----
    void getAllListCategoryWithCompleteBlock(JXCompletion complete, JXErrorBlock error);
    // position, page and type index the banner tables; a bad index reaches the error callback.
    void getDiscoverHeaderWithPosition(int position, int page, int type, bool usingCache,
                                       JXCompletion complete, JXErrorBlock error);
    // What the two calls above have stored, read at once (null when nothing is, or
    // when it is too large to read without holding the caller up): a screen shows it
    // before their first delivery.
    QJsonValue storedAllListCategory() const;
    QJsonValue storedDiscoverHeader(int position, int page, int type) const;
    static QString discoverSectionAt(int index); // null when out of range
    static QString discoverPageAt(int index);
    static QString discoverTypeAt(int index);

    // ---- TopChart (JXAPIEngineer_TopChart.cpp) ----
    void getTopNewestWithGenreId(const QString &genreId, const QString &type, qint64 start,
                                 qint64 limit, JXCompletion complete, JXErrorBlock error);
    void getTopDownWithGenreId(const QString &genreId, const QString &type, qint64 start,
                               qint64 limit, JXCompletion complete, JXErrorBlock error);
    void getTopVoteWithGenreId(const QString &genreId, const QString &type, qint64 start,
                               qint64 limit, JXCompletion complete, JXErrorBlock error);
    void getTopIMDbWithGenreId(const QString &genreId, const QString &type, qint64 start,
                               qint64 limit, JXCompletion complete, JXErrorBlock error);
    void requestTopChartWithLink(const QString &link, const QString &genreId, const QString &type,
                                 qint64 start, qint64 limit, JXCompletion complete,
                                 JXErrorBlock error);

    // ---- Category (JXAPIEngineer_Category.cpp) ----
    void getListCategoryFilmWithCompleteBlock(JXCompletion complete, JXErrorBlock error);

    // ---- Detail (JXAPIEngineer_Detail.cpp) ----
    void getFilmDetailWithFilmId(const QString &filmId, const QString &userId,
                                 JXCompletion complete, JXErrorBlock error);
    void getDetailCategoryWithCategoryId(const QString &categoryId, int start, int limit,
                                         JXCompletion complete, JXErrorBlock error);

    // ---- Search (JXAPIEngineer_Search.cpp) ----
    // genre and type are accepted and not sent.
    void searchFilmWithKeyword(const QString &keyword, const QString &genre, const QString &type,
                               qint64 start, qint64 limit, JXCompletion complete,
                               JXErrorBlock error);

    // ---- Library (JXAPIEngineer_Library.cpp) ----
    void getListFavoriteOfUser(const QString &userId, int limit, int start, JXCompletion complete,
                               JXErrorBlock error);
    void getListRecentOfUser(const QString &userId, int limit, int start, JXCompletion complete,
                             JXErrorBlock error);

    // ---- Player (JXAPIEngineer_Player.cpp) ----
    // start and limit are sent only when not 0.
    void getAllEpisode(const QString &filmId, int start, int limit, JXCompletion complete,
                       JXErrorBlock error);

    // ---- User (JXAPIEngineer_User.cpp): login, profile, payments ----
    void loginFacebookWithFacebookAccessToken(const QString &facebookAccessToken,
                                              JXCompletion complete, JXErrorBlock error);
    void loginWithGooglePlusAccessToken(const QString &googleAccessToken, JXCompletion complete,
                                        JXErrorBlock error);
    void loginWithUserName(const QString &userName, const QString &password, JXCompletion complete,
                           JXErrorBlock error);
    void getUserInfoWithCompletBlock(JXCompletion complete, JXErrorBlock error);
    // A refusal ("code" 3) shows its message, then reaches the error callback.
    void updateUserInfoWithDisplayName(const QString &displayName, const QString &userName,
                                       const QString &password, const QString &email,
                                       const QString &phone, const JXCompletion &complete,
                                       const JXErrorBlock &error);
    void getHistoryUser(const QString &userId, JXCompletion complete, JXErrorBlock error);
    void getUserPackage(const QString &userId, JXCompletion complete, JXErrorBlock error);
    void getListPackage(const QString &userId, JXCompletion complete, JXErrorBlock error);
    void postUserLoginWithUserId(const QString &userId, JXCompletion complete, JXErrorBlock error);

    // ---- Movie (JXAPIEngineer_Movie.cpp): the user's lists, requests, notifications ----
    enum RecentAction { RecentAdd = 0, RecentUpdate = 1, RecentDelete = 2 };
    // recent: the dictionary sent as "ext", left out when nullopt. accessToken, when
    // given, is sent in place of the signed-in user's (a sign-out's last sends).
    void postRecentWithUserId(const QString &userId, const QString &filmId,
                              const std::optional<QVariantMap> &recent, int action,
                              JXCompletion complete, JXErrorBlock error,
                              const QString &accessToken = {});
    void postBookmarkWithUserId(const QString &userId, const QString &filmId,
                                const QVariantMap &bookmark, JXCompletion complete,
                                JXErrorBlock error);
    void getRecentWithUserId(const QString &userId, const QString &movieId, JXCompletion complete,
                             JXErrorBlock error, const QString &accessToken = {});
    // movieIds: the film ids joined by commas.
    void removeListRecent(const QString &userId, const QString &movieIds, JXCompletion complete,
                          JXErrorBlock error);
    void removeListFavorite(const QString &userId, const QString &movieIds, JXCompletion complete,
                            JXErrorBlock error);
    void requestNewFilm(const QString &title, const QString &content, JXCompletion complete,
                        JXErrorBlock error);
    void getListRegistedNotifiFilmsWithStart(int start, int limit, JXCompletion complete,
                                             JXErrorBlock error);
    void registerPushWithFilmID(const QString &filmId, JXCompletion complete, JXErrorBlock error);
    void removePushWithFilmID(const QString &filmId, JXCompletion complete, JXErrorBlock error);
    void removeListFilmsRegisterNotification(const QString &filmIds, JXCompletion complete,
                                             JXErrorBlock error);

    // ---- RateAndComment (JXAPIEngineer_RateAndComment.cpp) ----
    // star: a number or its text; sent as its whole-number value.
    void postRateFilm(const QString &filmId, const QString &userId, const QVariant &star,
                      JXCompletion complete, JXErrorBlock error);
    // The two posts honour the comment cool-down: while on, an alert and nothing sent.
    void postCommentFilm(const QString &filmId, const QString &userId, const QString &userName,
                         const QString &comment, JXCompletion complete, JXErrorBlock error);
    void postReplyCommentWithOwnerID(const QString &ownerCommentId, const QString &filmId,
                                     const QString &comment, JXCompletion complete,
                                     JXErrorBlock error);
    // userId is accepted and not sent.
    void getListCommentWithFilm(const QString &filmId, const QString &userId,
                                const QString &lastCommentId, const QString &limit,
                                JXCompletion complete, JXErrorBlock error);
    void getDetailCommentWithCommentID(const QString &commentId, JXCompletion complete,
                                       JXErrorBlock error);
    void postLikeComment(const QString &commentId, const QString &userId, JXCompletion complete,
                         JXErrorBlock error);

    // ---- Download (JXAPIEngineer_Download.cpp) ----
    enum LinkType { LinkDownload = 0, LinkView = 1 };
    // On failure the error callback runs, then a broken-link report is filed.
    void getFilmFromFilmIdWithServer(const QString &filmId, const QString &episodeId,
                                     const QString &server, int type, JXCompletion complete,
                                     JXErrorBlock error);
    void getFilmFromFilmId(const QString &filmId, const QString &episodeId, int type,
                           JXCompletion complete, JXErrorBlock error);

    // ---- Report (JXAPIEngineer_Report.cpp) ----
    // Fire and forget: the answer and any failure are ignored.
    void reportFilmError(const QString &filmId, const QString &episodeId,
                         const QString &description, const QString &link);
    static QString reportDescription(const QString &description, const QString &link);

    // ---- Version (JXAPIEngineer_Version.cpp) ----
    // The completion gets the answer for "code" 0 or 3 (absent counts as 0), else null.
    void checkAppVersionWithCompleteBlock(const JXCompletion &complete, JXErrorBlock error);
    void clientInitOnComplete(JXCompletion complete, JXErrorBlock error);
    // Reads the hosted "SETTING" class into JXUserObject; may show the forced-update alert.
    void getParseSetting();
    // The first "appconfig" row of this build, or null when none.
    void getParseRequestOnComplete(const JXCompletion &complete, JXErrorBlock error);
    // ---- end of call families -------------------------------------------------------

    // While one lives (on the engine's thread), the calls made leave at once,
    // handOverSent() gives the network thread what it has asked of them since (their
    // bodies), and the outcomes that come meanwhile are told as it ends. Qt's network
    // thread takes a request's body through the sender's thread: without this, a call
    // made just before a long stretch of work (a page being built) would leave only
    // after it, and its outcome wait for the paints queued behind that work. Outcomes
    // still come after the call has returned; those that come once it has ended come
    // on a later turn of the loop, as ever.
    class SentAtOnce
    {
    public:
        SentAtOnce();
        ~SentAtOnce();
        SentAtOnce(const SentAtOnce &) = delete;
        SentAtOnce &operator=(const SentAtOnce &) = delete;

    private:
        friend class JXAPIEngineer;
        struct Held
        {
            QList<QPointer<QNetworkReply>> sent;
            QList<std::function<void()>> outcomes;
        };
        std::shared_ptr<Held> m_held = std::make_shared<Held>();
        SentAtOnce *m_outer = nullptr;
    };
    static void handOverSent();

    // Re-reads deployment settings (tests point the engine at a new demo service).
    void reloadSettings();
    // Something was left for the service to take (a watch position stored before it
    // was sent): the next signed call answered is told with serviceAnsweredAgain,
    // whatever came before it.
    void awaitNextAnswer() { m_answerAwaited = true; }

Q_SIGNALS:
    // A signed call was answered after one had failed to reach the service, or after
    // awaitNextAnswer: it is there to take what waits, whatever the device's network
    // state says. Once per return, and once per wait.
    void serviceAnsweredAgain();

private:
    explicit JXAPIEngineer(QObject *parent = nullptr);

    QUrl resolve(const QString &link) const;
    // The callback on a later turn of the loop, or as the SentAtOnce alive now ends.
    template<typename Value>
    std::function<void(const Value &)> toldLater(std::function<void(const Value &)> callback);
    enum class Reader { JsonAndHtml, Json };
    void send(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
              Reader reader, std::function<void(const QJsonValue &)> onJson, JXErrorBlock error);

    // Helpers of the call families. The query they add to a path is a template that
    // replaceTokenString() fills as the request goes out.
    // path + "?access_token={access_token}&lang={lang}&build={build_index}": most calls.
    static QString withTokenLangBuild(const char *path);
    // The same with the access token filled in when one is given.
    static QString withTokenLangBuild(const char *path, const QString &accessToken);
    // The template's "{access_token}" filled with the token.
    static QString fillToken(QString templ, const QString &token);
    // path + "?access_token={access_token}&lang={lang}" (no build): the sign-in, user,
    // search, feedback, reply and film-notice calls.
    static QString withTokenLang(const char *path);
    static void putIfGiven(JXParams &params, const char *key, const QString &value);
    // True (after calling error) when a required argument is null.
    static bool refuseMissing(const QString &value, const char *name, const JXErrorBlock &error);
    // A number, or the leading whole number of a text ("4", " +07x"); 0 otherwise.
    static qint64 wholeNumberOf(const QVariant &value);

    // Sends through the response cache (JXAPICache): stores each good answer and, with
    // readCache, hands the stored answer first and again when the network fails.
    void requestCached(const QString &link, const JXParams &param, bool readCache,
                       JXCompletion complete, JXErrorBlock error);

    NetworkPolicy *m_manager = nullptr; // the shared network policy
    QString m_origin;
    // A signed call failed to reach the service since the last one it answered.
    bool m_unreached = false;
    // awaitNextAnswer was called since the last signed call answered.
    bool m_answerAwaited = false;
};
