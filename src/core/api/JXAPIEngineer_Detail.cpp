/*
 * Fetches the detail of one film and a slice of one collection. Both methods build a parameter
 * map, leave out ids that are null, and post it with the token, language and build template.
 */
#include "core/api/JXAPIEngineer.h"

void JXAPIEngineer::getFilmDetailWithFilmId(const QString &filmId, const QString &userId,
                                            JXCompletion complete, JXErrorBlock error)
{
    JXParams params;
    putIfGiven(params, "movie_id", filmId);
    putIfGiven(params, "user_id", userId);
    requestWithLink(withTokenLangBuild("/content/detail"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getDetailCategoryWithCategoryId(const QString &categoryId, int start, int limit,
                                                    JXCompletion complete, JXErrorBlock error)
{
    // start and limit are sent even when they are zero, while a null categoryId is left out by
    // putIfGiven.
    JXParams params { { QStringLiteral("start"), start }, { QStringLiteral("limit"), limit } };
    putIfGiven(params, "collection_id", categoryId);
    requestWithLink(withTokenLangBuild("/content/collection"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}
