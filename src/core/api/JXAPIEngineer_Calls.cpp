// What the call families share: path templates, optional entries, the cache seam.
#include "core/api/JXAPIEngineer.h"

#include "core/api/ApiCallbacks.h"
#include "core/api/JXAPICache.h"

#include <limits>

// The placeholders in braces stay in the returned text as they are. The cached calls use this
// unfilled template as their link, so a stored answer must be looked up with the same template it
// was requested with.
QString JXAPIEngineer::withTokenLangBuild(const char *path)
{
    return QString::fromUtf8(path)
        + QStringLiteral("?access_token={access_token}&lang={lang}&build={build_index}");
}

QString JXAPIEngineer::withTokenLangBuild(const char *path, const QString &accessToken)
{
    // An empty or null token keeps the {access_token} placeholder; any other token is written in
    // through fillToken.
    return accessToken.isEmpty() ? withTokenLangBuild(path)
                                 : fillToken(withTokenLangBuild(path), accessToken);
}

QString JXAPIEngineer::withTokenLang(const char *path)
{
    return QString::fromUtf8(path) + QStringLiteral("?access_token={access_token}&lang={lang}");
}

void JXAPIEngineer::putIfGiven(JXParams &params, const char *key, const QString &value)
{
    // Only a null string drops the entry. An empty but non-null string is still sent as an empty
    // value, so callers pass QString() to leave a key out.
    if (!value.isNull())
        params.insert(QString::fromLatin1(key), value);
}

bool JXAPIEngineer::refuseMissing(const QString &value, const char *name, const JXErrorBlock &error)
{
    if (!value.isNull())
        return false;
    // The refusal goes to the caller's error block through ApiCallbacks::later, and the true
    // result tells the calling method to return without sending anything.
    ApiCallbacks::later(&sharedInstance(), error)(
        ApiError { ApiError::Kind::Refused, 0,
                   QStringLiteral("Missing required argument: %1").arg(QLatin1String(name)) });
    return true;
}

void JXAPIEngineer::requestCached(const QString &link, const JXParams &param, bool readCache,
                                  JXCompletion complete, JXErrorBlock error)
{
    // The stored answer (of this language; of this account too when the request
    // names the user) comes first, the fresh one after it.
    JXAPICache::requestWithCache(
        this, link, param, readCache,
        [this, link, param](JXCompletion done, JXErrorBlock fail) {
            // link and param are captured by copy because the caller's references may be gone by
            // the time the fetch runs.
            requestWithLink(link, QStringLiteral("POST"), param, std::move(done), std::move(fail));
        },
        std::move(complete), std::move(error));
}

qint64 JXAPIEngineer::wholeNumberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        // The cast cuts toward zero, so 4.9 becomes 4 and -4.9 becomes -4.
        return static_cast<qint64>(value.toDouble());
    // Reads leading spaces, one optional sign, then digits up to the first other character: "
    // -12abc" gives -12, "4.7" gives 4, and "abc" or an empty text gives 0.
    case QMetaType::QString: {
        const QString text = value.toString();
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        bool negative = false;
        if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            negative = text.at(i++) == QLatin1Char('-');
        qint64 number = 0;
        for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
             ++i) {
            // Tested before multiplying, so number * 10 + 9 still fits in qint64; signed overflow
            // would be undefined behaviour.
            if (number > (std::numeric_limits<qint64>::max() - 9) / 10)
                break;
            number = number * 10 + (text.at(i).unicode() - '0');
        }
        return negative ? -number : number;
    }
    default:
        return 0;
    }
}
