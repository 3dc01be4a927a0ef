/*
 * Asks the service for update notices and start-up data, and reads the hosted classes SETTING and
 * appconfig. Service calls go through requestWithLink and hosted ones through
 * requestParseWithLink, whose results are read as an array of rows of which only the first is
 * used. getParseSetting keeps its row in the shared JXUserObject and may then offer an update,
 * while getParseRequestOnComplete hands its row to the caller.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/account/JXUserObject.h"
#include "core/base/AlertPresenter.h"
#include "core/base/AppConfig.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/Navigator.h"
#include "core/model/JsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
// "%@" of an entry, except that a missing or null one stays unset so the About
// page can fall back to the next link.
QString linkText(const QJsonObject &record, QLatin1String key)
{
    // A missing key reads as an undefined value and, like null, a boolean, an array or an object,
    // falls through to the unset string at the end.
    const QJsonValue value = record.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return JsonValue::numberText(value.toDouble());
    return {};
}

QString hostedClassPath(const QString &className)
{
    return AppConfig::hostedOrigin() + QStringLiteral("/1/classes/") + className;
}
} // namespace

void JXAPIEngineer::checkAppVersionWithCompleteBlock(const JXCompletion &complete,
                                                     JXErrorBlock error)
{
    requestWithLink(
        withTokenLangBuild("/content/getnotifyupdate"), QStringLiteral("POST"), {},
        [complete](const QJsonValue &answer) {
            const qint64 code
                = wholeNumberOf(answer.toObject().value(QLatin1String("code")).toVariant());
            // Codes 0 and 3 pass the whole answer on. Any other code, such as 1, still runs
            // complete but with JSON null, not error, so the callback must test for null.
            if (complete)
                complete(code == 0 || code == 3 ? answer : QJsonValue(QJsonValue::Null));
        },
        std::move(error));
}

void JXAPIEngineer::clientInitOnComplete(JXCompletion complete, JXErrorBlock error)
{
    requestWithLink(withTokenLangBuild("/client/init"), QStringLiteral("POST"), {},
                    std::move(complete), std::move(error));
}

// Takes no callbacks: a failed request is ignored, and the settings stored earlier stay as they
// were.
void JXAPIEngineer::getParseSetting()
{
    requestParseWithLink(
        hostedClassPath(QStringLiteral("SETTING")),
        [](const QJsonValue &results) {
            // toArray gives an empty array for anything that is not one, so the test below also
            // covers a malformed answer.
            const QJsonArray rows = results.toArray();
            if (rows.isEmpty() || !rows.first().isObject())
                return;
            const QJsonObject record = rows.first().toObject();
            JXUserObject &user = JXUserObject::sharedInstance();
            // The row and its links are stored before the update test, which returns early for
            // most rows and would otherwise lose them.
            user.setParseSetting(record);
            user.setAboutLink(linkText(record, QLatin1String("about_url")));
            user.setApp_url_on_parse(linkText(record, QLatin1String("app_url")));

            // Both conditions must hold: force_update true with a version_key of
            // "version_1_1_build_1" shows no alert.
            if (!JsonValue::readsTrue(record.value(QLatin1String("force_update")))
                || record.value(QLatin1String("version_key")).toString()
                    != QLatin1String("version_1_0_build_1"))
                return;
            // Built now and captured by value, since the record is gone by the time the alert is
            // answered.
            const QUrl link(linkText(record, QLatin1String("link_force_update")));
            AlertPresenter::show(
                JXLocalizedString(QStringLiteral("Update new version")),
                JXLocalizedString(QStringLiteral("New app version is available on the Appstore")),
                { JXLocalizedString(QStringLiteral("Cancel")) }, [link](int) {
                    // Only web addresses: the settings row must not launch other handlers.
                    const QString scheme = link.scheme().toLower();
                    // A missing link_force_update gives an empty QUrl, which is not valid, so it
                    // ends in the warning.
                    if (link.isValid()
                        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
                        Navigator::current().openBrowser(link);
                    else
                        qCWarning(lcApi) << "forced-update link is not a web address; not opened";
                });
        },
        [](const ApiError &) {});
}

void JXAPIEngineer::getParseRequestOnComplete(const JXCompletion &complete, JXErrorBlock error)
{
    // The filter is compact JSON, percent-encoded so that its braces, quotes and colon survive in
    // the query: {"buildIndex": becomes %7B%22buildIndex%22%3A.
    const QJsonObject where { { QStringLiteral("buildIndex"), VOD_BUILD_INDEX } };
    const QString link = hostedClassPath(QStringLiteral("appconfig")) + QStringLiteral("?where=")
        + QString::fromLatin1(QUrl::toPercentEncoding(
            QString::fromUtf8(QJsonDocument(where).toJson(QJsonDocument::Compact))));
    requestParseWithLink(
        link,
        [complete](const QJsonValue &results) {
            // No rows, or an answer that is not an array, gives complete a JSON null rather than
            // an error.
            const QJsonArray rows = results.toArray();
            if (complete)
                complete(rows.isEmpty() ? QJsonValue(QJsonValue::Null) : rows.first());
        },
        std::move(error));
}
