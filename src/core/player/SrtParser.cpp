#include "core/player/SrtParser.h"

#include <QStringList>

#include <algorithm>

namespace {

// Reads the digits at text[pos...] into value; false when there are none or too many.
bool readNumber(QStringView text, qsizetype &pos, int maxDigits, qint64 &value, int &digits)
{
    value = 0;
    digits = 0;
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
    }
    return digits > 0;
}

// "start --> end" with anything after the end (position hints) ignored. True when
// both times read, even when the end comes before the start.
bool readTimeLine(const QString &line, double &start, double &end)
{
    const qsizetype arrow = line.indexOf(QLatin1String("-->"));
    if (arrow < 0)
        return false;
    start = SrtParser::parseTime(QStringView(line).left(arrow).trimmed());
    QStringView rest = QStringView(line).mid(arrow + 3).trimmed();
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    if (space >= 0)
        rest = rest.left(space);
    end = SrtParser::parseTime(rest);
    return start >= 0 && end >= 0;
}

bool isIndexLine(const QString &line)
{
    if (line.isEmpty())
        return false;
    return std::all_of(line.cbegin(), line.cend(),
                       [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

} // namespace

double SrtParser::parseTime(QStringView text)
{
    qsizetype pos = 0;
    qint64 hours = 0, minutes = 0, seconds = 0, fraction = 0;
    int digits = 0;
    if (!readNumber(text, pos, 6, hours, digits) || pos >= text.size() || text[pos] != u':')
        return -1;
    ++pos;
    if (!readNumber(text, pos, 2, minutes, digits) || minutes > 59 || pos >= text.size()
        || text[pos] != u':')
        return -1;
    ++pos;
    if (!readNumber(text, pos, 2, seconds, digits) || seconds > 59 || pos >= text.size()
        || (text[pos] != u',' && text[pos] != u'.'))
        return -1;
    ++pos;
    if (!readNumber(text, pos, 3, fraction, digits) || pos != text.size())
        return -1;
    // ",5" is half a second, as ",500".
    while (digits++ < 3)
        fraction *= 10;
    return double(hours * 3600 + minutes * 60 + seconds) + double(fraction) / 1000.0;
}

QString SrtParser::plainText(const QString &text)
{
    // Tags are "<...>" without '<', '>' or a line break inside, and "{\\...}"
    // without braces or a line break inside. Removing one may join the halves of
    // another ("<<i>i>"), so removal goes on until none is left; it is done in one
    // pass over the text: a closing mark cuts the output back to the opener it
    // closes, and every mark that may still matter is kept on a stack together
    // with the nearest opener of each kind that nothing has blocked since.
    struct Mark
    {
        qsizetype at; // position in the output
        qsizetype angle; // index of the nearest open '<' in this stack, or -1
        qsizetype brace; // index of the nearest open "{\\", or -1
    };
    QString out;
    out.reserve(text.size());
    QList<Mark> marks;
    const auto top
        = [&marks](qsizetype Mark::*field) { return marks.isEmpty() ? -1 : marks.last().*field; };
    const auto cutTo = [&](qsizetype index) {
        out.truncate(marks.at(index).at);
        marks.resize(index);
    };
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            marks.append({ out.size(), marks.size(), top(&Mark::brace) });
            break;
        case '>':
            if (const qsizetype open = top(&Mark::angle); open >= 0) {
                cutTo(open);
                continue;
            }
            marks.append({ out.size(), -1, top(&Mark::brace) });
            break;
        case '{':
            // An opener only once a backslash follows it.
            marks.append({ out.size(), top(&Mark::angle), -1 });
            break;
        case '}':
            if (const qsizetype open = top(&Mark::brace); open >= 0) {
                cutTo(open);
                continue;
            }
            marks.append({ out.size(), top(&Mark::angle), -1 });
            break;
        case '\\':
            if (!out.isEmpty() && out.back() == QLatin1Char('{') && !marks.isEmpty()
                && marks.last().at == out.size() - 1)
                marks.last().brace = marks.size() - 1;
            break;
        case '\n':
            marks.append({ out.size(), -1, -1 });
            break;
        default:
            break;
        }
        out.append(c);
    }
    return out;
}

QList<SubtitleCue> SrtParser::parse(const QByteArray &data)
{
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString content = QString::fromUtf8(bytes);
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = content.split(QLatin1Char('\n'));

    QList<SubtitleCue> cues;
    QStringList block;
    auto finishBlock = [&] {
        if (block.isEmpty())
            return;
        qsizetype timeLine = 0;
        if (isIndexLine(block.first()) && block.size() > 1)
            timeLine = 1;
        SubtitleCue cue;
        if (readTimeLine(block.at(timeLine), cue.start, cue.end) && cue.end >= cue.start) {
            QStringList text;
            for (qsizetype i = timeLine + 1; i < block.size(); ++i) {
                const QString line = plainText(block.at(i)).trimmed();
                if (!line.isEmpty())
                    text.append(line);
            }
            cue.text = text.join(QLatin1Char('\n'));
            if (!cue.text.isEmpty())
                cues.append(cue);
        }
        block.clear();
    };
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            finishBlock();
            continue;
        }
        double start = 0, end = 0;
        if (!block.isEmpty() && readTimeLine(line, start, end)) {
            // A time line starts a cue even where the blank line before it is
            // missing; a number just above it is that cue's index.
            const bool indexAbove = isIndexLine(block.last());
            const QString index = indexAbove ? block.takeLast() : QString();
            finishBlock();
            if (indexAbove)
                block.append(index);
        }
        block.append(line);
    }
    finishBlock();
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
    return cues;
}
