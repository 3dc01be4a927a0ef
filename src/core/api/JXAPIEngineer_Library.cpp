/*
 * Fetches a user's favourites and recently watched films, one slice at a time. The two methods
 * send the same three parameters and differ only in the path.
 */
#include "core/api/JXAPIEngineer.h"

void JXAPIEngineer::getListFavoriteOfUser(const QString &userId, int limit, int start,
                                          JXCompletion complete, JXErrorBlock error)
{
    // The user id is inserted directly rather than through putIfGiven, so the "user_id" key is
    // present even when the id is null.
    const JXParams params { { QStringLiteral("user_id"), userId },
                            { QStringLiteral("limit"), limit },
                            { QStringLiteral("start"), start } };
    requestWithLink(withTokenLangBuild("/content/favourite"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}

void JXAPIEngineer::getListRecentOfUser(const QString &userId, int limit, int start,
                                        JXCompletion complete, JXErrorBlock error)
{
    // Callers pass limit before start, the reverse of getDetailCategoryWithCategoryId. Both are
    // ints, so the compiler does not catch a swap.
    const JXParams params { { QStringLiteral("user_id"), userId },
                            { QStringLiteral("limit"), limit },
                            { QStringLiteral("start"), start } };
    requestWithLink(withTokenLangBuild("/content/recent"), QStringLiteral("POST"), params,
                    std::move(complete), std::move(error));
}
