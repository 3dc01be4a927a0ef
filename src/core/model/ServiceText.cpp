/*
 * Keeps right-to-left text from reordering what is written around it. isolated() wraps only text
 * that carriesDirection() picks out, and leftClosed() closes what a cut leaves open. Both count
 * open isolates alike: a start adds one, a matching U+2069 takes one away and a paragraph break
 * resets the count.
 */
#include "core/model/ServiceText.h"

namespace {

bool isIsolateStart(char32_t c)
{
    return c == 0x2066 || c == 0x2067 || c == 0x2068; // LRI, RLI, FSI
}

bool movesDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ServiceText::carriesDirection(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // Latin, Vietnamese and punctuation sit below the first right-to-left block.
        if (c.unicode() < 0x0590)
            continue;
        char32_t code = c.unicode();
        // Some right-to-left letters, such as those of Adlam, lie above U+FFFF, so a surrogate
        // pair is joined before its direction is looked up.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        if (movesDirection(code))
            return true;
    }
    return false;
}

QString ServiceText::isolated(const QString &text)
{
    if (!carriesDirection(text))
        return text;
    QString out;
    out.reserve(text.size() + 4);
    out += kFirstStrongIsolate;
    int open = 0;
    const auto close = [&] {
        // The extra one closes the isolate that this function opened itself; open counts only
        // those from the text.
        out += QString(open + 1, QChar(kPopDirectionalIsolate));
        open = 0;
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.direction() == QChar::DirB) {
            // A paragraph break ends every direction; the next paragraph gets its own isolate.
            close();
            out += c;
            out += kFirstStrongIsolate;
        } else if (isIsolateStart(u)) {
            ++open;
            out += c;
        } else if (u == kPopDirectionalIsolate) {
            // A U+2069 with no start in the text would end the outer isolate early, so it is
            // dropped.
            if (open > 0) {
                --open;
                out += c;
            }
        } else {
            out += c;
        }
    }
    close();
    return out;
}

QString ServiceText::leftClosed(const QString &text, qsizetype length)
{
    QString out = text.left(length);
    int open = 0;
    for (const QChar c : std::as_const(out)) {
        if (isIsolateStart(c.unicode()))
            ++open;
        else if (c.unicode() == kPopDirectionalIsolate && open > 0)
            --open;
        else if (c.direction() == QChar::DirB)
            open = 0;
    }
    // The closers come on top of length, so the result can be longer than asked for.
    out += QString(open, QChar(kPopDirectionalIsolate));
    return out;
}
