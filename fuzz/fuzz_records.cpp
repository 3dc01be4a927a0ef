// Arbitrary bytes, read as JSON, through the answer cleaning of the API client, the
// record builders and every getter, and (as texts and numbers) through the text
// helpers; as a subtitle file; as a cloud host's page and a video site's answer.
// Besides the sanitizers, a few properties are checked and abort on failure. One
// input in sixteen also goes through all of them grown to 100 KiB - 2 MiB (largeInput),
// where work that grows with the square of the input runs past the per-input time
// limit; at exit, each target's count of such inputs is printed.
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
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
        use(SrtParser::plainText(text));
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

// libFuzzer's inputs stay small (length control off, they still rarely pass a few
// KiB), where work that grows with the square of its input still looks fast, and a
// service's large answer is never seen. So one input in kLargeShare also goes through
// every target at 100 KiB to 2 MiB (as many between 100 and 200 KiB as between 1 and
// 2 MiB: a large input costs the run its time), made from it by its content (a
// finding replays):
// repeated whole ("&a" or cues without blank lines become as many as the text is
// long), each byte stretched ("<i>" becomes "<<<…iii…>>>", nested as deep as the
// text is long), or grown as a large answer is (the input if it is a JSON answer, else
// an answer whose texts are the input): a few texts stretched to a quarter of the size
// each, lists repeating their first element.
constexpr qsizetype kLargeMin = 100 * 1024;
constexpr qsizetype kLargeMax = 2 * 1024 * 1024;
constexpr quint64 kLargeShare = 16;
// Elements added to one list at most: a list of tiny elements stays a list of
// thousands, not of a million.
constexpr qsizetype kMaxCopies = 20000;

quint64 fnv1a(const QByteArray &bytes)
{
    quint64 hash = 14695981039346656037ull;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// What a JSON answer may still grow by: texts (two of them), lists.
struct Growth
{
    QString piece;
    qsizetype pieceBytes = 1; // the piece's length as JSON writes it
    qsizetype textBytes = 0; // per stretched text
    int stretches = 2;
    qsizetype listBytes = 0; // for all lists together
};

qsizetype jsonBytes(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).size() - 2;
}

QJsonValue grown(const QJsonValue &value, Growth &growth, int depth = 0)
{
    if (depth > 8)
        return value;
    if (value.isString()) {
        if (growth.stretches <= 0)
            return value;
        --growth.stretches;
        return QJsonValue(value.toString()
                          + growth.piece.repeated(growth.textBytes / growth.pieceBytes + 1));
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = grown(*it, growth, depth + 1);
        return object;
    }
    if (!value.isArray())
        return value;
    const QJsonArray source = value.toArray();
    QJsonArray array;
    for (const QJsonValue &element : source)
        array.append(grown(element, growth, depth + 1));
    if (source.isEmpty())
        return array;
    const qsizetype each = jsonBytes(source.at(0)) + 1;
    for (qsizetype k = 0; k < kMaxCopies && growth.listBytes >= each; ++k) {
        array.append(source.at(0));
        growth.listBytes -= each;
    }
    return array;
}

QByteArray grownAnswer(const QJsonValue &answer, const QByteArray &input, qsizetype size)
{
    Growth growth;
    growth.piece = QString::fromUtf8(input);
    growth.pieceBytes = std::max<qsizetype>(1, jsonBytes(growth.piece) - 2);
    const qsizetype room = std::max<qsizetype>(0, size - jsonBytes(answer));
    growth.textBytes = room / 4;
    growth.listBytes = room / 2;
    const QJsonValue grownAnswer = grown(answer, growth);
    return grownAnswer.isObject()
        ? QJsonDocument(grownAnswer.toObject()).toJson(QJsonDocument::Compact)
        : QJsonDocument(grownAnswer.toArray()).toJson(QJsonDocument::Compact);
}

// An answer whose every text is the input, for an input that is no JSON answer: the
// record builders read their fields at size too.
QJsonValue answerOf(const QByteArray &input)
{
    const QJsonValue text(QString::fromUtf8(input));
    QJsonObject item;
    for (const char *key : { "id", "id_film", "name", "name_vi", "name_en", "year", "type",
                             "description", "comment", "user_name", "avatar", "url", "schema",
                             "link_trailer", "name_episode", "thumbnail", "hd720", "h360p" })
        item.insert(QLatin1String(key), text);
    item.insert(QLatin1String("poster"), QJsonObject { { QLatin1String("320"), text } });
    item.insert(QLatin1String("contents"),
                QJsonArray { QJsonObject { { QLatin1String("id"), text },
                                           { QLatin1String("name"), text } } });
    return QJsonObject { { QLatin1String("code"), 0 },
                         { QLatin1String("message"), text },
                         { QLatin1String("data"), QJsonArray { item } } };
}

// The large input made from this one, or nothing.
QByteArray largeInput(const QByteArray &input, const QJsonValue &value)
{
    const quint64 hash = fnv1a(input);
    if (input.isEmpty() || hash % kLargeShare != 0)
        return {};
    const quint64 draw = hash / kLargeShare;
    const double spread = double(draw % 65536) / 65535.0;
    const auto size
        = qsizetype(double(kLargeMin) * std::pow(double(kLargeMax) / kLargeMin, spread));
    if (input.size() >= size)
        return {};
    const quint64 way = draw / 65536 % 4;
    if (way >= 2) {
        const bool isAnswer = value.isObject() || value.isArray();
        const QByteArray answer = grownAnswer(isAnswer ? value : answerOf(input), input, size);
        if (answer.size() >= kLargeMin && answer.size() <= kLargeMax)
            return answer;
    }
    const qsizetype times = size / input.size();
    if (way % 2 == 1 && times * input.size() >= kLargeMin) {
        QByteArray stretched;
        stretched.reserve(times * input.size());
        for (const char c : input)
            stretched.append(times, c);
        return stretched;
    }
    return input.repeated(times + 1).left(size);
}

// Every target reached by every input, in the order readAll feeds them.
enum Target { Answer, Texts, CloudPage, Subtitles, VideoSite, TargetCount };
constexpr std::array<const char *, TargetCount> kTargetNames { "answer cleaning and records",
                                                               "text helpers", "cloud page",
                                                               "subtitles", "video site" };

// What each target got: its inputs, those of kLargeMin bytes or more (and of these,
// the JSON answers), the largest.
struct Reach
{
    long inputs = 0;
    long large = 0;
    long largeJson = 0;
    qsizetype largest = 0;
};
std::array<Reach, TargetCount> g_reach;

// The closing note: a run whose large inputs did not reach every target tested less
// than it seems.
void printReach()
{
    std::fprintf(stderr, "fuzz: inputs of %lld bytes or more per target:\n",
                 static_cast<long long>(kLargeMin));
    for (int target = 0; target < TargetCount; ++target) {
        const Reach &reach = g_reach[target];
        std::fprintf(stderr,
                     "fuzz:   %-28s %ld of %ld inputs (%ld JSON answers), the largest %lld "
                     "bytes\n",
                     kTargetNames[target], reach.large, reach.inputs, reach.largeJson,
                     static_cast<long long>(reach.largest));
    }
}

QJsonValue jsonOf(const QByteArray &input)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    return document.isObject() ? QJsonValue(document.object())
        : document.isArray()   ? QJsonValue(document.array())
                               : QJsonValue();
}

void readAll(const QByteArray &input, const QJsonValue &value)
{
    const auto reached = [&](Target target) {
        Reach &reach = g_reach[target];
        ++reach.inputs;
        const bool large = input.size() >= kLargeMin;
        reach.large += large ? 1 : 0;
        reach.largeJson += large && (value.isObject() || value.isArray()) ? 1 : 0;
        reach.largest = std::max(reach.largest, input.size());
    };
    reached(Answer);
    const QJsonValue cleaned = JXAPIEngineer::handleAPICompletionData(value);
    checkCleaned(value, cleaned);
    readRecords(value);
    // Cleaning that dropped nothing gives the same records again, at the cost of a
    // second reading of the whole answer.
    if (cleaned != value)
        readRecords(cleaned);

    reached(Texts);
    QStringList texts { QString::fromUtf8(input) };
    QList<double> numbers;
    collect(value, texts, numbers);
    readTexts(texts, numbers);
    reached(CloudPage);
    readCloudPage(input);
    reached(Subtitles);
    readSubtitles(input);
    reached(VideoSite);
    readVideoSiteAnswer(input);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QTemporaryDir home;
    qputenv("VOD_HOME", home.path().toUtf8());
    static QCoreApplication app(*argc, *argv);
    std::atexit(printReach);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
    const QJsonValue value = jsonOf(input);
    readAll(input, value);
    const QByteArray large = largeInput(input, value);
    if (!large.isEmpty())
        readAll(large, jsonOf(large));
    return 0;
}
