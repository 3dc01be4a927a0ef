// What every call of the client sends, checked against the demo service's record
// of the request, and the calls' own rules (guards, refusals, follow-ups).
#include "CallRecorder.h"

#include "support/DemoService.h"
#include "support/ManualClock.h"
#include "support/Settle.h"

#include "core/account/AccessTokenStore.h"
#include "core/account/CommentCoolDown.h"
#include "core/account/JXUserObject.h"
#include "core/base/AppConfig.h"
#include "core/base/UserDefaults.h"
#include "core/net/NetworkPolicy.h"
#include "support/TestTime.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

namespace {

enum class Query { Build, NoBuild, None }; // the T and t templates, or no query at all
// Negative values share the code column with the service's own codes, such as 0 and 3, without
// colliding with them.
constexpr int kError = -1; // the error callback is expected
constexpr int kSilent = -2; // no callback at all

// Entries the client adds to each signed form by itself. checkSent() puts them together with the
// row's entries and "hash", so a new default entry in the client has to be added here as well.
const QStringList kDefaultKeys { "device_id", "device_os", "time", "client_ip", "device_type" };

JXAPIEngineer &api()
{
    return JXAPIEngineer::sharedInstance();
}

// Text that is not a JSON object gives an empty object, so comparing it with a filled one fails
// instead of crashing.
QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// Makes the enum usable as a QTest column. The macro has to stand outside any namespace and before
// the first use of Query in addColumn() or QFETCH.
Q_DECLARE_METATYPE(Query)

class TestApiCalls : public QObject
{
    Q_OBJECT

private:
    // Besides answering, the service keeps the last request for each path, and the tests read that
    // record through lastRequest().
    DemoService m_demo;
    // Stands in for the shared clock during the whole run, so the cool-down moves on when a test
    // advances it and not with real time.
    ManualClock m_clock;
    QString m_commentId; // a seeded comment with replies

    // The order of these columns must match the order in which row() and cachedRow() stream their
    // values.
    void columns()
    {
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QVariantMap>("form");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("deliveries");
    }

    // For calls with a single outcome, hence the 1 at the end. A code of 3 means the request was
    // sent and the service refused it, which differs from a call the client refuses to send.
    static void row(const char *name, ApiCall call, const QString &path, Query query,
                    const QVariantMap &form, int code = 0)
    {
        QTest::newRow(name) << call << path << query << form << code << 1;
    }

    // A cache-then-network call: the stored answer (or null) first, then the fresh one.
    static void cachedRow(const char *name, ApiCall call, const QString &path, Query query,
                          const QVariantMap &form)
    {
        // The 2 makes checkSent() wait for both deliveries and require that no more and no fewer
        // arrived.
        QTest::newRow(name) << call << path << query << form << 0 << 2;
    }

    // Sends the row's call and compares the recorded request: path, query template,
    // exactly the expected entries besides the default set, and a valid signature.
    void checkSent()
    {
        QFETCH(ApiCall, call);
        QFETCH(QString, path);
        QFETCH(Query, query);
        QFETCH(QVariantMap, form);
        QFETCH(int, code);
        QFETCH(int, deliveries);

        Outcome out;
        // runCall() waits for an outcome, which a silent call does not give. The call is therefore
        // made directly, with callbacks that do nothing but count.
        if (code == kSilent) {
            // Created before the call so that the reply cannot pass unnoticed.
            ReplyWatch replies;
            call([&out](const QJsonValue &) { ++out.completions; },
                 [&out](const ApiError &) { ++out.errors; });
            // First the request must reach the service, then its reply must reach the client. Just
            // then does a count of zero show that the callbacks were left alone, and not merely
            // that they had not run yet.
            QVERIFY(TestTime::waitFor([&] { return !m_demo.lastRequest(path).isEmpty(); }, 10000));
            QVERIFY(replies.waitFor(path));
            QCOMPARE(out.completions + out.errors, 0);
        } else {
            out = runCall(call, 10000, deliveries);
            // Counts both callbacks together, because which of them receives a refusal depends on
            // the call.
            QCOMPARE(out.completions + out.errors, deliveries);
            if (code == kError)
                QCOMPARE(out.errors, 1);
            else
                QCOMPARE(out.code(), code);
        }

        const QJsonObject sent = m_demo.lastRequest(path);
        QVERIFY2(!sent.isEmpty(), qPrintable("nothing sent to " + path));
        QCOMPARE(sent.value("method").toString(), QStringLiteral("POST"));
        // These two flags are the service's own verdict on the signature and the client header, so
        // the test does not repeat the signing itself.
        QVERIFY(sent.value("hash_ok").toBool());
        QVERIFY(sent.value("client_header_ok").toBool());

        const QJsonObject q = sent.value("query").toObject();
        // The token and language are part of both query templates; a request sent without a
        // template has neither.
        QCOMPARE(q.contains("access_token"), query != Query::None);
        QCOMPARE(q.contains("lang"), query != Query::None);
        // A missing "build" reads as a null text, which equals the QString() expected for the rows
        // without it.
        QCOMPARE(q.value("build").toString(),
                 query == Query::Build ? QStringLiteral("89") : QString());

        const QJsonObject body = sent.value("form").toObject();
        // The complete key lists are compared, so an entry too many fails just like a missing one.
        // A row with an empty form expects six keys: the five defaults and "hash".
        QStringList expectedKeys = kDefaultKeys + form.keys();
        expectedKeys << "hash";
        QStringList actualKeys = body.keys();
        // The defaults are not in alphabetical order while the keys of a QJsonObject are, so both
        // lists are sorted before the comparison.
        expectedKeys.sort();
        actualKeys.sort();
        QCOMPARE(actualKeys, expectedKeys);
        for (auto it = form.cbegin(); it != form.cend(); ++it) {
            const QString actual = body.value(it.key()).toString();
            // Structured entries travel as JSON text inside the form. They are compared after
            // parsing, so spacing and key order do not matter.
            if (it.value().typeId() == QMetaType::QJsonObject)
                QCOMPARE(parsed(actual), it.value().toJsonObject());
            else
                QCOMPARE(actual, it.value().toString());
        }
    }

    // The name matters too: a reply takes its username from this shared login and not from an
    // argument.
    void logIn(const QString &token, const QString &id, const QString &name)
    {
        JXUserObject::sharedInstance().setUserIsLoginWithDict(
            QJsonObject { { "access_token", token }, { "userId", id }, { "username", name } });
    }

private Q_SLOTS:
    // Runs before any _data function, which is what allows m_commentId to be used while rows are
    // being built.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        api().reloadSettings();
        // The clock is replaced before any comment is posted, so the cool-down is measured on
        // manual time from the start.
        Clock::setShared(&m_clock);
        logIn("tok-demo-101", "101", "demo");
        // A seeded comment with replies, whatever film it belongs to.
        for (int film = 1001; film <= 1060 && m_commentId.isEmpty(); ++film) {
            const Outcome out = runCall([film](JXCompletion done, JXErrorBlock fail) {
                api().getListCommentWithFilm(QString::number(film), {}, {}, "30", done, fail);
            });
            for (const QJsonValue &c : out.data().toObject().value("new").toArray()) {
                // Without a break here, the last comment with replies on the page is the one kept.
                // The outer loop stops at the first film that has such a comment.
                if (c.toObject().value("total_reply").toInt() > 0)
                    m_commentId = c.toObject().value("id").toString();
            }
        }
        // The reply, like and paging rows depend on this id. It is looked up once but used after
        // many resets, so a reset must bring back the same seeded ids.
        QVERIFY(!m_commentId.isEmpty());
    }

    // The shared clock points at a member of this object, so it has to be detached before the
    // object is destroyed.
    void cleanupTestCase() { Clock::setShared(nullptr); }

    // Runs before each row, so a row may change the profile, log out or start the cool-down
    // without affecting the next one. The reset comes first because the tests read an empty
    // lastRequest() as nothing sent.
    void init()
    {
        QVERIFY(m_demo.reset());
        logIn("tok-demo-101", "101", "demo");
        CommentCoolDown::sharedInstance().enableComment();
    }

    // ---- What each family sends -------------------------------------------------

    void discover_data()
    {
        columns();
        cachedRow(
            "home catalogue",
            [](auto done, auto fail) { api().getAllListCategoryWithCompleteBlock(done, fail); },
            "/content/discover", Query::Build, {});
        cachedRow("home header banners",
                  [](auto done, auto fail) {
                      // The arguments are positions in the client's tables: section 0 is sent as
                      // "header", page 1 as "discover" and type 1 as "banner". The flag true
                      // selects the cached form with its two deliveries.
                      api().getDiscoverHeaderWithPosition(0, 1, 1, true, done, fail);
                  },
                  "/content/advertise", Query::Build,
                  { { "section", "header" }, { "page", "discover" }, { "type", "banner" } });
        row("last index of each table",
            [](auto done, auto fail) {
                // Highest accepted positions: section 4, page 7 and type 2. One more in any of
                // them is refused before sending, as the rows of refusedBeforeSending show.
                api().getDiscoverHeaderWithPosition(4, 7, 2, false, done, fail);
            },
            "/content/advertise", Query::Build,
            { { "section", "right" }, { "page", "detail" }, { "type", "collection" } });
    }
    // QTest pairs this slot with discover_data() by name. The families below follow the same
    // pattern: the rows describe the request and checkSent() does the work.
    void discover() { checkSent(); }

    void topChart_data()
    {
        columns();
        row("newest by genre and type",
            [](auto done, auto fail) {
                api().getTopNewestWithGenreId("1", "movie", 0, 20, done, fail);
            },
            "/content/top_newest", Query::Build,
            { { "genre_id", "1" }, { "type", "movie" }, { "start", "0" }, { "limit", "20" } });
        // A genre or type passed as {} is left out of the form, while the start is sent even when
        // it is 0, as in the row before.
        row("newest, no genre, no type",
            [](auto done, auto fail) { api().getTopNewestWithGenreId({}, {}, 40, 20, done, fail); },
            "/content/top_newest", Query::Build, { { "start", "40" }, { "limit", "20" } });
        row("most downloaded, the empty 'All' genre",
            [](auto done, auto fail) { api().getTopDownWithGenreId("", {}, 0, 18, done, fail); },
            "/content/top_download", Query::Build,
            { { "genre_id", "" }, { "start", "0" }, { "limit", "18" } });
        // Start 18 with limit 18 asks for the second page: the start counts films, not pages.
        row("top rated",
            [](auto done, auto fail) { api().getTopVoteWithGenreId("3", {}, 18, 18, done, fail); },
            "/content/top_vote", Query::Build,
            { { "genre_id", "3" }, { "start", "18" }, { "limit", "18" } });
        row("top IMDb series",
            [](auto done, auto fail) {
                api().getTopIMDbWithGenreId({}, "series", 0, 30, done, fail);
            },
            "/content/top_imdb", Query::Build,
            { { "type", "series" }, { "start", "0" }, { "limit", "30" } });
        // The service refuses a list with no films, yet the request must still have been sent
        // complete. This is why the row checks code 3 and the form together.
        row(
            "newest of a kind with nothing: refusal",
            [](auto done, auto fail) {
                api().getTopNewestWithGenreId("99", "tvshow", 0, 20, done, fail);
            },
            "/content/top_newest", Query::Build,
            { { "genre_id", "99" }, { "type", "tvshow" }, { "start", "0" }, { "limit", "20" } }, 3);
    }
    void topChart() { checkSent(); }

    void category_data()
    {
        columns();
        row("genres",
            [](auto done, auto fail) { api().getListCategoryFilmWithCompleteBlock(done, fail); },
            "/content/genres", Query::Build, {});
    }
    void category() { checkSent(); }

    void detail_data()
    {
        columns();
        row("film with user",
            [](auto done, auto fail) { api().getFilmDetailWithFilmId("1001", "101", done, fail); },
            "/content/detail", Query::Build, { { "movie_id", "1001" }, { "user_id", "101" } });
        // Without a user the entry is missing altogether; it is not sent empty.
        row("film without user",
            [](auto done, auto fail) { api().getFilmDetailWithFilmId("1006", {}, done, fail); },
            "/content/detail", Query::Build, { { "movie_id", "1006" } });
        row("collection",
            [](auto done, auto fail) {
                api().getDetailCategoryWithCategoryId("3", 0, 18, done, fail);
            },
            "/content/collection", Query::Build,
            { { "collection_id", "3" }, { "start", "0" }, { "limit", "18" } });
        // The client does not check this id itself: the request goes out without "collection_id"
        // and the refusal with code 3 comes from the service.
        row(
            "collection without id",
            [](auto done, auto fail) {
                api().getDetailCategoryWithCategoryId({}, 18, 18, done, fail);
            },
            "/content/collection", Query::Build, { { "start", "18" }, { "limit", "18" } }, 3);
    }
    void detail() { checkSent(); }

    void search_data()
    {
        columns();
        // The key comparison in checkSent() is what proves the dropped arguments: a "genre_id" or
        // "type" entry in the form would make the two lists differ.
        row("keyword; genre and type are not sent",
            [](auto done, auto fail) {
                api().searchFilmWithKeyword("river", "5", "movie", 0, 15, done, fail);
            },
            "/search", Query::NoBuild,
            { { "keyword", "river" }, { "start", "0" }, { "limit", "15" } });
        row("no keyword",
            [](auto done, auto fail) {
                api().searchFilmWithKeyword({}, {}, {}, 15, 15, done, fail);
            },
            "/search", Query::NoBuild, { { "start", "15" }, { "limit", "15" } });
    }
    void search() { checkSent(); }

    void library_data()
    {
        columns();
        // The user id has to be the one logged in by init(), because the service refuses the
        // library of another user.
        row("favorites",
            [](auto done, auto fail) { api().getListFavoriteOfUser("101", 20, 0, done, fail); },
            "/content/favourite", Query::Build,
            { { "user_id", "101" }, { "limit", "20" }, { "start", "0" } });
        row("recents",
            [](auto done, auto fail) { api().getListRecentOfUser("101", 6, 0, done, fail); },
            "/content/recent", Query::Build,
            { { "user_id", "101" }, { "limit", "6" }, { "start", "0" } });
    }
    void library() { checkSent(); }

    void player_data()
    {
        columns();
        // Here a 0 means not given, unlike in the chart and library calls, which send a start of
        // 0. With 10 and 5 both entries appear, as the next row shows.
        row("episodes, zero start and limit left out",
            [](auto done, auto fail) { api().getAllEpisode("1006", 0, 0, done, fail); },
            "/content/episodes", Query::Build, { { "movie_id", "1006" } });
        row("episodes, a window",
            [](auto done, auto fail) { api().getAllEpisode("1006", 10, 5, done, fail); },
            "/content/episodes", Query::Build,
            { { "movie_id", "1006" }, { "start", "10" }, { "limit", "5" } });
    }
    void player() { checkSent(); }

    void user_data()
    {
        columns();
        row("password login",
            [](auto done, auto fail) { api().loginWithUserName("demo", "demo123", done, fail); },
            "/account/login", Query::NoBuild,
            { { "username", "demo" }, { "password", "demo123" } });
        // Tokens the demo provider never issued: sent as given, refused by the service.
        row(
            "social network login",
            [](auto done, auto fail) {
                api().loginFacebookWithFacebookAccessToken("fb-lan", done, fail);
            },
            "/account/login_facebook", Query::NoBuild, { { "facebook_access_token", "fb-lan" } },
            3);
        row(
            "Google login",
            [](auto done, auto fail) {
                api().loginWithGooglePlusAccessToken("ya29.demo-1", done, fail);
            },
            "/account/login_google", Query::NoBuild, { { "google_access_token", "ya29.demo-1" } },
            3);
        row("profile", [](auto done, auto fail) { api().getUserInfoWithCompletBlock(done, fail); },
            "/user/get_info", Query::NoBuild, {});
        // Arguments passed as {} are left out, so a request that names the phone alone leaves the
        // other fields unmentioned.
        row("profile update, phone only",
            [](auto done, auto fail) {
                api().updateUserInfoWithDisplayName({}, {}, {}, {}, "0909999999", done, fail);
            },
            "/user/update_profile", Query::NoBuild, { { "phone", "0909999999" } });
        // This changes the demo user's password and address in the service. The reset in init() is
        // what keeps the later rows working with the seeded profile.
        row("profile update, everything",
            [](auto done, auto fail) {
                api().updateUserInfoWithDisplayName("Demo", "demo", "demo1234", "d@example.com",
                                                    "0909999999", done, fail);
            },
            "/user/update_profile", Query::NoBuild,
            { { "fullname", "Demo" },
              { "username", "demo" },
              { "password", "demo1234" },
              { "email", "d@example.com" },
              { "phone", "0909999999" } });
        row("payment history",
            [](auto done, auto fail) { api().getHistoryUser("101", done, fail); },
            "/content/historytransaction", Query::Build, { { "user_id", "101" } });
        row("subscription", [](auto done, auto fail) { api().getUserPackage("101", done, fail); },
            "/content/getuserpackage", Query::Build, { { "user_id", "101" } });
        row("packages", [](auto done, auto fail) { api().getListPackage("101", done, fail); },
            "/content/getPackages", Query::Build, { { "user_id", "101" } });
        // The one difference from the row before is the missing user: the call still goes out and
        // is answered with code 0.
        row("packages without user",
            [](auto done, auto fail) { api().getListPackage({}, done, fail); },
            "/content/getPackages", Query::Build, {});
        row("free package",
            [](auto done, auto fail) { api().postUserLoginWithUserId("101", done, fail); },
            "/content/addpackagefree", Query::Build, { { "user_id", "101" } });
    }
    void user() { checkSent(); }

    void movie_data()
    {
        columns();
        // The maps are captured by value in the rows below, because the calls run after this
        // function has returned and its locals are gone.
        const QVariantMap recent { { "id_film", "1001" },
                                   { "id_episode", "10010101" },
                                   { "lastDuration", "75" } };
        // The entry "recent" is one JSON object: the caller's map goes under "ext", next to the
        // film id and the action as a word.
        row("recent added",
            [recent](auto done, auto fail) {
                api().postRecentWithUserId("101", "1001", recent, JXAPIEngineer::RecentAdd, done,
                                           fail);
            },
            "/content/user_setting", Query::Build,
            { { "user_id", "101" },
              { "recent",
                QJsonObject { { "ext", QJsonObject::fromVariantMap(recent) },
                              { "id", "1001" },
                              { "action", "add" } } } });
        // Passing std::nullopt removes "ext" from the object entirely, so it holds nothing but the
        // id and the action "delete".
        row("recent deleted, no ext",
            [](auto done, auto fail) {
                api().postRecentWithUserId("101", "1001", std::nullopt, JXAPIEngineer::RecentDelete,
                                           done, fail);
            },
            "/content/user_setting", Query::Build,
            { { "user_id", "101" },
              { "recent", QJsonObject { { "id", "1001" }, { "action", "delete" } } } });
        const QVariantMap bookmark { { "id_episode", "1004" },
                                     { "name_en", "Road" },
                                     { "thumb", "t.png" } };
        // No action is sent with a favorite. The service switches the state itself, so sending the
        // same request twice returns to where it began.
        row("favorite",
            [bookmark](auto done, auto fail) {
                api().postBookmarkWithUserId("101", "1004", bookmark, done, fail);
            },
            "/content/user_setting", Query::Build,
            { { "user_id", "101" },
              { "favourite",
                QJsonObject { { "ext", QJsonObject::fromVariantMap(bookmark) },
                              { "id", "1004" } } } });
        row("server watch position",
            [](auto done, auto fail) { api().getRecentWithUserId("101", "1001", done, fail); },
            "/content/recentdetail", Query::Build,
            { { "user_id", "101" }, { "movie_id", "1001" } });
        // The ids are handed on as one comma-separated text, exactly as the caller wrote them.
        row("recents removed",
            [](auto done, auto fail) { api().removeListRecent("101", "1001,1006", done, fail); },
            "/content/deleterecents", Query::Build,
            { { "user_id", "101" }, { "movie_ids", "1001,1006" } });
        row("favorites removed",
            [](auto done, auto fail) { api().removeListFavorite("101", "1003", done, fail); },
            "/content/deletefavorites", Query::Build,
            { { "user_id", "101" }, { "movie_ids", "1003" } });
        row("film request",
            [](auto done, auto fail) { api().requestNewFilm("Sông", "Xin phim này", done, fail); },
            "/user/feedback", Query::NoBuild,
            { { "title", "Sông" }, { "content", "Xin phim này" } });
        row("registered films",
            [](auto done, auto fail) {
                api().getListRegistedNotifiFilmsWithStart(0, 20, done, fail);
            },
            "/notification/get_list_film", Query::NoBuild, { { "start", "0" }, { "limit", "20" } });
        row("notify me",
            [](auto done, auto fail) { api().registerPushWithFilmID("1007", done, fail); },
            "/notification/add_user_film", Query::NoBuild, { { "movie_id", "1007" } });
        row("stop notifying",
            [](auto done, auto fail) { api().removePushWithFilmID("1007", done, fail); },
            "/notification/delete_user_film", Query::NoBuild, { { "movie_id", "1007" } });
        // Uses the same path and the same "movie_id" entry as removing a single film; several ids
        // just make the text longer.
        row("stop notifying several",
            [](auto done, auto fail) {
                api().removeListFilmsRegisterNotification("1006,1007", done, fail);
            },
            "/notification/delete_user_film", Query::NoBuild, { { "movie_id", "1006,1007" } });
    }
    void movie() { checkSent(); }

    void rateAndComment_data()
    {
        columns();
        // A local copy, so the lambdas below can capture it by value without holding on to the
        // test object.
        const QString commentId = m_commentId;
        // The mark may be given as text or as a number, and both reach the form as text: "4" here
        // and 5 as "5" in the next row.
        row("rating given as text",
            [](auto done, auto fail) {
                api().postRateFilm("1001", "101", QString("4"), done, fail);
            },
            "/content/rate", Query::Build,
            { { "movie_id", "1001" }, { "user_id", "101" }, { "mark", "4" } });
        row("rating without user",
            [](auto done, auto fail) { api().postRateFilm("1001", {}, 5, done, fail); },
            "/content/rate", Query::Build, { { "movie_id", "1001" }, { "mark", "5" } });
        row("comment",
            [](auto done, auto fail) {
                api().postCommentFilm("1001", "101", "Demo User", "Hay quá", done, fail);
            },
            "/comment/add", Query::Build,
            { { "movie_id", "1001" },
              { "user_id", "101" },
              { "username", "Demo User" },
              { "comment", "Hay quá" } });
        // User id and username are not arguments of a reply. The expected "101" and "demo" come
        // from the login made in init().
        row("reply",
            [commentId](auto done, auto fail) {
                api().postReplyCommentWithOwnerID(commentId, "1001", "Đồng ý", done, fail);
            },
            "/comment/add", Query::Build,
            { { "movie_id", "1001" },
              { "user_id", "101" },
              { "username", "demo" },
              { "replyCmtId", commentId },
              { "comment", "Đồng ý" } });
        row(
            "reply while logged out",
            [commentId](auto done, auto fail) {
                // The logout happens inside the call because init() logs in before each row. Done
                // while the rows are built, it would be undone again before this row runs.
                JXUserObject::sharedInstance().logoutUser();
                api().postReplyCommentWithOwnerID(commentId, {}, "Đồng ý", done, fail);
            },
            "/comment/add", Query::Build,
            { { "user_id", "" }, { "replyCmtId", commentId }, { "comment", "Đồng ý" } }, 3);
        // The user passed as "101" does not appear in the form; the service knows the user from
        // the token in the query.
        row("first comment page",
            [](auto done, auto fail) {
                api().getListCommentWithFilm("1001", "101", {}, "10", done, fail);
            },
            "/comment/getComments", Query::Build, { { "movie_id", "1001" }, { "limit", "10" } });
        // Paging goes by the last comment seen, not by a start number: "lastCmtId" tells the
        // service where the previous page ended.
        row("next comment page",
            [commentId](auto done, auto fail) {
                api().getListCommentWithFilm("1001", "101", commentId, "10", done, fail);
            },
            "/comment/getComments", Query::Build,
            { { "movie_id", "1001" }, { "lastCmtId", commentId }, { "limit", "10" } });
        row("replies",
            [commentId](auto done, auto fail) {
                api().getDetailCommentWithCommentID(commentId, done, fail);
            },
            "/comment/get_detail", Query::NoBuild, { { "commentId", commentId } });
        // The user argument is not part of the form here either, so the comment id is the only
        // entry besides the defaults.
        row("like",
            [commentId](auto done, auto fail) {
                api().postLikeComment(commentId, "101", done, fail);
            },
            "/comment/like", Query::Build, { { "commentId", commentId } });
    }
    void rateAndComment() { checkSent(); }

    void download_data()
    {
        columns();
        row("view link on a chosen server",
            [](auto done, auto fail) {
                api().getFilmFromFilmIdWithServer("1001", "10010101", "2", JXAPIEngineer::LinkView,
                                                  done, fail);
            },
            "/content/download", Query::Build,
            { { "movie_id", "1001" },
              { "episode_id", "10010101" },
              { "server", "2" },
              { "type", "view" } });
        // This variant takes no server, so the "server" entry is missing. The numeric link type
        // becomes the word "download", as the other one becomes "view".
        row("download link",
            [](auto done, auto fail) {
                api().getFilmFromFilmId("1006", "10060102", JXAPIEngineer::LinkDownload, done,
                                        fail);
            },
            "/content/download", Query::Build,
            { { "movie_id", "1006" }, { "episode_id", "10060102" }, { "type", "download" } });
    }
    void download() { checkSent(); }

    void report_data()
    {
        columns();
        // The call takes no callbacks, so the two parameters stay unused and the row expects
        // silence. The description is built with the client's own function; its exact layout is
        // checked in failedLinkFilesReport().
        row(
            "broken link",
            [](auto, auto) {
                api().reportFilmError("1001", "10010101", "Stalled", "http://host/a.mp4");
            },
            "/content/report_error", Query::None,
            { { "fid", "1001" },
              { "episodesId", "10010101" },
              { "description", JXAPIEngineer::reportDescription("Stalled", "http://host/a.mp4") } },
            kSilent);
    }
    void report() { checkSent(); }

    void version_data()
    {
        columns();
        row("version check",
            [](auto done, auto fail) { api().checkAppVersionWithCompleteBlock(done, fail); },
            "/content/getnotifyupdate", Query::Build, {});
        row("client initialisation",
            [](auto done, auto fail) { api().clientInitOnComplete(done, fail); }, "/client/init",
            Query::Build, {});
    }
    void version() { checkSent(); }

    // ---- Rules of the calls -----------------------------------------------------

    // Calls that cannot be built reach the error callback and send nothing.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<QString>("path");
        const auto add = [](const char *name, ApiCall call, const char *path) {
            QTest::newRow(name) << call << QString(path);
        };
        // Each table is tested one position past its end: section 5 after 4, page 8 after 7 and
        // type 3 after 2. A negative section is tested as well.
        add(
            "banner section 5",
            [](auto d, auto f) { api().getDiscoverHeaderWithPosition(5, 0, 0, false, d, f); },
            "/content/advertise");
        // The cached form is used here, so an invalid position must give a single error without
        // delivering a stored answer first.
        add(
            "banner page 8",
            [](auto d, auto f) { api().getDiscoverHeaderWithPosition(0, 8, 0, true, d, f); },
            "/content/advertise");
        add(
            "banner type 3",
            [](auto d, auto f) { api().getDiscoverHeaderWithPosition(0, 0, 3, false, d, f); },
            "/content/advertise");
        add(
            "banner section -1",
            [](auto d, auto f) { api().getDiscoverHeaderWithPosition(-1, 0, 0, false, d, f); },
            "/content/advertise");
        add(
            "login without password",
            [](auto d, auto f) { api().loginWithUserName("demo", {}, d, f); }, "/account/login");
        add(
            "notify without film", [](auto d, auto f) { api().registerPushWithFilmID({}, d, f); },
            "/notification/add_user_film");
        add(
            "like without comment", [](auto d, auto f) { api().postLikeComment({}, "101", d, f); },
            "/comment/like");
        add(
            "reply without text",
            [](auto d, auto f) { api().postReplyCommentWithOwnerID("c1", "1001", {}, d, f); },
            "/comment/add");
        add(
            "recent action 3",
            [](auto d, auto f) {
                api().postRecentWithUserId("101", "1001", std::nullopt, 3, d, f);
            },
            "/content/user_setting");
        // Accepted link types are 0 and 1, as used elsewhere in these tests, so 2 is the first
        // value past the end.
        add(
            "link type 2",
            [](auto d, auto f) { api().getFilmFromFilmId("1001", "10010101", 2, d, f); },
            "/content/download");
    }

    void refusedBeforeSending()
    {
        QFETCH(ApiCall, call);
        QFETCH(QString, path);
        const Outcome out = runCall(call, 2000);
        QCOMPARE(out.completions, 0);
        QCOMPARE(out.errors, 1);
        // The kind is the same as for a refusal by the service; the empty record below is what
        // shows that this one came from the client.
        QCOMPARE(out.error.kind, ApiError::Kind::Refused);
        // Like every other outcome, a refusal comes on a later turn of the event loop.
        QCOMPARE(out.beforeReturn, 0);
        // Works because init() has reset the service before this row: any request to this path
        // would have to come from the call above.
        QVERIFY(m_demo.lastRequest(path).isEmpty());
        // A refused reply must not start the comment cool-down either.
        QVERIFY(!CommentCoolDown::sharedInstance().checkSpam());
    }

    // Every callback is optional: a call made without any runs to its end quietly,
    // whatever the outcome (answer, cached answer, failure with or without a stored
    // answer, refusal, transport failure).
    void callbacksAreOptional_data()
    {
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<QString>("failingPath"); // answers 500 once when given
        // The refused row expects 0 replies, since nothing is sent and there is nothing to wait
        // for.
        QTest::addColumn<int>("replies"); // network replies the call waits for
        const auto add = [](const char *name, ApiCall call, const char *failing, int replies) {
            QTest::newRow(name) << call << QString(failing) << replies;
        };
        add(
            "answer", [](auto d, auto f) { api().getUserInfoWithCompletBlock(d, f); }, "", 1);
        add(
            "cached", [](auto d, auto f) { api().getAllListCategoryWithCompleteBlock(d, f); }, "",
            1);
        add(
            "cached, failed",
            [](auto d, auto f) { api().getAllListCategoryWithCompleteBlock(d, f); },
            "/content/discover", 1);
        add(
            "uncached, failed",
            [](auto d, auto f) { api().getDiscoverHeaderWithPosition(0, 0, 0, false, d, f); },
            "/content/advertise", 1);
        // A failed link also causes an error report, so this row covers a second request that
        // starts after the first has failed.
        add(
            "follow-up of a failed link",
            [](auto d, auto f) { api().getFilmFromFilmId("1001", "10010101", 0, d, f); },
            "/content/download", 1);
        add(
            "refused", [](auto d, auto f) { api().loginWithUserName("demo", {}, d, f); }, "", 0);
        add(
            "hosted read", [](auto d, auto f) { api().getParseRequestOnComplete(d, f); }, "", 1);
        add(
            "plain request, no server",
            [](auto d, auto f) {
                // Listening without a port number lets the system choose a free one. Closing the
                // server again leaves an address on which a connection attempt is expected to
                // fail.
                QTcpServer probe;
                probe.listen(QHostAddress::LocalHost);
                const QString closed
                    = QStringLiteral("http://127.0.0.1:%1/token").arg(probe.serverPort());
                // Must come before the request, otherwise the connection would be accepted and the
                // transport failure would not occur.
                probe.close();
                api().newrequestWithLink(closed, "POST", {}, d, f);
            },
            "", 1);
    }

    void callbacksAreOptional()
    {
        QFETCH(ApiCall, call);
        QFETCH(QString, failingPath);
        QFETCH(int, replies);
        if (!failingPath.isEmpty())
            QVERIFY(m_demo.setFault(failingPath, "http500", 1));
        // Watches the client's own network manager and is set up before the call. With no
        // callbacks, its finished signal is the one sign that a reply has arrived.
        QSignalSpy finished(&NetworkPolicy::shared(), &QNetworkAccessManager::finished);
        // Both callbacks are empty functions; calling one without a check would throw.
        call({}, {});
        QVERIFY(TestTime::waitFor([&] { return finished.size() >= replies; }, 10000));
        // The outcome (and a stored fallback) comes on later turns of the event loop.
        QVERIFY(settleEvents());
        // A further call that needs no network must still deliver its single error, which shows
        // that the client and the event loop came through the silent call in working order.
        const Outcome after
            = runCall([](auto d, auto f) { api().loginWithUserName("demo", {}, d, f); });
        QCOMPARE(after.errors, 1);
    }

    // The error callback runs first, then a report names the film and episode.
    void failedLinkFilesReport()
    {
        // The description expected at the end is the one for a user who is logged out.
        JXUserObject::sharedInstance().logoutUser();
        QVERIFY(m_demo.setFault("/content/download", "http500", 1));
        // Starts as true so that the test also fails when the error callback does not run at all.
        bool reportedBeforeError = true;
        const Outcome out = runCall([&](JXCompletion done, JXErrorBlock fail) {
            // The error callback is wrapped to look at the service's record at the moment it runs.
            // The variable fail is copied because the wrapper runs after this lambda has returned.
            api().getFilmFromFilmId(
                "1001", "10010101", JXAPIEngineer::LinkView, done, [&, fail](const ApiError &e) {
                    reportedBeforeError = !m_demo.lastRequest("/content/report_error").isEmpty();
                    fail(e);
                });
        });
        QCOMPARE(out.errors, 1);
        QVERIFY(!reportedBeforeError);
        // The report is a separate request that leaves after the error was delivered, so it has to
        // be waited for.
        QVERIFY(TestTime::waitFor(
            [&] { return !m_demo.lastRequest("/content/report_error").isEmpty(); }, 5000));
        const QJsonObject form
            = m_demo.lastRequest("/content/report_error").value("form").toObject();
        QCOMPARE(form.value("fid").toString(), QStringLiteral("1001"));
        QCOMPARE(form.value("episodesId").toString(), QStringLiteral("10010101"));
        // The layout is compared character by character, including the 27 spaces around the name
        // and the break. The version is joined in by placing literals side by side, so
        // VOD_SHORT_VERSION has to be a string literal.
        const QString pad(27, ' ');
        QCOMPARE(form.value("description").toString(),
                 pad + "Tên ứng dụng: Tevra" + pad + "<br>" + pad
                     + "iOS|||" VOD_SHORT_VERSION "|||(null)|||Không lấy đươc chi tiết phim|||");
    }

    // Under a SentAtOnce a signed call leaves and is answered while its caller keeps
    // the GUI thread busy, only handing the network thread what it asks for; the
    // outcome waits for the SentAtOnce's end and is told then, before any turn of the
    // loop. An outcome that comes after the end is queued as ever.
    void sentAtOnceLeavesWhileTheCallerIsBusy_data()
    {
        QTest::addColumn<QString>("fault");
        // True keeps the caller blocking until the reply is in; false lets the SentAtOnce end
        // right after the call was made.
        QTest::addColumn<bool>("busyUntilAnswered");
        QTest::addColumn<int>("completions");
        QTest::addColumn<int>("errors");
        QTest::newRow("answered while busy") << QString() << true << 1 << 0;
        QTest::newRow("refused while busy") << "http500" << true << 0 << 1;
        QTest::newRow("answered after the end") << QString() << false << 1 << 0;
    }

    void sentAtOnceLeavesWhileTheCallerIsBusy()
    {
        QFETCH(QString, fault);
        QFETCH(bool, busyUntilAnswered);
        QFETCH(int, completions);
        QFETCH(int, errors);
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/content/download", fault, 1));
        const auto out = std::make_shared<Outcome>(); // a late outcome never writes a gone one
        QSignalSpy finished(&NetworkPolicy::shared(), &QNetworkAccessManager::finished);
        {
            // The object must have a name: a temporary would end in the same statement, before the
            // call below is made. The surrounding braces decide when the withheld outcome is
            // delivered.
            const JXAPIEngineer::SentAtOnce sent;
            api().getFilmFromFilmId(
                "1001", "10010101", JXAPIEngineer::LinkView,
                [out](const QJsonValue &) { ++out->completions; },
                [out](const ApiError &) { ++out->errors; });
            if (busyUntilAnswered) {
                QDeadlineTimer deadline(TestTime::ms(10000));
                // This loop must not turn the event loop. It sleeps instead of using waitFor(), so
                // an answer can be seen here just because the request really left while the GUI
                // thread was busy.
                while (finished.isEmpty() && !deadline.hasExpired()) {
                    // Needed on each pass, because the network thread may ask for something more
                    // of this thread while the request is under way.
                    JXAPIEngineer::handOverSent();
                    QThread::msleep(1);
                }
                QCOMPARE(finished.size(), 1);
                // The reply has arrived, but the outcome is held back as long as the SentAtOnce
                // exists.
                QCOMPARE(out->completions + out->errors, 0);
            }
        }
        if (!busyUntilAnswered) {
            // Nothing may be delivered at the end of the scope when the answer is not yet in; it
            // then comes through the event loop as usual.
            QCOMPARE(out->completions + out->errors, 0);
            QVERIFY(TestTime::waitFor([&] { return out->completions + out->errors > 0; }, 10000));
        }
        // For the busy rows no event loop has run since the scope closed, so these counts show
        // that the outcome was delivered by the end of the SentAtOnce itself.
        QCOMPARE(out->completions, completions);
        QCOMPARE(out->errors, errors);
        // The film's link was what the service was asked for.
        QCOMPARE(m_demo.lastRequest("/content/download").value("form").toObject().value("movie_id"),
                 QJsonValue(QStringLiteral("1001")));
    }

    // A refusal shows the service's message and then reaches the error callback; a
    // failure on the way shows a sentence for the user (never the transport's own
    // words) and then reaches it too.
    void profileUpdateFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ApiError::Kind>("kind");
        // This row needs no fault: the name "lan" asked for below is already taken in the demo
        // data, so the service refuses on its own.
        QTest::newRow("user name taken")
            << QString() << "User name already exists" << ApiError::Kind::Refused;
        QTest::newRow("server error")
            << "http500"
            << "The service could not complete the request. Please try again later"
            << ApiError::Kind::Http;
        QTest::newRow("connection dropped")
            << "drop"
            << "Could not reach the service. Please try again" << ApiError::Kind::Network;
    }

    void profileUpdateFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(ApiError::Kind, kind);
        if (!fault.isEmpty())
            QVERIFY(m_demo.setFault("/user/update_profile", fault, 1));
        // Has to exist before the call so that the alert is recorded by it.
        RecordingNavigator navigator;
        const Outcome out = runCall([](JXCompletion done, JXErrorBlock fail) {
            api().updateUserInfoWithDisplayName({}, "lan", {}, {}, {}, done, fail);
        });
        QCOMPARE(out.completions, 0);
        QCOMPARE(out.errors, 1);
        QCOMPARE(out.error.kind, kind);
        // One failure gives one alert, even though the error is both shown and passed to the
        // callback.
        QCOMPARE(navigator.alerts().size(), 1);
        // Title and button speak the message's language (here the keys' English).
        QCOMPARE(navigator.alerts()[0].title, QStringLiteral("Notice"));
        QCOMPARE(navigator.alerts()[0].message, message);
        QCOMPARE(navigator.alerts()[0].buttons, QStringList { "OK" });
    }

    // A second post within 30 s shows the alert and sends nothing; at 30 s one goes
    // out again. The cool-down runs whether the first post worked or not.
    void commentCoolDown_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::newRow("after a post that worked") << false;
        QTest::newRow("after a post that failed") << true;
    }

    void commentCoolDown()
    {
        QFETCH(bool, firstFails);
        if (firstFails)
            QVERIFY(m_demo.setFault("/comment/add", "http500", 1));
        RecordingNavigator navigator;
        // Builds a call around a copy of the text, so the same post can be repeated with different
        // words and told apart in the record.
        const auto post = [](const QString &text) {
            return [text](JXCompletion d, JXErrorBlock f) {
                api().postCommentFilm("1001", "101", "Demo User", text, d, f);
            };
        };
        // Reads how many requests the service has counted on this path. This shows whether a post
        // was sent even when no callback runs.
        const auto sentCount
            = [this] { return m_demo.lastRequest("/comment/add").value("count").toInt(); };

        const Outcome first = runCall(post("one"));
        // One of the two callbacks is enough here, since the first post fails in one of the rows
        // and starts the cool-down all the same.
        QCOMPARE(first.completions + first.errors, 1);
        QCOMPARE(sentCount(), 1);

        // With a cool-down of 30 s this stops at 29,999 ms, the last moment at which a post must
        // still be held back.
        m_clock.advance(CommentCoolDown::kCoolDownMs - 1);
        // A held-back post runs neither callback, so runCall() would wait its full time; 300 ms
        // keeps that short.
        const Outcome second = runCall(post("two"), 300);
        const Outcome reply = runCall(
            [this](JXCompletion d, JXErrorBlock f) {
                api().postReplyCommentWithOwnerID(m_commentId, "1001", "three", d, f);
            },
            300);
        QCOMPARE(second.completions + second.errors, 0);
        QCOMPARE(reply.completions + reply.errors, 0);
        QCOMPARE(sentCount(), 1);
        // Comment and reply each show their own alert, which confirms that both obey the same
        // cool-down.
        QCOMPARE(navigator.alerts().size(), 2);
        QCOMPARE(navigator.alerts()[0].title, QStringLiteral("Error"));
        QCOMPARE(navigator.alerts()[0].message,
                 QStringLiteral("Bình luận quá nhanh. Vui lòng đợi sau 30s"));
        QCOMPARE(navigator.alerts()[0].buttons, QStringList { "Dismiss" });

        // Reaches exactly 30,000 ms, where posting is allowed again. It also shows that the two
        // attempts at 29,999 ms did not start the waiting time anew.
        m_clock.advance(1);
        const Outcome later = runCall(post("four"));
        QCOMPARE(later.code(), 0);
        QCOMPARE(sentCount(), 2);
        QCOMPARE(navigator.alerts().size(), 2);
    }

    void versionCheckCodes_data()
    {
        QTest::addColumn<int>("code");
        // False means that the completion still runs but receives null in place of the answer.
        QTest::addColumn<bool>("answered");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("3") << 3 << true;
        QTest::newRow("5") << 5 << false;
    }

    void versionCheckCodes()
    {
        QFETCH(int, code);
        QFETCH(bool, answered);
        // Code 0 is the service's normal answer, so just the other codes have to be forced.
        if (code != 0)
            QVERIFY(m_demo.setFault("/content/getnotifyupdate", "code", 1, 0, 0, code));
        const Outcome out = runCall(
            [](JXCompletion d, JXErrorBlock f) { api().checkAppVersionWithCompleteBlock(d, f); });
        // Also holds for code 5: an unexpected code reaches the completion callback as null and
        // not the error callback.
        QCOMPARE(out.completions, 1);
        QCOMPARE(out.answer.isNull(), !answered);
        if (answered)
            QCOMPARE(out.code(), code);
    }

    // The "SETTING" read: what it stores, when it asks for the forced update, and
    // which addresses the update button may open.
    void remoteSettings_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QString>("about");
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("opened");
        // A row that changes the links but asks for no update. Its version key is the one that
        // matches this build, so switching on "force_update" alone is enough to raise the alert.
        const QJsonObject base { { "about_url", "http://a.example/about" },
                                 { "app_url", "http://a.example/app" },
                                 { "force_update", false },
                                 { "version_key", "version_1_0_build_1" },
                                 { "link_force_update", "https://a.example/update" } };
        // Copies the base row with some entries replaced. A value of QJsonValue::Undefined removes
        // the key, while Null keeps the key with a null value, so the two cases can be tested
        // separately.
        const auto with = [base](std::initializer_list<std::pair<QString, QJsonValue>> changes) {
            QJsonObject row = base;
            for (const auto &[key, value] : changes)
                if (value.isUndefined())
                    row.remove(key);
                else
                    row.insert(key, value);
            return QJsonArray { row };
        };
        QTest::newRow("links stored") << with({}) << "http://a.example/about"
                                      << "http://a.example/app" << false << QString();
        // An empty answer must leave the stored links as they were, which the test recognises by
        // the word "unchanged" it stored beforehand.
        QTest::newRow("no rows: nothing changes") << QJsonArray() << "unchanged"
                                                  << "unchanged" << false << QString();
        QTest::newRow("no about link") << with({ { "about_url", QJsonValue::Undefined } })
                                       << QString() << "http://a.example/app" << false << QString();
        QTest::newRow("null about link") << with({ { "about_url", QJsonValue::Null } }) << QString()
                                         << "http://a.example/app" << false << QString();
        QTest::newRow("forced update")
            << with({ { "force_update", true } }) << "http://a.example/about"
            << "http://a.example/app" << true << "https://a.example/update";
        // The flag may also arrive as the text "1" and must then count as true.
        QTest::newRow("forced, \"1\"")
            << with({ { "force_update", "1" } }) << "http://a.example/about"
            << "http://a.example/app" << true << "https://a.example/update";
        // The update is asked for, but the key names another version, so no alert appears while
        // the links are still stored.
        QTest::newRow("forced, other version key")
            << with({ { "force_update", true }, { "version_key", "version_1_1_build_2" } })
            << "http://a.example/about"
            << "http://a.example/app" << false << QString();
        // The alert is still shown, but its button must not open an address that is not a web
        // address.
        QTest::newRow("forced, not a web address")
            << with({ { "force_update", true }, { "link_force_update", "file:///etc/passwd" } })
            << "http://a.example/about"
            << "http://a.example/app" << true << QString();
    }

    void remoteSettings()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QString, about);
        QFETCH(QString, app);
        QFETCH(bool, alert);
        QFETCH(QString, opened);
        QVERIFY(m_demo.setHostedRows("SETTING", rows));
        JXUserObject &user = JXUserObject::sharedInstance();
        // The user object is shared by all rows, so leftovers from the row before are overwritten.
        // The marker text makes it visible whether the read stored anything.
        user.setAboutLink("unchanged");
        user.setApp_url_on_parse("unchanged");
        user.setParseSetting({});
        RecordingNavigator navigator;

        // This call offers no callback, so the test first waits for the request to be recorded and
        // then for the stored link to change.
        api().getParseSetting();
        QVERIFY(TestTime::waitFor(
            [&] { return !m_demo.lastRequest("/parse/1/classes/SETTING").isEmpty(); }, 5000));
        (void)TestTime::waitFor([&] { return user.aboutLink() != QLatin1String("unchanged"); },
                                rows.isEmpty() ? 300 : 5000);
        QCOMPARE(user.aboutLink(), about);
        // Comparing two texts treats null and empty as equal, so the null state is checked
        // separately: a missing or null link must be stored as null.
        QCOMPARE(user.aboutLink().isNull(), about.isNull());
        QCOMPARE(user.app_url_on_parse(), app);
        QCOMPARE(user.parseSetting().isEmpty(), rows.isEmpty());
        QCOMPARE(navigator.alerts().size(), alert ? 1 : 0);
        if (alert) {
            QCOMPARE(navigator.alerts()[0].title, QStringLiteral("Update new version"));
            QCOMPARE(navigator.alerts()[0].message,
                     QStringLiteral("New app version is available on the Appstore"));
            QCOMPARE(navigator.alerts()[0].buttons, QStringList { "Cancel" });
            // Showing the alert must not open anything yet; the address may be opened once the
            // button has been pressed.
            QVERIFY(navigator.requests().isEmpty());
            // Presses the first button of the first alert. It is labelled "Cancel" and is the only
            // one, and for a web address it is the one that opens the update page.
            QVERIFY(navigator.answerAlert(0, 0));
        }
        // The page goes to the browser through the navigator, and only it.
        QCOMPARE(navigator.requests(),
                 opened.isEmpty() ? QStringList {} : QStringList { "browser:" + opened });
    }

    // This build's configuration row, or null (not an error) when there is none.
    void configurationRow_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QString>("objectId");
        // The other build's row comes first on purpose of the check: taking simply the first row
        // would give "A90" instead of "A89".
        QTest::newRow("this build's row")
            << QJsonArray { QJsonObject { { "objectId", "A90" }, { "buildIndex", 90 } },
                            QJsonObject { { "objectId", "A89" }, { "buildIndex", 89 } } }
            << "A89";
        QTest::newRow("none for this build")
            << QJsonArray { QJsonObject { { "objectId", "A90" }, { "buildIndex", 90 } } }
            << QString();
    }

    void configurationRow()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QString, objectId);
        QVERIFY(m_demo.setHostedRows("appconfig", rows));
        const Outcome out = runCall(
            [](JXCompletion d, JXErrorBlock f) { api().getParseRequestOnComplete(d, f); });
        // Finding no row for this build still completes, with null as the answer, so the caller
        // can tell it from a failed read.
        QCOMPARE(out.completions, 1);
        QCOMPARE(out.answer.isNull(), objectId.isNull());
        QCOMPARE(out.answer.toObject().value("objectId").toString(), objectId);
    }
};

// As the Q_OBJECT class lives in this .cpp file, the generated moc code is included after it;
// without that the program would not link.
QTEST_MAIN(TestApiCalls)
#include "tst_api_calls.moc"
