/*
 * Turns a request into one curl-style debug line with its secrets masked. write() checks the log
 * category first, then curlLine() joins the verb, headers, URL and parameters in that order.
 * Masking goes by name alone, never by looking at a value, and the functions share no mutable
 * state.
 */
#include "core/net/RequestLog.h"

#include "core/base/Logging.h"
#include "core/model/JsonValue.h"

#include <QUrlQuery>

namespace RequestLog {

QString textForm(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    // Unsigned types have their own branch because a value above 9223372036854775807 does not fit
    // the signed conversion.
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return JsonValue::numberText(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Matches without regard to case, by whole name or by ending: "refresh_token" and "API_KEY" are
// secret, while "monkey" is not, since the key suffix needs its underscore. Both URL query items
// and parameters are judged here, so a new secret name has to be added only once.
bool isSecretKey(const QString &key)
{
    const QString k = key.toLower();
    static const QStringList exact
        = { QStringLiteral("access_token"), QStringLiteral("password"),
            QStringLiteral("pass"),         QStringLiteral("hash"),
            QStringLiteral("code"),         QStringLiteral("secret"),
            QStringLiteral("key"),          QStringLiteral("code_verifier") };
    if (exact.contains(k))
        return true;
    return k.endsWith(QLatin1String("token")) || k.endsWith(QLatin1String("secret"))
        || k.endsWith(QLatin1String("_key")) || k.endsWith(QLatin1String("password"))
        || k.endsWith(QLatin1String("_code"));
}

bool isSecretHeader(const QByteArray &name)
{
    const QByteArray n = name.toLower();
    return n == "x-parse-application-id" || n == "x-parse-rest-api-key" || n == "authorization"
        || n == "cookie";
}

static QUrl redactedUrl(const QUrl &url)
{
    if (!url.hasQuery())
        return url;
    QUrlQuery query(url);
    // Fully encoded items go back into the query as they were, so escapes in the other values
    // survive: "token=abc&page=2" becomes "token=***&page=2".
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto &item : items) {
        if (isSecretKey(item.first))
            item.second = QStringLiteral("***");
    }
    QUrlQuery cleaned;
    cleaned.setQueryItems(items);
    QUrl out = url;
    out.setQuery(cleaned);
    return out;
}

QString curlLine(const QByteArray &verb, const QUrl &url,
                 const QList<QPair<QByteArray, QByteArray>> &headers, const QVariantMap &params)
{
    QString line = QStringLiteral("curl -X %1").arg(QString::fromLatin1(verb));
    for (const auto &header : headers) {
        const QString value = isSecretHeader(header.first) ? QStringLiteral("***")
                                                           : QString::fromUtf8(header.second);
        // The two-argument arg() fills both places in one pass, so a "%2" inside a header name is
        // not taken for a placeholder.
        line += QStringLiteral(" -H '%1: %2'").arg(QString::fromLatin1(header.first), value);
    }
    line += QStringLiteral(" '%1'").arg(redactedUrl(url).toString(QUrl::FullyEncoded));
    // QVariantMap iterates in key order, so parameters appear sorted by name, not in the order
    // they were added.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString value = isSecretKey(it.key()) ? QStringLiteral("***") : textForm(it.value());
        line += QStringLiteral(" -d '%1=%2'").arg(it.key(), value);
    }
    return line;
}

void write(const QByteArray &verb, const QUrl &url,
           const QList<QPair<QByteArray, QByteArray>> &headers, const QVariantMap &params)
{
    if (!lcApi().isDebugEnabled())
        return;
    qCDebug(lcApi).noquote() << "CRUL:" << curlLine(verb, url, headers, params);
}

} // namespace RequestLog
