/*
 * Asks the service for a film's download or viewing link, and files an error report when that
 * request fails. The link type is checked first, so an unknown type is refused without a request
 * or a report. The version without a server goes through the one with it.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/api/ApiCallbacks.h"

#include <utility>

void JXAPIEngineer::getFilmFromFilmIdWithServer(const QString &filmId, const QString &episodeId,
                                                const QString &server, int type,
                                                JXCompletion complete, JXErrorBlock error)
{
    if (type != LinkDownload && type != LinkView) {
        ApiCallbacks::later(this, error)(ApiError {
            ApiError::Kind::Refused, 0, QStringLiteral("Unknown link type: %1").arg(type) });
        return;
    }
    // The check above leaves just two values, so whatever is not LinkDownload here is LinkView.
    JXParams params { { QStringLiteral("type"),
                        type == LinkDownload ? QStringLiteral("download")
                                             : QStringLiteral("view") } };
    putIfGiven(params, "movie_id", filmId);
    putIfGiven(params, "episode_id", episodeId);
    putIfGiven(params, "server", server);
    // The ids are copied into the failure handler because it runs after this method has returned.
    // The caller's error block may be empty, so it is tested before the call; it runs first, and
    // the report follows either way.
    requestWithLink(withTokenLangBuild("/content/download"), QStringLiteral("POST"), params,
                    std::move(complete),
                    [this, error = std::move(error), filmId, episodeId](const ApiError &failure) {
                        if (error)
                            error(failure);
                        reportFilmError(filmId, episodeId,
                                        QStringLiteral("Không lấy đươc chi tiết phim"),
                                        QString(QLatin1String("")));
                    });
}

void JXAPIEngineer::getFilmFromFilmId(const QString &filmId, const QString &episodeId, int type,
                                      JXCompletion complete, JXErrorBlock error)
{
    // A null server makes putIfGiven leave the "server" entry out of the request.
    getFilmFromFilmIdWithServer(filmId, episodeId, QString(), type, std::move(complete),
                                std::move(error));
}
