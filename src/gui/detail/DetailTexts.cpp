/*
 * Makes the texts of a film's page: small lines and choices computed from the service's values,
 * and the folding description. For the latter, setFilm() stores the parts and rebuild() joins
 * them, cuts the short form and picks the state. html() and fullPassages() then turn the stored
 * text into rich text, with spansOf() finding what to style and htmlOf() writing it. A long
 * description may leave m_full empty until setFullText() brings it, matched by generation.
 */
#include "gui/detail/DetailTexts.h"

#include "core/base/HTMLString.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/FilmTitle.h"
#include "core/model/JXGetPath.h"
#include "core/model/JsonValue.h"
#include "core/model/ServiceText.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace DetailTexts {

// With a rate of 8, 1200 votes and a runtime of 45, kind 1 reads "8.0/10 (1200) - 45/Episode" and
// the other kinds "8.0/10 (1200)". A rate that is empty or no number converts to 0 and counts as
// no rating.
ImdbLine imdbLine(const QString &imdbRate, const QString &serviceVotes,
                  const QString &serviceRuntime, int kind)
{
    const QString votes = ServiceText::isolated(serviceVotes);
    const QString runtime = ServiceText::isolated(serviceRuntime);
    ImdbLine line;
    const double rate = imdbRate.toDouble();
    const QString episode = JXLocalizedString(QStringLiteral("Episode"));
    if (rate > 0) {
        line.showIcon = true;
        line.text = kind == 1
            ? QStringLiteral("%1/10 (%2) - %3/%4")
                  .arg(QString::number(rate, 'f', 1), votes, runtime, episode)
            : QStringLiteral("%1/10 (%2)").arg(QString::number(rate, 'f', 1), votes);
        return line;
    }
    if (kind == 1 && !runtime.isEmpty()) {
        line.text = QStringLiteral("%1: %2/%3")
                        .arg(JXLocalizedString(QStringLiteral("Duration")), runtime, episode);
        return line;
    }
    // With nothing to show, kind 1 hides its line while the other kinds keep an empty one; both
    // ask for the rate block to move.
    line.hidden = kind == 1;
    line.moveRateBlock = true;
    return line;
}

ImdbLine imdbLine(const DetailFilmObject &film)
{
    return imdbLine(film.getImdbRate(), film.getImdbVote(), film.getRuntime(), film.getType());
}

QString nameLine(const QString &serviceEnglish, const QString &serviceVietnamese,
                 const QString &serviceYear)
{
    return FilmTitle::names(serviceEnglish, serviceVietnamese, serviceYear);
}

// Gives five names whatever the mark. For 3.5, i = 0 to 2 are full, i = 3 is a half (4 is above
// 3.5, 3 is below it) and i = 4 is an outline. Any fraction shows as a half, 3.1 as much as 3.9.
QStringList starImageNames(double mark)
{
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        if (i + 1 <= mark)
            names.append(QStringLiteral("icon_detail_star_full.png"));
        else if (i < mark)
            names.append(QStringLiteral("icon_detail_star_haft.png"));
        else
            names.append(QStringLiteral("icon_detail_star_line.png"));
    }
    return names;
}

std::optional<double> ringFraction(const QString &lastDuration, const QString &duration)
{
    const qint64 length = JsonValue::textIntegerValue(duration);
    // No usable length means no ring, and it also keeps the division below from dividing by zero.
    // 30 of 120 gives 0.25; a position past the end is clamped to 1.
    if (length < 1)
        return std::nullopt;
    const double fraction
        = double(float(JsonValue::textIntegerValue(lastDuration)) / float(length));
    return std::clamp(fraction, 0.0, 1.0);
}

QString watchedText(int lastDuration, int duration)
{
    return QStringLiteral("%1/%2").arg(JXGetPath::valueToTime(lastDuration),
                                       JXGetPath::valueToTime(duration));
}

// The first condition that holds decides, so the order matters: a downloaded film skips both the
// login and the Wi-Fi checks, and a user who is neither logged in nor on Wi-Fi is asked to log in
// first.
PlayDecision decidePlay(bool reviewMode, bool downloaded, bool loggedIn, bool onWifi,
                        bool wifiOnlySetting)
{
    if (reviewMode)
        return PlayDecision::Trailer;
    // A finished download plays from its file: offline viewing needs no account.
    if (downloaded)
        return PlayDecision::PlayDownloaded;
    if (!loggedIn)
        return PlayDecision::AskLogin;
    if (wifiOnlySetting && !onWifi)
        return PlayDecision::WifiOnly;
    return PlayDecision::Play;
}

// One badge at most, by priority: Vietnamese subtitles, then voice-over, then English subtitles.
// The parameters come in another order.
QString subtitleBadge(const QString &vietnamese, const QString &english, const QString &voiceOver)
{
    if (JsonValue::textReadsTrue(vietnamese))
        return JXLocalizedString(QStringLiteral("Vietsub"));
    if (JsonValue::textReadsTrue(voiceOver))
        return JXLocalizedString(QStringLiteral("Voice-over"));
    if (JsonValue::textReadsTrue(english))
        return JXLocalizedString(QStringLiteral("Engsub"));
    return {};
}

} // namespace DetailTexts

// ---- description ----

const QString JXDescriptionText::kReadMoreScheme = QStringLiteral("vod-readmore");

int JXDescriptionText::limit()
{
    return DeviceHelper::isDeviceIPad() ? 200 : 170;
}

void JXDescriptionText::setFilm(const QString &description, const QJsonObject &info,
                                const QJsonArray &genres)
{
    m_description = description;
    m_info = info;
    m_genres = genres;
    rebuild();
}

void JXDescriptionText::rebuild()
{
    m_labels.clear();
    // Never null, so fullTextOf() adds the heading even when no line follows. The break leaves an
    // empty line under the heading.
    m_information = QStringLiteral("\n");
    // A list without a usable name adds neither a line nor a label, so m_labels names just the
    // lines that exist, which is what spansOf() looks for.
    const auto listLine = [this](const char *key, const char *label) {
        const QJsonArray items = m_info.value(QLatin1String(key)).toArray();
        QStringList names;
        for (const auto &item : items) {
            const QString name = JsonValue::textForm(item).trimmed();
            if (!name.isEmpty())
                names.append(ServiceText::isolated(name));
        }
        if (names.isEmpty())
            return;
        const QString title = JXLocalizedString(QString::fromLatin1(label));
        m_labels.append(title);
        m_information
            += title + QStringLiteral(":  ") + names.join(QStringLiteral(", ")) + QLatin1Char('\n');
    };
    listLine("actors", JX_LOCALIZABLE("Actor"));
    listLine("director", JX_LOCALIZABLE("Director"));
    listLine("writer", JX_LOCALIZABLE("Writer"));
    QStringList genreNames;
    const bool vietnamese = JXGetPath::getLangFromDefault() == QLatin1String("vi");
    for (const auto &genre : std::as_const(m_genres)) {
        const QJsonObject object = genre.toObject();
        const QString name
            = JsonValue::textForm(object.value(QLatin1String(vietnamese ? "name_vi" : "name")));
        if (!name.isEmpty())
            genreNames.append(ServiceText::isolated(name));
    }
    if (!genreNames.isEmpty()) {
        const QString title = JXLocalizedString(QStringLiteral("Genre"));
        m_labels.append(title);
        m_information += title + QStringLiteral(":  ") + genreNames.join(QStringLiteral(", "))
            + QLatin1Char('\n');
    }
    for (const auto &[key, label] : { std::pair { "year", JX_LOCALIZABLE("Year") },
                                      std::pair { "country", JX_LOCALIZABLE("Country") },
                                      std::pair { "language", JX_LOCALIZABLE("Language") } }) {
        const QString value = JsonValue::textForm(m_info.value(QLatin1String(key))).trimmed();
        if (value.isEmpty())
            continue;
        const QString title = JXLocalizedString(QString::fromLatin1(label));
        m_labels.append(title);
        m_information
            += title + QStringLiteral(":  ") + ServiceText::isolated(value) + QLatin1Char('\n');
    }
    // Marks a full text still being made for the previous content as stale: setFullText() drops it
    // by this number.
    ++m_generation;
    bool shortened = false;
    if (m_description.size() > kSyncChars) {
        // Read whole, a description of millions of characters would hold the screen:
        // its start gives the short form, the rest waits for "read more".
        m_short = shortTextOf(fullTextOf(m_description.left(kSyncChars), m_information), limit(),
                              &shortened);
        // When the start is not shortened, for example because it is nearly all markup and leaves
        // little text, it cannot stand for the whole, and the description is read in full below.
        if (shortened) {
            m_full.clear();
            m_fullReady = false;
            m_state = ShortWithMore;
            return;
        }
    }
    m_full = fullTextOf(m_description, m_information);
    m_fullReady = true;
    m_short = shortTextOf(m_full, limit(), &shortened);
    // A rebuild always folds the text again: FullWithLess is not among the states chosen here.
    m_state = m_full.isEmpty() ? NoText : shortened ? ShortWithMore : FullOnly;
}

// The caller passes the generation the text was made for. The state is left alone, so the short
// form goes on showing until it is changed elsewhere.
void JXDescriptionText::setFullText(quint64 generation, const QString &full)
{
    if (generation != m_generation)
        return; // made for a film or a language that is no longer shown
    m_full = full;
    m_fullReady = true;
}

QString JXDescriptionText::fullTextOf(const QString &description, const QString &information)
{
    QString text = description.isEmpty() ? QString() : description + QStringLiteral("\n\n");
    // The service writes its own breaks; the description runs as one paragraph.
    text.replace(QLatin1String("<br />"), QLatin1String("\n"));
    text.remove(QLatin1Char('\n'));
    // The description runs on into the information block in one paragraph: its
    // direction must end with it.
    text = ServiceText::isolated(
        HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(text).trimmed());
    // Null and empty differ here: null leaves the block out, while an empty string still gets its
    // heading.
    if (!information.isNull())
        text += QStringLiteral("\n\n") + JXLocalizedString(QStringLiteral("Information"))
            + QLatin1Char('\n') + information;
    return text;
}

QString JXDescriptionText::shortTextOf(const QString &full, int limit, bool *shortened)
{
    if (shortened)
        *shortened = false;
    if (full.size() <= limit)
        return full;
    // Cut at the last boundary at or before the limit, so a letter and its marks stay
    // together, then finish the word: a genre never shows as half of its name.
    // The finders read only a window past the limit: a text of millions of
    // characters is not analysed whole for a cut near its start.
    const QString window = full.left(limit + 256);
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, window);
    letters.setPosition(limit);
    // Stepping back may find no boundary after the start, when one cluster fills the whole
    // stretch; the plain limit is then used, so the cut is never at 0 for a positive limit.
    qsizetype cut = letters.isAtBoundary() ? limit : letters.toPreviousBoundary();
    if (cut <= 0)
        cut = limit;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, window);
    words.setPosition(cut);
    // Moves forward, so the result can pass the limit: with a limit of 170 and a word from 165 to
    // 174, the cut lands on 174.
    if (!words.isAtBoundary()) {
        const qsizetype end = words.toNextBoundary();
        cut = end < 0 ? window.size() : end;
    }
    // Inside the information block the whole line stays: "Lãng mạn" is one genre.
    const qsizetype block = full.lastIndexOf(
        QStringLiteral("\n\n") + JXLocalizedString(QStringLiteral("Information")) + u'\n');
    if (block >= 0 && cut > block) {
        const qsizetype lineEnd = full.indexOf(u'\n', cut);
        cut = lineEnd < 0 ? full.size() : lineEnd;
    }
    // A cut the footer would not make shorter shows the text whole.
    const QString footer = QStringLiteral("... ") + JXLocalizedString(QStringLiteral("read more"));
    // With the English footer of 13 characters, a cut at 170 in a text of 183 would save nothing,
    // so the text is returned whole; at 184 it is cut.
    if (full.size() - cut <= footer.size())
        return full;
    if (shortened)
        *shortened = true;
    // A cut inside a name or the description closes its isolate before the footer.
    return ServiceText::leftClosed(full, cut) + footer;
}

namespace {

// The values index the tags array in openTag(): a further style needs a larger array there.
enum class Style : unsigned char { Base, Heading, Label, Footer };

// A stretch counted in UTF-16 units from the start of the whole text, not of a passage.
struct Span
{
    qsizetype from;
    qsizetype length;
    Style kind;
};

// The styled stretches of the text, in order; the rest is Base.
std::vector<Span> spansOf(const QString &text, const QStringList &labels, const QString &footerWord)
{
    std::vector<Span> spans;
    // Drops a stretch that was not found, so the result of indexOf() can be passed in as it is.
    const auto mark = [&](qsizetype from, qsizetype length, Style kind) {
        if (from >= 0 && length > 0)
            spans.push_back({ from, length, kind });
    };
    const QString heading = JXLocalizedString(QStringLiteral("Information"));
    // The block follows the description; labels are looked for inside it only.
    const qsizetype block = text.lastIndexOf(QStringLiteral("\n\n") + heading + QLatin1Char('\n'));
    if (block >= 0)
        mark(block + 2, heading.size(), Style::Heading);
    // Without the block the search starts at the end of the text and finds nothing: a word such as
    // "Actor:" in the description is not styled as a label.
    const qsizetype labelsFrom = block >= 0 ? block + 2 + heading.size() : text.size();
    for (const QString &label : labels) {
        if (!label.isEmpty())
            mark(text.indexOf(label + QLatin1Char(':'), labelsFrom), label.size(), Style::Label);
    }
    // The footer stands at the end, so the last match is taken and the same word earlier in the
    // text stays plain.
    if (!footerWord.isEmpty())
        mark(text.lastIndexOf(footerWord), footerWord.size(), Style::Footer);
    std::sort(spans.begin(), spans.end(),
              [](const Span &a, const Span &b) { return a.from < b.from; });
    // Later marks win where two overlap, as when each was painted over the last.
    std::vector<Span> out;
    // Leaves the spans sorted and apart, as htmlOf() needs. A span 10 to 15 followed by one from
    // 12 is cut to 10 to 12; one that starts no earlier than the new span is removed. Whatever the
    // earlier span had beyond the later one becomes Base.
    for (const Span &span : spans) {
        while (!out.empty() && out.back().from + out.back().length > span.from) {
            Span &last = out.back();
            if (last.from >= span.from) {
                out.pop_back();
                continue;
            }
            last.length = span.from - last.from;
        }
        out.push_back(span);
    }
    return out;
}

const QString &openTag(Style kind)
{
    static const QString none;
    if (kind == Style::Base)
        return none;
    // The table is rewritten on each call that is not for Base, so colours and sizes are current.
    // The reference returned is to be used before the next such call, as appendRun() does.
    static QString tags[4];
    const bool pad = DeviceHelper::isDeviceIPad();
    const QString white = QStringLiteral("color:%1;").arg(JXColor::whiteColor().name());
    tags[int(Style::Heading)] = QStringLiteral("<span style=\"%1font-size:14px;\">").arg(white);
    tags[int(Style::Label)]
        = QStringLiteral("<span style=\"%1font-size:%2px;\">").arg(white).arg(pad ? 13 : 12);
    tags[int(Style::Footer)]
        = QStringLiteral("<a href=\"%1:toggle\" style=\"color:%2;text-decoration:none;\">")
              .arg(JXDescriptionText::kReadMoreScheme, JXColor::orangeColor().name());
    return tags[int(kind)];
}

QString closeTag(Style kind)
{
    switch (kind) {
    case Style::Base:
        return {};
    case Style::Footer:
        return QStringLiteral("</a>");
    default:
        return QStringLiteral("</span>");
    }
}

void appendRun(QString &html, const QString &text, qsizetype from, qsizetype to, Style kind)
{
    // Empty and reversed ranges write nothing; htmlOf() counts on this where spans touch or a span
    // begins before the passage.
    if (to <= from)
        return;
    // Escaping has to come before the line breaks are put in, or the break tags would themselves
    // be escaped and show as text.
    QString run = text.mid(from, to - from).toHtmlEscaped();
    run.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    html += openTag(kind) + run + closeTag(kind);
}

// The rich text of text[from, to).
QString htmlOf(const QString &text, const std::vector<Span> &spans, qsizetype from, qsizetype to)
{
    // The div is left open so that styledPassages() can still add a link inside it; both callers
    // close it.
    QString html
        = QStringLiteral("<div style=\"color:%1;\">").arg(JXColor::textNameCommend().name());
    qsizetype at = from;
    for (const Span &span : spans) {
        // Clips each span to the range. For 100 to 200, a span 90 to 110 is styled from 100 to
        // 110, and a span 190 to 210 up to 200; the passage that starts at 200 styles its
        // remaining ten characters.
        const qsizetype spanEnd = span.from + span.length;
        if (spanEnd <= at || span.from >= to)
            continue;
        appendRun(html, text, at, span.from, Style::Base);
        const qsizetype runFrom = std::max(at, span.from);
        const qsizetype runTo = std::min(to, spanEnd);
        appendRun(html, text, runFrom, runTo, span.kind);
        at = runTo;
    }
    appendRun(html, text, at, to, Style::Base);
    return html;
}

} // namespace

// Built from kReadMoreScheme, which has to stay defined above it in this file: statics of one file
// are initialised in the order of their definitions.
const QString JXDescriptionText::kMorePassagesLink
    = JXDescriptionText::kReadMoreScheme + QStringLiteral(":more");

// The footer word must already be part of the text; it is only found and turned into a link here,
// not added.
QString JXDescriptionText::styledHtml(const QString &text, const QStringList &labels,
                                      const QString &footerWord)
{
    return htmlOf(text, spansOf(text, labels, footerWord), 0, text.size())
        + QStringLiteral("</div>");
}

qsizetype JXDescriptionText::passageEnd(const QString &text, qsizetype from)
{
    // A short rest stays with the passage before: the footer is never a passage alone.
    if (text.size() - from <= kPassageChars + kPassageChars / 4)
        return text.size();
    const qsizetype at = from + kPassageChars;
    // Looks back over the last quarter of the passage and cuts just after a space. Were
    // kPassageChars 1000, a rest of up to 1250 would stay whole, and a longer one would be cut
    // between 751 and 1000.
    for (qsizetype i = at; i > at - kPassageChars / 4; --i) {
        if (text.at(i - 1).isSpace())
            return i;
    }
    // No space near: between two characters, a letter keeping its marks.
    qsizetype cut = at;
    // Steps back while the cut would split a surrogate pair, part a mark from its letter or fall
    // before a zero-width joiner. It stops at from + 1, so each passage takes at least one
    // character and the loop in styledPassages() ends.
    while (cut > from + 1
           && (text.at(cut).isLowSurrogate() || text.at(cut).isMark()
               || text.at(cut).unicode() == 0x200D))
        --cut;
    return cut;
}

QStringList JXDescriptionText::styledPassages(const QString &text, const QStringList &labels,
                                              const QString &footerWord, int shown)
{
    // The footer follows the text; the text is never copied whole to carry it.
    const std::vector<Span> spans = spansOf(text, labels, {});
    const auto link = [](const QString &address, const QString &word) {
        return QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:none;\">")
                   .arg(address, JXColor::orangeColor().name())
            + word.toHtmlEscaped() + QStringLiteral("</a>");
    };
    QStringList passages;
    qsizetype from = 0;
    // At least one passage is made for a text that is not empty, even when shown is 0 or less.
    while (from < text.size() && passages.size() < std::max(1, shown)) {
        const qsizetype to = passageEnd(text, from);
        QString html = htmlOf(text, spans, from, to);
        // The link for more goes on the last passage allowed while text remains. Of three passages
        // with shown at 2, the second carries it; with shown at 3, the third reaches the end and
        // carries the footer word instead.
        if (to < text.size() && passages.size() + 1 == std::max(1, shown))
            html += QStringLiteral("... ")
                + link(kMorePassagesLink, JXLocalizedString(QStringLiteral("read more")));
        else if (to == text.size() && !footerWord.isEmpty())
            html += QStringLiteral(" ")
                + link(kReadMoreScheme + QStringLiteral(":toggle"), footerWord);
        passages.append(html + QStringLiteral("</div>"));
        from = to;
    }
    return passages;
}

QStringList JXDescriptionText::fullPassages(int shown, bool withLess) const
{
    // Also the case while a long description waits for setFullText().
    if (m_full.isEmpty())
        return {};
    return styledPassages(m_full, m_labels,
                          withLess ? JXLocalizedString(QStringLiteral("Less")) : QString(), shown);
}

QString JXDescriptionText::html() const
{
    switch (m_state) {
    case FullWithLess:
        // The word is appended so that spansOf() finds it last and makes it the link; m_short
        // already ends with its own footer.
        return styledHtml(m_full + QStringLiteral(" ") + JXLocalizedString(QStringLiteral("Less")),
                          m_labels, JXLocalizedString(QStringLiteral("Less")));
    case ShortWithMore:
        return styledHtml(m_short, m_labels, JXLocalizedString(QStringLiteral("read more")));
    case FullOnly:
        return styledHtml(m_full, m_labels, {});
    case NoText:
        break;
    }
    return {};
}
