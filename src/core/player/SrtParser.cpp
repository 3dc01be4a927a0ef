#include "core/player/SrtParser.h"

#include <QRegularExpression>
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

// "start --> end" with anything after the end (position hints) ignored.
bool parseTimeLine(const QString &line, double &start, double &end)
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
    return start >= 0 && end >= start;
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
    // A tag never spans lines: "a <" and "b> c" on two lines stay text.
    static const QRegularExpression tags(QStringLiteral("<[^<>\\n]*>|\\{\\\\[^{}\\n]*\\}"));
    // Removing one tag may join the halves of another ("<<i>i>"): repeat until none is left.
    QString plain = text;
    for (qsizetype before = -1; before != plain.size();) {
        before = plain.size();
        plain.remove(tags);
    }
    return plain;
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
        if (parseTimeLine(block.at(timeLine), cue.start, cue.end)) {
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
        if (line.isEmpty())
            finishBlock();
        else
            block.append(line);
    }
    finishBlock();
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
    return cues;
}
