/*
 * Sends playback and link problems to the service as one formatted text. The text joins the app
 * version, the user's name, the description and the link, and is posted with the film and episode
 * ids. Nothing is told to the caller about the outcome.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/account/JXUserObject.h"

namespace {
// A missing value reads "(null)", as the service's report parser expects.
QString orNull(const QString &text)
{
    // Only null is replaced; an empty but non-null text stays empty.
    return text.isNull() ? QStringLiteral("(null)") : text;
}
} // namespace

QString JXAPIEngineer::reportDescription(const QString &description, const QString &link)
{
    const QString pad(27, QLatin1Char(' '));
    // All four values go into one arg call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%2" that happened to stand in a user name.
    return pad + QStringLiteral("Tên ứng dụng: Tevra") + pad + QStringLiteral("<br>") + pad
        + QStringLiteral("iOS|||%1|||%2|||%3|||%4")
              .arg(QStringLiteral(VOD_SHORT_VERSION),
                   orNull(JXUserObject::sharedInstance().getUserName()), orNull(description),
                   orNull(link));
}

void JXAPIEngineer::reportFilmError(const QString &filmId, const QString &episodeId,
                                    const QString &description, const QString &link)
{
    JXParams params { { QStringLiteral("description"), reportDescription(description, link) } };
    putIfGiven(params, "fid", filmId);
    putIfGiven(params, "episodesId", episodeId);
    // Both callbacks do nothing, so a failed report is dropped and cannot set off another report.
    requestWithLink(
        QStringLiteral("/content/report_error"), QStringLiteral("POST"), params,
        [](const QJsonValue &) {}, [](const ApiError &) {});
}
