#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One timed line (or lines) of a subtitle file, in seconds.
struct SubtitleCue
{
    double start = 0;
    double end = 0;
    QString text; // plain text, lines joined with '\n'

    bool operator==(const SubtitleCue &other) const = default;
};

// Reads SubRip files: UTF-8 with or without a byte-order mark, any line ends,
// "," or "." before the milliseconds. A blank line ends a cue, and so does a
// time line (with the index line above it), blank line or not; cues without a
// valid time line, with an end before the start or without text are skipped.
// Markup such as <i> or {\an8} is removed: the text is shown as plain text.
// The result is sorted by start time, file order kept among equal starts.
namespace SrtParser {
QList<SubtitleCue> parse(const QByteArray &data);
// "00:01:02,500" -> 62.5; -1 when malformed.
double parseTime(QStringView text);
QString plainText(const QString &text);
} // namespace SrtParser
