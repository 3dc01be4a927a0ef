// Arbitrary bytes, read as JSON, through the answer cleaning of the API client, the
// record builders and every getter, and (as texts and numbers) through the text
// helpers; as a subtitle file; as a cloud host's page and a video site's answer.
// Besides the sanitizers, a few properties are checked and abort on failure. The
// text routines also get the input repeated to a few hundred KiB, where work that
// grows with the square of the input runs past the per-input time limit.
#include "core/api/JXAPIEngineer.h"
#include "core/api/JXCommentObject.h"
#include "core/base/DataRoot.h"
#include "core/base/HTMLString.h"
#include "core/base/JXDateFormater.h"
#include "core/device/DeviceProfile.h"
#include "core/model/BannerHeaderObject.h"
#include "core/model/CollectionObject.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/FilmObject.h"
#include "core/model/JXBannerObject.h"
#include "core/model/JXGetPath.h"
#include "core/model/JXMyRecentObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/model/ServiceText.h"
#include "core/player/CloudPageParser.h"
#include "core/player/JXYoutubeParser.h"
#include "core/player/SrtParser.h"
#include "core/player/SubtitleTrack.h"

#include <QCoreApplication>
#include <QDir>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// No object member is null after cleaning; arrays keep their elements.
void checkCleaned(const QJsonValue &in, const QJsonValue &out)
{
    if (in.isObject()) {
        require(out.isObject(), "object stays an object");
        const QJsonObject o = out.toObject();
        const QJsonObject i = in.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            require(!it->isNull(), "no null member");
            checkCleaned(i.value(it.key()), *it);
        }
    } else if (in.isArray()) {
        require(out.isArray() && out.toArray().size() == in.toArray().size(),
                "array keeps its length");
        for (qsizetype k = 0; k < in.toArray().size(); ++k)
            checkCleaned(in.toArray().at(k), out.toArray().at(k));
    } else {
        require(in == out, "scalar unchanged");
    }
}

void collect(const QJsonValue &value, QStringList &texts, QList<double> &numbers, int depth = 0)
{
    if (texts.size() > 64 || numbers.size() > 64 || depth > 32)
        return;
    if (value.isString())
        texts << value.toString();
    else if (value.isDouble())
        numbers << value.toDouble();
    else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            texts << it.key();
            collect(*it, texts, numbers, depth + 1);
        }
    } else if (value.isArray())
        for (const QJsonValue &element : value.toArray())
            collect(element, texts, numbers, depth + 1);
}

volatile qsizetype g_sink = 0;
void use(const QString &text)
{
    g_sink = g_sink + text.size();
}
void use(const std::optional<QString> &text)
{
    g_sink = g_sink + (text ? text->size() : -1);
}
void use(bool flag)
{
    g_sink = g_sink + flag;
}
void use(int number)
{
    g_sink = g_sink + number;
}
void use(const std::optional<QJsonArray> &list)
{
    g_sink = g_sink + (list ? list->size() : -1);
}

void readFilm(const FilmObject &film)
{
    use(film.getFilmID());
    use(film.getFilmNameEN());
    use(film.getFilmNameVI());
    use(film.getYear());
    use(film.getPoster());
    use(film.getCoverFilm());
    use(film.getFilmType());
    use(film.getTotalEpisode());
}

void readDetail(const DetailFilmObject &film)
{
    for (DeviceProfile::Kind kind : { DeviceProfile::Kind::Phone, DeviceProfile::Kind::Tablet }) {
        DeviceProfile::setKind(kind);
        use(film.getCoverFilm());
    }
    use(film.hasDetailShape());
    use(film.getID());
    use(film.getFilmNameEN());
    use(film.getFilmNameVI());
    use(film.getYear());
    use(film.getType());
    use(film.getRuntime());
    use(film.getImdbRate());
    use(film.getImdbVote());
    use(film.getVietNameSubTitle());
    use(film.getEnglishSubTitle());
    use(film.getVoiceOver());
    use(film.getQuality());
    use(film.getDescription());
    use(HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(film.getDescription()));
    use(film.getPoster());
    use(film.getmark());
    use(film.getTotalRate());
    use(film.getUserRate());
    use(film.getRate());
    use(film.getTotalComment());
    use(film.isFavourited());
    use(film.isTVshow());
    use(film.isSeason());
    use(film.checkRegisterNotification());
    use(film.getGenre());
    use(film.getListSuggestion());
    use(film.getLinkTrailerBase());
    use(film.getLinkTrailer());
    use(film.getRecentEpisoderID());
    use(film.getRecentTimeSave());
    use(film.getRecentIDSeason());
    use(film.getCurrentSeasonIndex());
    use(film.getNameCurrentEpsiode());
    if (const auto suggestions
        = FilmObject::createListDataFromListDict(film.getListSuggestion().value_or(QJsonArray())))
        for (const auto &suggestion : *suggestions)
            readFilm(*suggestion);
}

void readComment(const JXCommentObject &comment)
{
    use(comment.getCommentID());
    use(comment.getFilmID());
    use(comment.getComment());
    use(comment.getTotalReplyComment());
    use(comment.getPublishTime());
    use(comment.getUserName());
    use(comment.getMark());
    use(comment.getLikes());
    use(comment.getisLike());
    use(comment.getAvatar());
}

void readRecords(const QJsonValue &value)
{
    const BaseObjectData base(value);
    require(value.isObject() || base.objectDict().isEmpty(), "non-object gives an empty object");
    use(base.objectState());
    use(base.description());
    use(JsonValue::textForm(base.getObjectMessage()));

    const QJsonValue data = value.toObject().value(QLatin1String("data"));
    for (const QJsonValue &list : { value, data }) {
        if (const auto films = FilmObject::createListDataFromListDict(list))
            for (const auto &film : *films)
                readFilm(*film);
        if (const auto rows = CollectionObject::createListDataFromListDict(list)) {
            for (const auto &row : *rows) {
                use(row->getColletionID());
                use(row->getAds());
                use(row->getCollectionName());
                use(row->getCollectionStype());
                use(row->getCollectionType());
                use(row->getCover());
                const auto first = row->getListFilmOfCollection();
                const auto again = row->getListFilmOfCollection();
                require(first.has_value() == again.has_value(), "collection films kept");
                if (first) {
                    require(first->size() == again->size(), "collection films kept");
                    for (qsizetype k = 0; k < first->size(); ++k) {
                        require(first->at(k) == again->at(k), "collection films kept");
                        readFilm(*first->at(k));
                    }
                }
            }
        }
        if (const auto banners = BannerHeaderObject::createListDataFromListDict(list))
            for (const auto &banner : *banners)
                use(banner->getBannerID());
        for (const QJsonValue &element : list.toArray())
            use(JXBannerObject::bannerFromObject(element).schema());
        if (const auto comments = JXCommentObject::createListDataFromListDict(list))
            for (const auto &comment : *comments)
                readComment(*comment);
    }
    readDetail(DetailFilmObject(value));
    readComment(*JXCommentObject::getJXCommentFromObject(value));
    const auto recent = JXMyRecentObject::myRecentObjectFromObject(value);
    for (const QString &key : JXMyRecentObject::recentKeys())
        use(recent->field(key));
}

const QRegularExpression &clockPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+:\\d\\d:\\d\\d$"));
    return pattern;
}

// Service text isolated inside the app's own: every isolate it opens is closed,
// no stray close reaches out, and a text that turns no direction stays as it is.
void readIsolated(const QString &text)
{
    const QString shown = ServiceText::isolated(text);
    if (!ServiceText::carriesDirection(text)) {
        require(shown == text, "plain text stays as it is");
        return;
    }
    int open = 0;
    for (const QChar c : shown) {
        const char16_t u = c.unicode();
        if (u == 0x2066 || u == 0x2067 || u == 0x2068)
            ++open;
        else if (u == 0x2069)
            require(--open >= 0, "no stray isolate close");
        else if (c.direction() == QChar::DirB)
            require(open == 0, "isolates close before a paragraph ends");
    }
    require(open == 0, "every isolate closes");
    const QString cut = ServiceText::leftClosed(shown, shown.size() / 2);
    open = 0;
    for (const QChar c : cut) {
        if (c.unicode() == 0x2068 || c.unicode() == 0x2066 || c.unicode() == 0x2067)
            ++open;
        else if (c.unicode() == 0x2069)
            --open;
        else if (c.direction() == QChar::DirB)
            open = 0;
    }
    require(open == 0, "a cut closes its isolates");
}

void readTexts(const QStringList &texts, const QList<double> &numbers)
{
    const QString documents = QDir::cleanPath(DataRoot::documentsPath()) + QLatin1Char('/');
    for (const QString &text : texts) {
        readIsolated(text);
        use(HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(text));
        use(HTMLString::stringByDecodingHTMLEntities(text));
        use(JXGetPath::timeToStringValue(text));
        const QString path = JXGetPath::databasePathWithPathComponent(text);
        require(path.isEmpty()
                    || (path.startsWith(documents) && !path.contains(QLatin1String("/../"))),
                "documents paths stay inside");
    }
    for (const double number : numbers) {
        const QString clock = JXGetPath::durationToString(static_cast<float>(number));
        require(clockPattern().match(clock).hasMatch(), "duration is H:MM:SS");
        use(JXGetPath::getNumberFormattedWithSize(
            number >= 9.2e18        ? std::numeric_limits<qint64>::max()
                : number <= -9.2e18 ? std::numeric_limits<qint64>::min()
                                    : static_cast<qint64>(number)));
        use(JXGetPath::valueToTime(JsonValue::integerValue(number)));
        use(JXDateFormater::dateFormat(JsonValue::integerValue(number) % 3, number));
        use(JXDateFormater::timeStampToTimezone(number));
        use(JsonValue::numberText(number));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QTemporaryDir home;
    qputenv("VOD_HOME", home.path().toUtf8());
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// A cloud host's page: every stream kept decodes to an http or https address, and
// the one to play first is one of them.
void readCloudPage(const QByteArray &input)
{
    const QMap<QString, QString> streams = CloudPageParser::parse(input);
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        const QUrl url(LinkDownloadObject::decodeStreamAddress(*it).trimmed());
        const QString scheme = url.scheme().toLower();
        require(scheme == QLatin1String("http") || scheme == QLatin1String("https"),
                "web streams only");
    }
    const QString preferred = CloudPageParser::preferredStream(streams);
    require(preferred.isEmpty() || preferred.startsWith(QLatin1String("http"), Qt::CaseInsensitive),
            "the preferred stream is a web address");
    LinkDownloadObject link(
        QJsonObject { { QStringLiteral("type"), QStringLiteral("drive.google") } });
    link.setListLinkGoogleDrive(streams);
    require(link.getLink().trimmed() == preferred, "the link record plays the preferred stream");
    link.getListHQ();
}

// Subtitle files: cues come out sorted, well-timed and without markup, and a
// lookup at each cue's start finds a cue that covers that time.
void readSubtitles(const QByteArray &input)
{
    const QList<SubtitleCue> cues = SrtParser::parse(input);
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const SubtitleCue &cue = cues.at(i);
        require(cue.start >= 0 && cue.end >= cue.start, "cue times are ordered");
        require(i == 0 || cues.at(i - 1).start <= cue.start, "cues sorted by start");
        require(!cue.text.isEmpty(), "cues have text");
        require(SrtParser::plainText(cue.text) == cue.text, "no markup left");
    }
    const SubtitleTrack track(cues);
    for (const SubtitleCue &cue : cues) {
        const int found = track.indexAt(cue.start);
        require(found >= 0 && cues.at(found).start <= cue.start && cues.at(found).end >= cue.start,
                "a cue covers its own start");
    }
}

// libFuzzer runs with its length control off (scripts/fuzz), so inputs of any
// length up to the cap come from the start; still, most inputs stay small, where quadratic work
// still looks fast; grown, the same pattern shows what it costs. Repeated whole, "&a" or cues
// without blank lines become as many as the text is long; each byte stretched, "<i>" becomes
// "<<<…iii…>>>…", nested as deep as the text is long. Linear work on half a MiB
// stays well inside the time limit; quadratic work does not. It is dear, so one
// input in kGrownShare gets it (half of them each way), chosen by content so
// that a finding replays.
constexpr qsizetype kGrownBytes = 512 * 1024;
constexpr size_t kGrownShare = 8;

void readGrown(const QByteArray &input)
{
    const size_t pick = qHash(input) % (2 * kGrownShare);
    if (input.isEmpty() || input.size() >= kGrownBytes || pick > 1)
        return;
    const qsizetype times = kGrownBytes / input.size() + 1;
    QByteArray grown;
    if (pick == 0) {
        grown = input.repeated(times);
    } else {
        grown.reserve(input.size() * times);
        for (const char c : input)
            grown.append(times, c);
    }
    const QString text = QString::fromUtf8(grown);
    use(HTMLString::stringByDecodingHTMLEntities(text));
    use(HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(text));
    use(SrtParser::plainText(text));
    readIsolated(text);
    readSubtitles(grown);
}

// A JSON answer grown to the size of a large one: every text stretched to the grown
// text's length and every list repeated to thousands of elements, as a service
// sending a film name of millions of characters or thousands of replies would.
QJsonValue grownJson(const QJsonValue &value, const QString &stretched, int copies, int &stretches,
                     int depth = 0)
{
    if (depth > 8)
        return value;
    if (value.isString()) {
        // A few texts stretched: enough to reach each builder, bounded in memory.
        if (stretched.isEmpty() || stretches <= 0)
            return value;
        --stretches;
        return QJsonValue(value.toString() + stretched);
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = grownJson(*it, stretched, copies, stretches, depth + 1);
        return object;
    }
    if (value.isArray()) {
        const QJsonArray source = value.toArray();
        QJsonArray array;
        // The first element repeated as it came; lists inside are not repeated again,
        // so the answer grows by the number of lists, not by a power of it.
        for (qsizetype k = 0; k < source.size(); ++k)
            array.append(
                grownJson(source.at(k), k == 0 ? stretched : QString(), 1, stretches, depth + 1));
        for (int k = 1; k < copies && !source.isEmpty(); ++k)
            array.append(source.at(0));
        return array;
    }
    return value;
}

void readGrownJson(const QJsonValue &value, const QByteArray &input)
{
    const size_t pick = qHash(input) % (2 * kGrownShare);
    // Small answers only: a grown one of half a MiB is what a large answer looks like.
    if ((!value.isObject() && !value.isArray()) || input.size() > 16 * 1024 || pick != 2)
        return;
    const QString stretched
        = QString::fromUtf8(input).repeated(int(kGrownBytes / input.size()) + 1);
    const int copies = int(std::clamp<qsizetype>(kGrownBytes / input.size(), 2, 2000));
    int stretches = 2;
    const QJsonValue grown = grownJson(value, stretched, copies, stretches);
    const QJsonValue cleaned = JXAPIEngineer::handleAPICompletionData(grown);
    checkCleaned(grown, cleaned);
    readRecords(cleaned);
    QStringList texts;
    QList<double> numbers;
    collect(grown, texts, numbers);
    readTexts(texts, numbers);
}

// A video site's stream answer: a record comes out only with a stream, and every
// address in it is a web address.
void readVideoSiteAnswer(const QByteArray &input)
{
    JXYoutubeObject streams;
    QString why;
    const bool ok = JXYoutubeParser::readStreams(input, streams, why);
    require(ok || !why.isEmpty(), "a failure says why");
    if (!ok)
        return;
    const QStringList addresses { streams.imageThumb(), streams.hd720(), streams.h480p(),
                                  streams.h360p(),      streams.h240p(), streams.live() };
    bool any = false;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString &address = addresses.at(i);
        if (address.isEmpty())
            continue;
        any = any || i > 0;
        const QUrl url(address, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        require(!url.host().isEmpty()
                    && (scheme == QLatin1String("http") || scheme == QLatin1String("https")),
                "web addresses only");
    }
    require(any, "a record has a stream");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const QJsonValue value = document.isObject() ? QJsonValue(document.object())
        : document.isArray()                     ? QJsonValue(document.array())
                                                 : QJsonValue();
    const QJsonValue cleaned = JXAPIEngineer::handleAPICompletionData(value);
    checkCleaned(value, cleaned);
    readRecords(value);
    readRecords(cleaned);

    QStringList texts { QString::fromUtf8(input) };
    QList<double> numbers;
    collect(value, texts, numbers);
    readTexts(texts, numbers);
    readCloudPage(input);
    readSubtitles(input);
    readGrown(input);
    readGrownJson(value, input);
    readVideoSiteAnswer(input);
    return 0;
}
