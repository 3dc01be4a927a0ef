/*
 * Forwards launch-time calls to the tracker, crash reporter and social helper, and sends
 * configuration requests through JXAPIEngineer. Both requests to the hosted origin are skipped
 * when that origin is empty. getAppConfig hands its row to a callback, while getParseSetting keeps
 * its row in a process-wide object that parseSetting copies out. parseSetting therefore returns an
 * empty object until a request has brought a row.
 */
#include "ApplicationLayers.h"

#include "CrashReporter.h"
#include "GaiTrackManager.h"
#include "JXFacebookHelper.h"
#include "Logging.h"
#include "api/JXAPIEngineer.h"
#include "services/AppConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace {

// The placeholders are still in the link when it goes to requestWithLink; nothing here fills them.
const QString kQueryTemplate
    = QStringLiteral("?access_token={access_token}&lang={lang}&build={build_index}");

QJsonObject &storedSetting()
{
    static QJsonObject setting;
    return setting;
}

// A whole number read from a number or a text; absent reads as 0.
bool codeIsOneOf(const QJsonValue &code, std::initializer_list<int> accepted)
{
    // An absent code skips every branch and stays 0, so it matches any list that holds 0.
    int value = 0;
    if (code.isDouble()) {
        const double number = code.toDouble();
        // The cast drops the fraction, so 3.0 equals its cast and passes, while 3.5 is compared
        // with 3 and refused.
        if (number != double(qint64(number)))
            return false;
        value = int(number);
    } else if (code.isString()) {
        bool ok = false;
        // Surrounding blanks are allowed, so " 3 " reads as 3; "3.0" and an empty text fail to
        // convert and are refused.
        value = code.toString().trimmed().toInt(&ok);
        if (!ok)
            return false;
    } else if (!code.isUndefined()) {
        // JSON null lands here too: unlike an absent code it is refused, as are booleans, arrays
        // and objects.
        return false;
    }
    return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

} // namespace

void ApplicationLayers::initializeTheTracker()
{
    GaiTrackManager::sharedTracker().initializeTheTracker();
}

void ApplicationLayers::initCrashReporter(const QString &userName, const QString &userId)
{
    CrashReporter &reporter = CrashReporter::sharedInstance();
    reporter.setUser(userName, userId);
    reporter.start();
}

void ApplicationLayers::getAppConfig(std::function<void(const QJsonObject &row)> complete)
{
    const QString origin = AppConfig::hostedOrigin();
    if (origin.isEmpty()) {
        // An empty object also stands for a failed request, an answer without rows and a first row
        // that is no object; complete cannot tell these apart.
        complete({});
        return;
    }
    // The filter is JSON inside a query value, so its braces, quotes and colon must be escaped:
    // for build index 7, {"buildIndex":7} becomes %7B%22buildIndex%22%3A7%7D.
    const QByteArray where
        = QJsonDocument(QJsonObject { { QStringLiteral("buildIndex"), VOD_BUILD_INDEX } })
              .toJson(QJsonDocument::Compact);
    const QString link = origin + QStringLiteral("/1/classes/appconfig?where=")
        + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(where)));
    JXAPIEngineer::sharedInstance().requestParseWithLink(
        link,
        [complete](const QJsonValue &results) {
            const QJsonArray rows = results.toArray();
            complete(rows.isEmpty() ? QJsonObject() : rows.first().toObject());
        },
        [complete](const ApiError &) { complete({}); });
}

void ApplicationLayers::getParseSetting()
{
    const QString origin = AppConfig::hostedOrigin();
    if (origin.isEmpty())
        return;
    JXAPIEngineer::sharedInstance().requestParseWithLink(
        origin + QStringLiteral("/1/classes/SETTING"),
        [](const QJsonValue &results) {
            const QJsonArray rows = results.toArray();
            // An answer without a usable row, like a failed request, leaves the setting stored
            // earlier in place.
            if (!rows.isEmpty() && rows.first().isObject())
                storedSetting() = rows.first().toObject();
        },
        [](const ApiError &) {});
}

QJsonObject ApplicationLayers::parseSetting()
{
    return storedSetting();
}

void ApplicationLayers::checkAppVersion(JXCompletion complete, JXErrorBlock error)
{
    JXAPIEngineer::sharedInstance().requestWithLink(
        QStringLiteral("/content/getnotifyupdate") + kQueryTemplate, QStringLiteral("POST"), {},
        [complete](const QJsonValue &answer) {
            // Codes 0 and 3, or no code, pass the whole answer on. Any other code reaches complete
            // as JSON null, not the error block.
            const bool accepted
                = codeIsOneOf(answer.toObject().value(QLatin1String("code")), { 0, 3 });
            complete(accepted ? answer : QJsonValue(QJsonValue::Null));
        },
        error);
}

void ApplicationLayers::clientInit(JXCompletion complete, JXErrorBlock error)
{
    JXAPIEngineer::sharedInstance().requestWithLink(QStringLiteral("/client/init") + kQueryTemplate,
                                                    QStringLiteral("POST"), {}, complete, error);
}

void ApplicationLayers::socialDidFinishLaunching(const QVariantMap &options)
{
    Q_UNUSED(options)
    JXFacebookHelper::sharedInstance().applicationDidFinishLaunching();
}

void ApplicationLayers::socialActivateApp()
{
    JXFacebookHelper::sharedInstance().activateApp();
}
