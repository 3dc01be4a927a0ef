/*
 * Fetches the episodes of one film, a slice at a time when asked.
 */
#include "core/api/JXAPIEngineer.h"

void JXAPIEngineer::getAllEpisode(const QString &filmId, int start, int limit,
                                  JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "movie_id", filmId);
    // Zero means "not given" for both numbers: start 0 with limit 20 sends only the limit.
    if (start != 0)
        params.insert(QStringLiteral("start"), start);
    if (limit != 0)
        params.insert(QStringLiteral("limit"), limit);
    requestWithLink(withTokenLangBuild("/content/episodes"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}
