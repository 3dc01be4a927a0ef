/*
 * Gives each kind of grid page its service call and its analytics names. A request takes a start
 * and a limit, and the success and error callbacks both hand a PageAnswer to done, whose kind says
 * whether to merge films, keep the list or treat the load as failed. The chart and newest pages
 * leave the reading of the answer to readListAnswer(). Search and collections read their own
 * answer formats and judge from the number of films whether another page can follow.
 */
#include "gui/browse/JXTopChartPages.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/overlays/JXAlertView.h"

#include <QJsonObject>

namespace {

// Names the page's screen and reports the view to both trackers. The second tracker has its own
// parameter because the names can differ: the search page sends "Search-View" to the first and
// "Search" to the second.
void track(JXNewTopChartView *page, const QString &name, const QString &label,
           const QString &facebook)
{
    page->setScreenName(name);
    page->seams().tracker.trackEventWithView(name, QStringLiteral("View"), label);
    page->seams().facebook.trackEventShowInforWithView(facebook);
}

// Builds the error callback shared by the requests here. It holds its own copy of done, so it does
// not depend on the caller's reference still being valid when the error arrives. The answer's
// films stay empty and its more flag stays false.
JXErrorBlock failedTo(const JXNewTopChartView::PageDone &done)
{
    return [done](const ApiError &error) {
        JXNewTopChartView::PageAnswer failed;
        failed.kind = JXNewTopChartView::PageAnswer::Kind::Failed;
        failed.message = error.message;
        done(failed);
    };
}

} // namespace

void JXDownTopChartView::GAITracker()
{
    track(this, QStringLiteral("TopChart-Down"), QStringLiteral("Film item"),
          QStringLiteral("TopChart-Down"));
}

void JXDownTopChartView::callAPIgetDataFrom(int start, int limit, const QString &genreId,
                                            const PageDone &done)
{
    // The false passed to readListAnswer() means that a code 3 refusal is not turned into the
    // empty state; the newest lists pass true.
    m_seams.api.getTopDownWithGenreId(
        genreId, QString(), start, limit,
        [done](const QJsonValue &answer) { done(readListAnswer(answer, false)); }, failedTo(done));
}

void JXIMDbTopChartView::GAITracker()
{
    track(this, QStringLiteral("TopChart-IMDb"), QStringLiteral("Film item"),
          QStringLiteral("TopChart-IMDb"));
}

void JXIMDbTopChartView::callAPIgetDataFrom(int start, int limit, const QString &genreId,
                                            const PageDone &done)
{
    m_seams.api.getTopIMDbWithGenreId(
        genreId, QString(), start, limit,
        [done](const QJsonValue &answer) { done(readListAnswer(answer, false)); }, failedTo(done));
}

void JXNewestPage::callAPIgetDataFrom(int start, int limit, const QString &genreId,
                                      const PageDone &done)
{
    // One request serves the three newest pages, told apart only by the virtual filmType(). Here a
    // code 3 refusal counts as an empty list, so the page can show its empty state.
    m_seams.api.getTopNewestWithGenreId(
        genreId, filmType(), start, limit,
        [done](const QJsonValue &answer) { done(readListAnswer(answer, true)); }, failedTo(done));
}

void JXMovieMovieView::GAITracker()
{
    track(this, QStringLiteral("TV Series-Movies-View"), QStringLiteral("Film item"),
          QStringLiteral("TV Series-Movies-View"));
}

void JXMovieMyTVView::GAITracker()
{
    track(this, QStringLiteral("TV Series-Movies-View"), QStringLiteral("Film item"),
          QStringLiteral("Movies-Movies-View"));
}

void JXTVMovieShowView::GAITracker()
{
    track(this, QStringLiteral("TV Show-Movies-View"), QStringLiteral("Film item"),
          QStringLiteral("Movies-TVShow-View"));
}

void JXSearchResultView::GAITracker()
{
    track(this, QStringLiteral("Search-View"), QStringLiteral("Film item"),
          QStringLiteral("Search"));
}

void JXSearchResultView::callAPIgetDataFrom(int start, int limit, const QString &genreId,
                                            const PageDone &done)
{
    // Without a network the request is not sent. done is still called, so the load gets its
    // answer, but it runs before this method returns: the caller must have its loading state set
    // up beforehand. The message stays empty, as the alert carries the text.
    if (!DeviceHelper::detectInternet()) {
        JXAlertView::showAlertViewWithTitle(
            JXLocalizedString(QStringLiteral("Error")),
            JXLocalizedString(QStringLiteral("No internet access. Please check your network")),
            JXLocalizedString(QStringLiteral("Dismiss")), {}, {}, {});
        JXNewTopChartView::PageAnswer failed;
        failed.kind = PageAnswer::Kind::Failed;
        done(failed);
        return;
    }
    // The keyword is read when the request is made, so loading more uses whatever keyword is set
    // at that moment. The answer callback captures done and limit but not the page, and so does
    // not itself touch a page that may be gone.
    m_seams.api.searchFilmWithKeyword(
        m_keyword, genreId, QString(), start, limit,
        [done, limit](const QJsonValue &answer) {
            PageAnswer result;
            const ApiAnswer reply(answer);
            if (!reply.isAccepted()) {
                // The results shown stay; a new search has cleared them already.
                result.kind = PageAnswer::Kind::Unchanged;
                result.message = reply.message();
                result.more = false;
            } else {
                // The films are taken from "items" in the raw answer, not from data() as for
                // collections.
                const QJsonValue items = reply.raw().toObject().value(QLatin1String("items"));
                result.kind = PageAnswer::Kind::Films;
                result.films = items.toArray();
                // A full page means more may follow. With a limit of 15, 15 films give true and 14
                // give false. If exactly 30 films match, the second page is full too, and a third
                // request comes back empty and ends the paging.
                result.more = items.isArray() && result.films.size() == limit;
            }
            done(result);
        },
        failedTo(done));
}

void JXCategoryDetailView::GAITracker()
{
    // The label is the collection's name, where the other pages send "Film item".
    track(this, QStringLiteral("Category-View"), m_categoryName, QStringLiteral("Category-View"));
}

// Reads two shapes of collection: in a "unit" the contents are the films themselves, in a "list"
// they are sub-collections with contents of their own. Another type, or missing fields, gives a
// Films answer without films rather than a failure. A refusal keeps the list and carries the
// service's message.
JXNewTopChartView::PageAnswer JXCategoryDetailView::readCategoryAnswer(const QJsonValue &answer,
                                                                       int limit)
{
    PageAnswer result;
    result.kind = PageAnswer::Kind::Films;
    const ApiAnswer reply(answer);
    if (!reply.isAccepted()) {
        result.kind = PageAnswer::Kind::Unchanged;
        result.message = reply.message();
        return result;
    }
    const QJsonObject data = reply.data().toObject();
    // Taken before the type is looked at, so a collection without films still names itself.
    result.title = data.value(QLatin1String("name")).toString();
    const QString type = data.value(QLatin1String("type")).toString();
    const QJsonArray contents = data.value(QLatin1String("contents")).toArray();
    if (type == QLatin1String("unit")) {
        result.films = contents;
    } else if (type == QLatin1String("list") && !contents.isEmpty()) {
        // Only the first sub-collection's films are shown.
        result.films = contents.first().toObject().value(QLatin1String("contents")).toArray();
    }
    // A longer answer than asked for also counts as full: with a limit of 15, both 15 and 40 films
    // give true, 14 gives false.
    result.more = result.films.size() >= limit;
    return result;
}

// The genre is ignored, since a collection is addressed by its id alone. This replaces the search
// request entirely, including its network check and alert, so being offline shows here only
// through the error callback.
void JXCategoryDetailView::callAPIgetDataFrom(int start, int limit, const QString &,
                                              const PageDone &done)
{
    m_seams.api.getDetailCategoryWithCategoryId(
        m_categoryId, start, limit,
        [done, limit](const QJsonValue &answer) { done(readCategoryAnswer(answer, limit)); },
        failedTo(done));
}
