// The demo service's answers as the client's calls receive them: user checks,
// list state per user, comment threads, link answers and catalogue shapes.
#include "CallRecorder.h"

#include "support/DemoService.h"

#include "core/account/CommentCoolDown.h"
#include "core/account/JXUserObject.h"
#include "core/device/DeviceHelper.h"
#include "support/TestTime.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

namespace {

// Shorthand for the one shared client. The client and the login in JXUserObject outlive a single
// test, which is why init() puts the login back before the next one.
JXAPIEngineer &api()
{
    return JXAPIEngineer::sharedInstance();
}

// Uses runCall's own defaults for the wait and the number of outcomes. The Outcome it returns
// gives the whole answer, its code() and its data(), so a test can check a refusal as easily as a
// result.
Outcome run(const ApiCall &call)
{
    return runCall(call);
}

} // namespace

// Most tests write through one call and read the effect back through another, so they check the
// service's state as well as the direct answer. The demo service, the login and the comment
// cool-down are shared between tests; init() sets them up again before every test function and
// data row.
class TestApiAnswers : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;
    // Kept apart from the client's own network access: it fetches the addresses found in answers
    // with a plain GET to which the client adds nothing.
    QNetworkAccessManager m_http;

    // The service takes the user from the token, so token and id have to belong together:
    // "tok-demo-101" goes with "101". A different user_id in a call is then what triggers the
    // mismatch refusal.
    void logInAs(const QString &token, const QString &id)
    {
        JXUserObject::sharedInstance().setUserIsLoginWithDict(
            QJsonObject { { "access_token", token }, { "userId", id }, { "username", "demo" } });
    }

    // Returns the body and writes the HTTP status through the pointer, which must not be null.
    // When no response arrives within the wait, the status attribute is missing, toInt() gives 0,
    // and the caller's comparison with 200 fails.
    QByteArray fetch(const QString &url, int *status)
    {
        QNetworkReply *reply = m_http.get(QNetworkRequest(QUrl(url)));
        (void)TestTime::waitFor([reply] { return reply->isFinished(); }, 5000);
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The body has to be read while the reply still exists; deleteLater() then leaves the
        // deletion to the event loop instead of destroying the reply here.
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    // Asks as user 101, so that user must be logged in or the service refuses the call. A flag
    // missing from the returned object reads as false through toBool().
    QJsonObject detail(const QString &filmId)
    {
        return run([filmId](auto d, auto f) { api().getFilmDetailWithFilmId(filmId, "101", d, f); })
            .data()
            .toObject();
    }

private Q_SLOTS:
    // The service is started before the client reloads its settings, so the client works with the
    // settings in force while the service is running.
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        api().reloadSettings();
    }

    // QTest runs this before each data row too. A row may log the user out, and posting a comment
    // starts a cool-down of 30 s that would stop the next post, so both are undone here along with
    // the service's data.
    void init()
    {
        QVERIFY(m_demo.reset());
        logInAs("tok-demo-101", "101");
        CommentCoolDown::sharedInstance().enableComment();
    }

    // User-specific calls take the user from the token and refuse another user_id.
    void userComesFromTheToken_data()
    {
        // Columns: the call, whether to log out before making it, and the exact message the
        // service must answer with.
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<QString>("message");
        const QString other = "The user does not match the login";
        // The ApiCall parameter turns each generic lambda into the column's declared type.
        // Streaming the lambda itself into the row would not match the column.
        const auto add
            = [](const char *name, ApiCall call, bool anonymous, const QString &message) {
                  QTest::newRow(name) << call << anonymous << message;
              };
        add(
            "favorites of another user",
            [](auto d, auto f) { api().getListFavoriteOfUser("102", 20, 0, d, f); }, false, other);
        add(
            "recents of another user",
            [](auto d, auto f) { api().getListRecentOfUser("102", 20, 0, d, f); }, false, other);
        add(
            "history of another user", [](auto d, auto f) { api().getHistoryUser("102", d, f); },
            false, other);
        add(
            "subscription of another user",
            [](auto d, auto f) { api().getUserPackage("102", d, f); }, false, other);
        add(
            "rating as another user",
            [](auto d, auto f) { api().postRateFilm("1001", "102", 4, d, f); }, false, other);
        add(
            "comment as another user",
            [](auto d, auto f) { api().postCommentFilm("1001", "102", "x", "hi", d, f); }, false,
            other);
        add(
            "favorite for another user",
            [](auto d, auto f) { api().postBookmarkWithUserId("102", "1001", {}, d, f); }, false,
            other);
        add(
            "detail for another user",
            [](auto d, auto f) { api().getFilmDetailWithFilmId("1001", "102", d, f); }, false,
            other);
        add(
            "favorites, logged out",
            [](auto d, auto f) { api().getListFavoriteOfUser("", 20, 0, d, f); }, true,
            "Please log in");
        add(
            "like, logged out", [](auto d, auto f) { api().postLikeComment("c1001-1", {}, d, f); },
            true, "Please log in");
    }

    // Both kinds of refusal carry code 3, so the message is what tells a foreign user id from a
    // missing login.
    void userComesFromTheToken()
    {
        QFETCH(ApiCall, call);
        QFETCH(bool, anonymous);
        QFETCH(QString, message);
        // Logging out has to come before the call, so that the request is made without a login;
        // init() logs in again for the next row.
        if (anonymous)
            JXUserObject::sharedInstance().logoutUser();
        const Outcome out = run(call);
        QCOMPARE(out.code(), 3);
        QCOMPARE(out.answer.toObject().value("message").toString(), message);
    }

    // The favorite request toggles; the list and the detail follow.
    void favoriteToggles()
    {
        const QVariantMap ext { { "id_episode", "1004" }, { "name_en", "Road" } };
        // One request serves both directions: its first run adds film 1004 and its second removes
        // it, so the steps between the two runs depend on their order.
        const auto toggle
            = [ext](auto d, auto f) { api().postBookmarkWithUserId("101", "1004", ext, d, f); };
        // The test needs a film that is not a favorite after a reset, otherwise the first toggle
        // would remove it instead of adding it.
        QVERIFY(!detail("1004").value("user_favourite").toBool());
        QCOMPARE(run(toggle).data().toObject().value("favourite").toBool(), true);
        QVERIFY(detail("1004").value("user_favourite").toBool());

        const QJsonArray list
            = run([](auto d, auto f) { api().getListFavoriteOfUser("101", 20, 0, d, f); })
                  .data()
                  .toArray();
        // The film just added comes first in the list, and each entry holds the film itself under
        // "data".
        const QJsonObject film = list.first().toObject().value("data").toObject();
        QCOMPARE(film.value("id").toInt(), 1004);
        // "12 Dec 2015": the year starts at the eighth character.
        const QString released = film.value("released").toString();
        // The two-digit day keeps the year at a fixed place. With "5 Dec 2015" the text from index
        // 7 would be "015" and the year check would fail.
        QVERIFY2(QRegularExpression("^\\d\\d [A-Z][a-z]{2} \\d{4}$").match(released).hasMatch(),
                 qPrintable(released));
        QCOMPARE(released.mid(7), QString::number(film.value("year").toInt()));

        QCOMPARE(run(toggle).data().toObject().value("favourite").toBool(), false);
        QVERIFY(!detail("1004").value("user_favourite").toBool());
        // Films 1003, 1010 and 1021 cover what the reset leaves in the favorites, as the list must
        // be empty once they are gone. Several ids travel as one comma-separated text.
        run([](auto d, auto f) { api().removeListFavorite("101", "1003,1010,1021", d, f); });
        QVERIFY(run([](auto d, auto f) { api().getListFavoriteOfUser("101", 20, 0, d, f); })
                    .data()
                    .toArray()
                    .isEmpty());
    }

    // Stores a watch position, reads it back alone and as part of the recents list, then deletes
    // it and expects the single read to fail.
    void recentRoundTrip()
    {
        // All values are text, so the object the service returns can be compared directly with
        // this map converted to JSON. Numbers here would make the comparison depend on their type.
        const QVariantMap ext { { "id_film", "1002" },
                                { "id_episode", "10020101" },
                                { "lastDuration", "321" },
                                { "timeSave", "1800000000" } };
        QCOMPARE(run([ext](auto d, auto f) {
                     // The action is given as a number: 0 stores the position, and 2 further down,
                     // without an ext, deletes it.
                     api().postRecentWithUserId("101", "1002", ext, 0, d, f);
                 }).code(),
                 0);
        const Outcome position
            = run([](auto d, auto f) { api().getRecentWithUserId("101", "1002", d, f); });
        QCOMPARE(position.data().toObject().value("ext").toObject(),
                 QJsonObject::fromVariantMap(ext));

        const QJsonObject first
            = run([](auto d, auto f) { api().getListRecentOfUser("101", 6, 0, d, f); })
                  .data()
                  .toArray()
                  .first()
                  .toObject();
        // The film saved last leads the recents, so the first entry must be 1002 even though other
        // films may be listed.
        QCOMPARE(first.value("ext").toObject().value("id_film").toString(), QStringLiteral("1002"));
        QVERIFY(first.value("data").toObject().value("cover").toObject().contains("320"));

        run([](auto d, auto f) {
            api().postRecentWithUserId("101", "1002", std::nullopt, 2, d, f);
        });
        // A deleted position is answered with a code other than 0, not with an empty success.
        QVERIFY(run([](auto d, auto f) { api().getRecentWithUserId("101", "1002", d, f); }).code()
                != 0);
    }

    // A comment, a reply to it and a like, as the comment list reads them.
    void commentThread()
    {
        // The accented text also checks that the comment passes through the request and the answer
        // unchanged.
        const Outcome posted = run([](auto d, auto f) {
            api().postCommentFilm("1002", "101", "Demo User", "Tuyệt vời", d, f);
        });
        // The id must be JSON text: the reply, like and detail calls below use id.toString(),
        // which would be empty for a number.
        const QJsonValue id = posted.data().toObject().value("id");
        QVERIFY(id.isString());

        const QJsonObject page
            = run([](auto d, auto f) { api().getListCommentWithFilm("1002", {}, {}, "10", d, f); })
                  .data()
                  .toObject();
        QVERIFY(page.value("top").isArray());
        // New comments lead the "new" list, so its first entry must be the one just posted. It is
        // kept as the starting point for the like and reply counts below.
        const QJsonObject newest = page.value("new").toArray().first().toObject();
        QCOMPARE(newest.value("id"), id);
        QCOMPARE(newest.value("comment").toString(), QStringLiteral("Tuyệt vời"));
        QCOMPARE(newest.value("username").toString(), QStringLiteral("Demo User"));
        QCOMPARE(newest.value("total_reply").toInt(), 0);
        QVERIFY(page.value("total").toInt() >= 1);

        // A reply shares the cool-down with comments. Without this the reply would be stopped in
        // the client right after the first post, and the reply list below would stay empty.
        CommentCoolDown::sharedInstance().enableComment();
        run([id](auto d, auto f) {
            api().postReplyCommentWithOwnerID(id.toString(), "1002", "Đúng vậy", d, f);
        });
        const QJsonArray replies = run([id](auto d, auto f) {
                                       api().getDetailCommentWithCommentID(id.toString(), d, f);
                                   })
                                       .data()
                                       .toArray();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().toObject().value("comment").toString(),
                 QStringLiteral("Đúng vậy"));

        const auto like
            = [id](auto d, auto f) { api().postLikeComment(id.toString(), "101", d, f); };
        // Liking twice as the same user counts once: from 0 likes, the first call answers 1 and
        // the second answers 1 again.
        QCOMPARE(run(like).data().toObject().value("likes").toInt(),
                 newest.value("likes").toInt() + 1);
        QCOMPARE(run(like).data().toObject().value("likes").toInt(),
                 newest.value("likes").toInt() + 1);
        const QJsonObject after
            = run([](auto d, auto f) { api().getListCommentWithFilm("1002", {}, {}, "10", d, f); })
                  .data()
                  .toObject()
                  .value("new")
                  .toArray()
                  .first()
                  .toObject();
        // The list reports the like as the text "1", not as a boolean, and the reply raises
        // total_reply from 0 to 1.
        QCOMPARE(after.value("is_like").toString(), QStringLiteral("1"));
        QCOMPARE(after.value("total_reply").toInt(), 1);

        // An unknown comment id is refused with code 3 rather than answered with an empty reply
        // list.
        QCOMPARE(
            run([](auto d, auto f) { api().getDetailCommentWithCommentID("c0-0", d, f); }).code(),
            3);
    }

    // The link answer sits under "data"; its kind decides how the player reads it.
    void linkAnswers_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("episode");
        // In these rows 1 asks for a link to view and 0 for one to download.
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("type"); // "-" for no "type" entry
        QTest::addColumn<QString>("file");
        QTest::newRow("single film") << "1001"
                                     << "10010101" << 1 << "-"
                                     << "/media/sample.mp4";
        QTest::newRow("series episode 1") << "1006"
                                          << "10060101" << 1 << "mp4"
                                          << "/media/sample.mp4";
        QTest::newRow("series episode 2, view") << "1006"
                                                << "10060102" << 1 << "hls"
                                                << "/media/hls/index.m3u8";
        // The same episode as the row before: asked for viewing it is an HLS playlist, asked for
        // downloading it is a plain MP4 file.
        QTest::newRow("series episode 2, download") << "1006"
                                                    << "10060102" << 0 << "mp4"
                                                    << "/media/sample.mp4";
        QTest::newRow("series episode 3") << "1006"
                                          << "10060103" << 1 << "drive.google"
                                          << "/cloud/video";
        QTest::newRow("single film on HLS") << "1003"
                                            << "10030101" << 1 << "hls"
                                            << "/media/hls/index.m3u8";
        // Asking for a download does not change the kind here: a film on the cloud host still
        // answers with "drive.google".
        QTest::newRow("single film on the cloud host") << "1004"
                                                       << "10040101" << 0 << "drive.google"
                                                       << "/cloud/video";
    }

    void linkAnswers()
    {
        QFETCH(QString, film);
        QFETCH(QString, episode);
        QFETCH(int, purpose);
        QFETCH(QString, type);
        QFETCH(QString, file);
        const QJsonObject data
            = run([=](auto d, auto f) { api().getFilmFromFilmId(film, episode, purpose, d, f); })
                  .data()
                  .toObject();
        // The "-" stands for a missing entry, which toString() alone could not tell from an empty
        // one.
        QCOMPARE(data.contains("type") ? data.value("type").toString() : QStringLiteral("-"), type);
        const QString url
            = data.value("download").toArray().first().toObject().value("url").toString();
        // Just the path is compared, so the row does not depend on the host and port the demo
        // service runs on.
        QCOMPARE(QUrl(url).path(), file);
        QCOMPARE(data.value("servers").toArray().size(), 2);

        int status = 0;
        const QByteArray body = fetch(url, &status);
        QCOMPARE(status, 200);
        // For this kind the address leads to a page, not to a video; the stream addresses have to
        // be extracted from its text first.
        if (type == "drive.google") {
            QVERIFY(!data.value("token").toString().isEmpty());
            const QMap<QString, QString> streams
                = DeviceHelper::getListLinkFromHTMLContent(QString::fromUtf8(body));
            // QMap sorts its keys as text, so "137" comes before "18" and "22".
            QCOMPARE(streams.keys(), (QStringList { "137", "18", "22" }));
            QVERIFY(streams.value("18").contains("\\u0026"));
            fetch(QString(streams.value("18")).replace("\\u0026", "&"), &status);
            QCOMPARE(status, 200);
        }
        // A missing subtitle list becomes an empty array, so a film without subtitles makes no
        // request here.
        for (const char *key : { "vietnamese_subtitle", "english_subtitle" }) {
            for (const QJsonValue &subtitle : data.value(key).toArray()) {
                fetch(subtitle.toObject().value("url").toString(), &status);
                QCOMPARE(status, 200);
            }
        }
    }

    void catalogueShapes()
    {
        const Outcome search = run(
            [](auto d, auto f) { api().searchFilmWithKeyword("river", {}, {}, 0, 15, d, f); });
        // Search results sit under "items" at the top of the answer, unlike the other lists here,
        // which are read from data().
        const QJsonArray items = search.answer.toObject().value("items").toArray();
        // Checked first because the loop below would pass without testing anything on an empty
        // list. The loop also shows that the lower-case keyword finds names written with "River".
        QVERIFY(!items.isEmpty());
        for (const QJsonValue &item : items)
            QVERIFY(item.toObject().value("name").toString().contains("River"));

        const QJsonObject unit
            = run([](auto d, auto f) { api().getDetailCategoryWithCategoryId("1", 0, 10, d, f); })
                  .data()
                  .toObject();
        // The two types nest differently: a "unit" holds its 10 films directly in "contents",
        // while a "list" holds groups that each have their own "contents". The limit of 10 counts
        // films inside the first group there.
        QCOMPARE(unit.value("type").toString(), QStringLiteral("unit"));
        QCOMPARE(unit.value("contents").toArray().size(), 10);
        const QJsonObject list
            = run([](auto d, auto f) { api().getDetailCategoryWithCategoryId("3", 0, 10, d, f); })
                  .data()
                  .toObject();
        QCOMPARE(list.value("type").toString(), QStringLiteral("list"));
        QCOMPARE(
            list.value("contents").toArray().first().toObject().value("contents").toArray().size(),
            10);
        // A start beyond the end, here 500, gives an empty "contents", which lets a pager
        // recognise the end.
        const QJsonObject past
            = run([](auto d, auto f) { api().getDetailCategoryWithCategoryId("3", 500, 10, d, f); })
                  .data()
                  .toObject();
        QVERIFY(past.value("contents").toArray().isEmpty());

        QCOMPARE(run([](auto d, auto f) { api().getListCategoryFilmWithCompleteBlock(d, f); })
                     .data()
                     .toArray()
                     .size(),
                 12);
        const QJsonArray series
            = run([](auto d, auto f) { api().getTopIMDbWithGenreId({}, "series", 0, 5, d, f); })
                  .data()
                  .toArray();
        // The size is checked as well, so a filter that dropped every film could not pass the loop
        // below.
        QCOMPARE(series.size(), 5);
        for (const QJsonValue &film : series)
            QCOMPARE(film.toObject().value("type").toString(), QStringLiteral("series"));
    }

    void packagesAndSubscription()
    {
        const QJsonObject package = run([](auto d, auto f) { api().getListPackage("101", d, f); })
                                        .data()
                                        .toArray()
                                        .first()
                                        .toObject();
        // The package id is nested two levels deep, as "$id" inside "_id".
        QVERIFY(!package.value("_id").toObject().value("$id").toString().isEmpty());
        QCOMPARE(package.value("amount").toInt(), 50000);
        QCOMPARE(package.value("total_day").toInt(), 30);
        const QJsonObject mine
            = run([](auto d, auto f) { api().getUserPackage("101", d, f); }).data().toObject();
        // Read as doubles because toInt() gives 0 for a number outside the int range, which would
        // spoil the comparison.
        QVERIFY(mine.value("to_date").toDouble() > mine.value("from_date").toDouble());
        QCOMPARE(
            run([](auto d, auto f) { api().getHistoryUser("101", d, f); }).data().toArray().size(),
            1);
    }

    void notificationList()
    {
        // Fetches the list anew at each call, so every comparison below sees the service's current
        // state.
        const auto ids = [] {
            QStringList out;
            for (const QJsonValue &film :
                 run([](auto d, auto f) { api().getListRegistedNotifiFilmsWithStart(0, 20, d, f); })
                     .data()
                     .toArray())
                out << QString::number(film.toObject().value("id").toInt());
            return out;
        };
        // After a reset two films are registered, the newest first. Registering 1010 puts it in
        // front, and removing 1006 and 1010 together leaves 1007 alone.
        QCOMPARE(ids(), (QStringList { "1007", "1006" }));
        run([](auto d, auto f) { api().registerPushWithFilmID("1010", d, f); });
        QCOMPARE(ids(), (QStringList { "1010", "1007", "1006" }));
        QVERIFY(detail("1010").value("notification").toBool());
        run([](auto d, auto f) { api().removeListFilmsRegisterNotification("1006,1010", d, f); });
        QCOMPARE(ids(), QStringList { "1007" });
    }
};

// The Q_OBJECT class is defined in this .cpp file, so the moc output has to be included after it
// for the test slots to be found.
QTEST_MAIN(TestApiAnswers)
#include "tst_api_answers.moc"
