// The rows of the response cache (AppCacheData).
#include "core/store/JXDatabaseHelper.h"

#include "core/base/Logging.h"
#include "core/store/StoreSql.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace StoreSql;

// Keeps service answers as JSON text in one table, one row for each url, method and parameter
// text. Saving and both lookups by key go through bindKey, which builds the parameter text here,
// so a lookup finds what a save stored. A large answer takes two steps: the lookup hands back its
// row number, and a second read fetches that row. Reads end in answerOfStoredText, which turns the
// stored text back into a value.
QByteArray JXDatabaseHelper::cacheKeyOfParams(const QVariantMap &params)
{
    // Works on a copy, so the caller's map keeps both entries. {"page": 1, "time": 5} and {"page":
    // 1, "time": 9} both become {"page":1} and share a row, but the string "1" gives {"page":"1"},
    // a different key.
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
    // The code may be a number or text: 0, "0" and " 0 " pass, "00" does not. A missing code is
    // neither type, so the answer is refused.
    if (code.isDouble())
        return code.toDouble() == 0;
    return code.isString() && code.toString().trimmed() == QLatin1String("0");
}

namespace {

const QString kKeyedLookup
    = QStringLiteral(" FROM AppCacheData WHERE url = ? AND method = ? AND param = ?");

// Placeholders are filled by position. The order url, method, param must match both kKeyedLookup
// and the first three columns of the INSERT.
void bindKey(QSqlQuery &query, const QString &url, const QVariantMap &params, const QString &method)
{
    query.addBindValue(url);
    query.addBindValue(method);
    query.addBindValue(QString::fromUtf8(JXDatabaseHelper::cacheKeyOfParams(params)));
}

std::optional<QJsonValue> answerOfStoredText(const QByteArray &data, const QString &where)
{
    QJsonParseError error;
    const QJsonDocument stored = QJsonDocument::fromJson(data, &error);
    // Text that does not parse is logged and then looks like a miss to the caller; the row stays
    // until a later save overwrites it.
    if (stored.isNull()) {
        qCWarning(lcStore).noquote()
            << "ERROR: unreadable cached answer for" << where << error.errorString();
        return std::nullopt;
    }
    return stored.isObject() ? QJsonValue(stored.object()) : QJsonValue(stored.array());
}

} // namespace

std::optional<QJsonValue>
JXDatabaseHelper::getApiJsonDataFromCacheWithURL(const QString &url, const QVariantMap &params,
                                                 const QString &method)
{
    QSqlQuery query = prepare(QStringLiteral("SELECT data") + kKeyedLookup);
    bindKey(query, url, params, method);
    if (!exec(query) || !query.next())
        return std::nullopt;
    const QByteArray data = query.value(0).toByteArray();
    query.finish();
    return answerOfStoredText(data, url);
}

JXDatabaseHelper::ApiCacheLookup JXDatabaseHelper::lookUpApiCacheWithURL(const QString &url,
                                                                         const QVariantMap &params,
                                                                         const QString &method,
                                                                         qint64 readUpToBytes)
{
    // length() of a blob comes from the row header: a large answer is not read here.
    QSqlQuery query = prepare(
        QStringLiteral("SELECT rowid, CASE WHEN length(data) <= ? THEN data END") + kKeyedLookup);
    // The size limit is the first placeholder, in the SELECT part, so it must be bound before the
    // key.
    query.addBindValue(readUpToBytes);
    bindKey(query, url, params, method);
    ApiCacheLookup found;
    if (!exec(query) || !query.next())
        return found;
    const QVariant data = query.value(1);
    // The CASE has no ELSE, so a longer answer comes back as NULL. With a limit of 1000, 1000
    // bytes are read at once and 1001 set largeRow.
    if (data.isNull())
        found.largeRow = query.value(0).toLongLong();
    else
        found.answer = answerOfStoredText(data.toByteArray(), url);
    query.finish();
    return found;
}

std::optional<QJsonValue> JXDatabaseHelper::getApiJsonDataFromCacheRow(qint64 row)
{
    QSqlQuery query = prepare(QStringLiteral("SELECT data, url FROM AppCacheData WHERE rowid = ?"));
    query.addBindValue(row);
    if (!exec(query) || !query.next())
        return std::nullopt;
    const QByteArray data = query.value(0).toByteArray();
    const QString url = query.value(1).toString();
    query.finish();
    return answerOfStoredText(data, url);
}

bool JXDatabaseHelper::saveApiCacheWithObject(const QJsonValue &answer, const QVariantMap &params,
                                              const QString &url, const QString &method)
{
    if (!verifyCacheContent(answer))
        return false;
    // A conflict updates the row in place and keeps its rowid, so a largeRow handed out earlier
    // then reads the newer answer.
    QSqlQuery query = prepare(QStringLiteral(
        "INSERT INTO AppCacheData (url, method, param, data, date_modified) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (url, method, param) DO UPDATE SET data = excluded.data,"
        " date_modified = excluded.date_modified"));
    bindKey(query, url, params, method);
    // Compact JSON text: Qt reads it back faster than CBOR or a data stream.
    query.addBindValue(answer.isArray()
                           ? QJsonDocument(answer.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(answer.toObject()).toJson(QJsonDocument::Compact));
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return exec(query);
}
