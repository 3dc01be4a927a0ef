// The rows of the response cache (AppCacheData).
#include "JXDatabaseHelper.h"

#include "StoreSql.h"
#include "base/Logging.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace StoreSql;

QByteArray JXDatabaseHelper::cacheKeyOfParams(const QVariantMap &params)
{
    QVariantMap cleaned = params;
    cleaned.remove(QStringLiteral("time"));
    cleaned.remove(QStringLiteral("hash"));
    // Object keys come out sorted, so the insertion order of the caller does not matter.
    return QJsonDocument(QJsonObject::fromVariantMap(cleaned)).toJson(QJsonDocument::Compact);
}

bool JXDatabaseHelper::verifyCacheContent(const QJsonValue &answer)
{
    // An error answer must not replace the last good one.
    const QJsonValue code = answer.toObject().value(QLatin1String("code"));
    if (code.isDouble())
        return code.toDouble() == 0;
    return code.isString() && code.toString().trimmed() == QLatin1String("0");
}

std::optional<QJsonValue>
JXDatabaseHelper::getApiJsonDataFromCacheWithURL(const QString &url, const QVariantMap &params,
                                                 const QString &method)
{
    QSqlQuery query = prepare(
        QStringLiteral("SELECT data FROM AppCacheData WHERE url = ? AND method = ? AND param = ?"));
    query.addBindValue(url);
    query.addBindValue(method);
    query.addBindValue(QString::fromUtf8(cacheKeyOfParams(params)));
    if (!exec(query) || !query.next())
        return std::nullopt;
    const QByteArray data = query.value(0).toByteArray();
    query.finish();
    QJsonParseError error;
    const QJsonDocument stored = QJsonDocument::fromJson(data, &error);
    if (stored.isNull()) {
        qCWarning(lcStore).noquote()
            << "ERROR: unreadable cached answer for" << url << error.errorString();
        return std::nullopt;
    }
    return stored.isObject() ? QJsonValue(stored.object()) : QJsonValue(stored.array());
}

bool JXDatabaseHelper::saveApiCacheWithObject(const QJsonValue &answer, const QVariantMap &params,
                                              const QString &url, const QString &method)
{
    if (!verifyCacheContent(answer))
        return false;
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO AppCacheData (url, method, param, data, date_modified) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (url, method, param) DO UPDATE SET data = excluded.data,"
        " date_modified = excluded.date_modified"));
    query.addBindValue(url);
    query.addBindValue(method);
    query.addBindValue(QString::fromUtf8(cacheKeyOfParams(params)));
    // Compact JSON text: Qt reads it back faster than CBOR or a data stream.
    query.addBindValue(answer.isArray()
                           ? QJsonDocument(answer.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(answer.toObject()).toJson(QJsonDocument::Compact));
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return exec(query);
}
