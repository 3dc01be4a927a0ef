/*
 * Picks the addresses, quality choices and subtitles out of one link answer. Most fields come from
 * the record's JSON, while the cloud host's streams come from the map given to
 * setListLinkGoogleDrive, looked up and decoded through streamOf. getType() decides which of the
 * two getLink() and getListHQ() turn to. Both may write m_listLinkHQ, and the map has to be set
 * before they can offer a stream.
 */
#include "core/model/LinkDownloadObject.h"

#include "core/base/DownloadPath.h"
#include "core/base/LocalizationSystem.h"

namespace {

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

std::optional<QString> firstUrl(const std::optional<QJsonArray> &list)
{
    if (!list || list->isEmpty())
        return std::nullopt;
    // A first element that is not an object becomes an empty one, which has no url, so the result
    // is nothing.
    return JsonValue::optionalText(list->first().toObject(), QStringLiteral("url"));
}

} // namespace

QString LinkDownloadObject::decodeStreamAddress(const QString &address)
{
    QString decoded;
    decoded.reserve(address.size());
    for (qsizetype i = 0; i < address.size(); ++i) {
        if (address.at(i) == u'\\' && i + 5 < address.size() && address.at(i + 1) == u'u') {
            int code = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                const int digit = hexValue(address.at(i + k));
                hex = digit >= 0;
                code = code * 16 + digit;
            }
            if (hex) {
                decoded += QChar(char16_t(code));
                i += 5;
                continue;
            }
        }
        decoded += address.at(i);
    }
    return decoded;
}

int LinkDownloadObject::getType() const
{
    const std::optional<QString> type = optionalText(QStringLiteral("type"));
    if (!type)
        return 1;
    return *type == QLatin1String("drive.google") ? 0 : 2;
}

std::optional<QString> LinkDownloadObject::streamOf(const char *formatCode) const
{
    if (!m_listLinkGoogleDrive)
        return std::nullopt;
    const auto found = m_listLinkGoogleDrive->constFind(QLatin1String(formatCode));
    if (found == m_listLinkGoogleDrive->cend())
        return std::nullopt;
    return decodeStreamAddress(*found);
}

// The format codes here, in getLink() and in getListHQ() must agree: 18 is 480, 22 is 720 and 137
// is 1080.
std::optional<QString> LinkDownloadObject::getLink480() const
{
    return streamOf("18");
}
std::optional<QString> LinkDownloadObject::getLink720() const
{
    return streamOf("22");
}
std::optional<QString> LinkDownloadObject::getLink1080() const
{
    return streamOf("137");
}

QString LinkDownloadObject::getLink()
{
    if (m_downloaded && m_linkSource)
        return DownloadPath::getPathWithURL(*m_linkSource, m_episodeId);
    if (getType() == 0 && m_listLinkGoogleDrive) {
        // 720 comes first and 1080 last. With the map set, the "download" list is not tried even
        // when none of these codes is in the map.
        for (const char *code : { "22", "18", "137" }) {
            if (const std::optional<QString> stream = streamOf(code))
                return *stream;
        }
        return QString(QLatin1String(""));
    }
    if (const std::optional<QJsonArray> download = list(QStringLiteral("download"))) {
        if (!download->isEmpty() && download->first().isObject())
            return JsonValue::text(download->first().toObject(), QStringLiteral("url"));
        m_listLinkHQ = *download;
        return QString(QLatin1String(""));
    }
    return QString(QLatin1String(""));
}

std::optional<QJsonArray> LinkDownloadObject::getListHQ()
{
    // Off the cloud host the list is read again on every call, and one stored earlier is returned
    // when the answer has no "download" list.
    if (getType() != 0) {
        if (const std::optional<QJsonArray> download = list(QStringLiteral("download")))
            m_listLinkHQ = *download;
        return m_listLinkHQ;
    }
    // Without a map nothing is stored, so a later call can still build the list. Once built it
    // stays, even if empty, and a new map does not change it until setListLinkHQ(std::nullopt)
    // clears it.
    if (m_listLinkHQ || !m_listLinkGoogleDrive)
        return m_listLinkHQ;
    QJsonArray qualities;
    const std::pair<const char *, const char *> formats[]
        = { { "22", "720" }, { "18", "480" }, { "137", "1080" } };
    for (const auto &[code, label] : formats) {
        if (const std::optional<QString> stream = streamOf(code))
            qualities.append(QJsonObject { { QLatin1String(label), *stream } });
    }
    m_listLinkHQ = qualities;
    return m_listLinkHQ;
}

std::optional<QJsonArray> LinkDownloadObject::getListServer() const
{
    return list(QStringLiteral("servers"));
}

QString LinkDownloadObject::getToken() const
{
    return text(QStringLiteral("token"));
}

std::optional<QJsonArray> LinkDownloadObject::getVietSubTitle() const
{
    return list(QStringLiteral("vietnamese_subtitle"));
}

std::optional<QJsonArray> LinkDownloadObject::getEnglishSubtile() const
{
    return list(QStringLiteral("english_subtitle"));
}

std::optional<QString> LinkDownloadObject::getVietSubTitleURL() const
{
    return firstUrl(getVietSubTitle());
}

std::optional<QString> LinkDownloadObject::getEnglishSubtileURL() const
{
    return firstUrl(getEnglishSubtile());
}

QJsonArray LinkDownloadObject::getSubTitle() const
{
    QJsonArray choices;
    const std::pair<std::optional<QJsonArray>, QString> lists[] = {
        { getVietSubTitle(), QStringLiteral(JX_LOCALIZABLE("Việt subtitle")) },
        { getEnglishSubtile(), QStringLiteral(JX_LOCALIZABLE("En Subtitle")) },
    };
    for (const auto &[subtitles, title] : lists) {
        if (!subtitles || subtitles->isEmpty())
            continue;
        // This is a copy, so the record's JSON stays as it was; the insert replaces a "title" the
        // subtitle already had.
        QJsonObject choice = subtitles->first().toObject();
        choice.insert(QStringLiteral("title"), title);
        choices.append(choice);
    }
    return choices;
}
