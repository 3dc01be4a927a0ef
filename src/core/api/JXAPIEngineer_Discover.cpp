/*
 * Builds the discover list and banner requests and reads their stored answers back without a
 * request. Banner calls take integer indexes, which are turned into the service's words through
 * fixed tables. The requesting and the reading methods build the same link and parameters, the
 * banner pair through one shared helper, so a stored answer is found under what was requested.
 */
#include "core/api/JXAPIEngineer.h"

#include "core/api/ApiCallbacks.h"
#include "core/api/JXAPICache.h"
#include "core/base/Logging.h"

#include <array>
#include <optional>

namespace {
// The position of a word in these tables is its public index, so reordering or inserting entries
// changes what existing callers ask for. Index 2 of kSections is "footer".
constexpr std::array kSections { "header", "middle", "footer", "left", "right" };
constexpr std::array kPages { "start", "discover", "top_new", "top_download",
                              "movie", "series",   "library", "detail" };
constexpr std::array kTypes { "movie", "banner", "collection" };

template<std::size_t N> QString pick(const std::array<const char *, N> &table, int index)
{
    // An index outside the table gives a null string, which discoverHeaderParams tests for. N is
    // cast to int so that a negative index is not compared as unsigned.
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return QString::fromLatin1(table[static_cast<std::size_t>(index)]);
}

// The banner call's params; nothing when an index is out of range.
std::optional<JXParams> discoverHeaderParams(int position, int page, int type)
{
    // Position 1, page 0 and type 1 give section "middle", page "start" and type "banner". One bad
    // index is enough to reject the whole set.
    const QString section = JXAPIEngineer::discoverSectionAt(position);
    const QString pageName = JXAPIEngineer::discoverPageAt(page);
    const QString typeName = JXAPIEngineer::discoverTypeAt(type);
    if (section.isNull() || pageName.isNull() || typeName.isNull())
        return std::nullopt;
    return JXParams { { QStringLiteral("page"), pageName },
                      { QStringLiteral("section"), section },
                      { QStringLiteral("type"), typeName } };
}
} // namespace

QString JXAPIEngineer::discoverSectionAt(int index)
{
    return pick(kSections, index);
}
QString JXAPIEngineer::discoverPageAt(int index)
{
    return pick(kPages, index);
}
QString JXAPIEngineer::discoverTypeAt(int index)
{
    return pick(kTypes, index);
}

void JXAPIEngineer::getAllListCategoryWithCompleteBlock(JXCompletion complete, JXErrorBlock error)
{
    // The stored answer is always allowed here. storedAllListCategory must keep the same path and
    // empty parameters to find it.
    requestCached(withTokenLangBuild("/content/discover"), {}, true, std::move(complete),
                  std::move(error));
}

void JXAPIEngineer::getDiscoverHeaderWithPosition(int position, int page, int type, bool usingCache,
                                                  JXCompletion complete, JXErrorBlock error)
{
    const std::optional<JXParams> params = discoverHeaderParams(position, page, type);
    if (!params) {
        // Out-of-range indexes are refused before the cache or the network is touched, and the
        // message carries all three numbers.
        ApiCallbacks::later(this, error)(
            ApiError { ApiError::Kind::Refused, 0,
                       QStringLiteral("Banner index out of range: %1, %2, %3")
                           .arg(position)
                           .arg(page)
                           .arg(type) });
        return;
    }
    qCDebug(lcApi).noquote() << "param:" << *params;
    requestCached(withTokenLangBuild("/content/advertise"), *params, usingCache,
                  std::move(complete), std::move(error));
}

QJsonValue JXAPIEngineer::storedAllListCategory() const
{
    // With nothing stored the result is a JSON null value, so callers test isNull() rather than
    // expect an error.
    return JXAPICache::storedAnswerNow(withTokenLangBuild("/content/discover"), {})
        .value_or(QJsonValue());
}

QJsonValue JXAPIEngineer::storedDiscoverHeader(int position, int page, int type) const
{
    const std::optional<JXParams> params = discoverHeaderParams(position, page, type);
    // Bad indexes give the same JSON null as a missing answer; this reader has no error block to
    // call.
    if (!params)
        return {};
    return JXAPICache::storedAnswerNow(withTokenLangBuild("/content/advertise"), *params)
        .value_or(QJsonValue());
}
