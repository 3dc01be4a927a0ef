/*
 * Fetches the ranked film lists of the /content/top_ paths. Each public getter chooses only the
 * path and has withTokenLangBuild make the link from it; requestTopChartWithLink then builds the
 * parameters and makes the request through requestCached. A new list therefore needs just another
 * getter of the same shape, while a change to the parameters or to the caching reaches all of them
 * at once.
 */
#include "core/api/JXAPIEngineer.h"

// The link is used exactly as it comes, so the caller must already have passed its path through
// withTokenLangBuild.
void JXAPIEngineer::requestTopChartWithLink(const QString &link, const QString &genreId,
                                            const QString &type, qint64 start, qint64 limit,
                                            JXCompletion complete, JXErrorBlock error)
{
    // The window goes into every request: start 20 with limit 10 is sent as those two numbers,
    // with no range check here.
    JXParams params { { QStringLiteral("start"), start }, { QStringLiteral("limit"), limit } };
    putIfGiven(params, "genre_id", genreId);
    putIfGiven(params, "type", type);
    // The lists are written to the cache but never read back from it.
    requestCached(link, params, false, std::move(complete), std::move(error));
}

void JXAPIEngineer::getTopNewestWithGenreId(const QString &genreId, const QString &type,
                                            qint64 start, qint64 limit, JXCompletion complete,
                                            JXErrorBlock error)
{
    requestTopChartWithLink(withTokenLangBuild("/content/top_newest"), genreId, type, start, limit,
                            std::move(complete), std::move(error));
}

void JXAPIEngineer::getTopDownWithGenreId(const QString &genreId, const QString &type, qint64 start,
                                          qint64 limit, JXCompletion complete, JXErrorBlock error)
{
    requestTopChartWithLink(withTokenLangBuild("/content/top_download"), genreId, type, start,
                            limit, std::move(complete), std::move(error));
}

void JXAPIEngineer::getTopVoteWithGenreId(const QString &genreId, const QString &type, qint64 start,
                                          qint64 limit, JXCompletion complete, JXErrorBlock error)
{
    requestTopChartWithLink(withTokenLangBuild("/content/top_vote"), genreId, type, start, limit,
                            std::move(complete), std::move(error));
}

void JXAPIEngineer::getTopIMDbWithGenreId(const QString &genreId, const QString &type, qint64 start,
                                          qint64 limit, JXCompletion complete, JXErrorBlock error)
{
    requestTopChartWithLink(withTokenLangBuild("/content/top_imdb"), genreId, type, start, limit,
                            std::move(complete), std::move(error));
}
