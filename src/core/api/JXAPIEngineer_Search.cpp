/*
 * Posts a keyword search to /search with a start and limit window, handing both callbacks on to
 * requestWithLink.
 */
#include "core/api/JXAPIEngineer.h"

void JXAPIEngineer::searchFilmWithKeyword(const QString &keyword, const QString &genre,
                                          const QString &type, qint64 start, qint64 limit,
                                          JXCompletion complete, JXErrorBlock error)
{
    // The service searches by keyword only.
    Q_UNUSED(genre)
    Q_UNUSED(type)
    JXParams params { { QStringLiteral("start"), start }, { QStringLiteral("limit"), limit } };
    // Kept out of the initializer list above, so start and limit are sent whatever the keyword is.
    putIfGiven(params, "keyword", keyword);
    requestWithLink(withTokenLang("/search"), QStringLiteral("POST"), params, std::move(complete),
                    std::move(error));
}
