/*
 * Reads a source tree as text and searches it with regular expressions for style sheets, colours,
 * look names, seam lookups and singleton calls. Each search gets its files from read() and blanks
 * their comments first, so that prose is not taken for code. The fault functions then compare what
 * was found with the tables of allowed places below, in both directions: something extra is a
 * fault, and so is a table row the code no longer bears out. A failed or too small read is
 * reported as a fault as well, since an empty search would otherwise look like a pass.
 */
#include "SourceScan.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace SourceScan {

namespace {

// A row is matched by the exact file path, relative to the scanned root, and the exact text a
// search reports, so a changed argument in a colour call needs a changed row.
struct Allowed
{
    const char *file;
    const char *call;
    int count;
    const char *reason;
};

// What of a style sheet or a colour may stay outside ui/style, by file and what was
// found, with the reason. Each must still be there.
const QList<Allowed> kAllowedColours = {
    { "player/JXPlayerListView.cpp", ".setAlpha(255)", 1,
      "the player panel's colour made opaque under the episode list: the panel's own lets "
      "the subtitle's letters through" },
};

// The screens' lookups of a seam, exactly.
const QList<Allowed> kSeamLookups = {};

// The screens' calls to a singleton, exactly.
const QList<Allowed> kSingletonCalls = {
    { "account/AccountRows.cpp", "JXShowLoginViewHelper::shareInstance()", 3,
      "the sign-in overlay's opener: it lives in account/, above the seams, which cannot name it; "
      "the shared sign-in rows open it or clear its flag" },
    { "account/JXExtendViewController.cpp", "JXShowLoginViewHelper::shareInstance()", 1,
      "the sign-in overlay's opener: it lives in account/, above the seams, which cannot name it; "
      "the empty payment opener of a screen nothing opens" },
    { "account/LoginView.cpp", "JXShowLoginViewHelper::shareInstance()", 4,
      "the sign-in overlay's opener: it lives in account/, above the seams, which cannot name it; "
      "the overlay tells it that it closed, and opens again after a sign-out" },
    { "account/MoreController.cpp", "JXShowLoginViewHelper::shareInstance()", 1,
      "the sign-in overlay's opener: it lives in account/, above the seams, which cannot name it; "
      "the More header's sign-in button" },
    { "browse/JXFeatureTableView.cpp", "Reachability::shared()", 1,
      "whether the network is up: connect needs the object itself, and tests replace it, so a held "
      "reference would dangle" },
    { "detail/JXDetailEpisodeCell.cpp", "DLManager::attachListenerWithObject()", 1,
      "a download's progress for a cell, static, through the engine" },
    { "detail/JXFilmDetailViewController.cpp", "JXFacebookHelper::shareFacebookWithURL()", 1,
      "the share sheet's static opener, through the navigator" },
    { "detail/JXFilmDetailViewController.cpp", "Reachability::shared()", 1,
      "whether the network is up: connect needs the object itself, and tests replace it, so a held "
      "reference would dangle" },
    { "detail/JXHeaderFilmDetailView.cpp", "DLManager::attachListenerWithObject()", 1,
      "a download's progress for a cell, static, through the engine" },
    { "downloads/DownloadListController.cpp", "DLManager::attachListenerWithObject()", 1,
      "a download's progress for a cell, static, through the engine" },
};

// Compared with the first part of a file's relative path, so subfolders of these are included.
const QStringList kSingletonFolders
    = { QStringLiteral("account"), QStringLiteral("browse"), QStringLiteral("comments"),
        QStringLiteral("detail"), QStringLiteral("downloads") };

// Static helpers that reach a singleton inside: a call to any of them is one.
const QStringList kSingletonHelpers
    = { QStringLiteral("JXShowLoginViewHelper"), QStringLiteral("JXFacebookHelper"),
        QStringLiteral("DLManager") };

// Lines are numbered from 1 but section() counts from 0; a number past the end gives an empty
// text.
QString lineText(const QString &code, int line)
{
    return code.section(u'\n', line - 1, line - 1).trimmed();
}

// The call's text from at to its closing bracket on the same line, or to the end of
// what matched when the bracket closes on a later line.
QString upToClose(const QString &line, qsizetype at, qsizetype matchEnd)
{
    // A match that does not end on an opening bracket, such as Qt::white, is already whole. The
    // test for 0 comes first because at(matchEnd - 1) would then be out of range.
    if (matchEnd == 0 || (line.at(matchEnd - 1) != u'(' && line.at(matchEnd - 1) != u'{'))
        return line.mid(at, matchEnd - at).simplified();
    // Counting starts on the matched bracket itself, so nested calls stay inside: QColor(f(1), 2)
    // reaches depth 2 at f and is cut at the last bracket, where the depth returns to 0.
    int depth = 0;
    for (qsizetype i = matchEnd - 1; i < line.size(); ++i) {
        if (line.at(i) == u'(' || line.at(i) == u'{')
            ++depth;
        else if ((line.at(i) == u')' || line.at(i) == u'}') && --depth == 0)
            return line.mid(at, i + 1 - at).simplified();
    }
    return line.mid(at, matchEnd - at).simplified();
}

// Whether the text before a Class::name( on its line makes it the function's
// definition: a return type at the line's start (or nothing, for one on the line above).
bool isDefinition(const QString &before)
{
    // The text before must start in the first column. "void " and an empty text pass as
    // definitions; "return " fails on the keyword list, and "    " fails because an indented call
    // has spaces before it. Loosening the start of the pattern would make ordinary calls vanish
    // from the counts.
    static const QRegularExpression type(
        QStringLiteral("^(?:(?:const\\s+)?(?!(?:return|co_return|else|case|throw|new|delete)\\b)"
                       "[A-Za-z_][\\w:<>]*(?:\\s*[&*]\\s*|\\s+))?$"));
    return type.match(before).hasMatch();
}

QString sourceForm(const QList<Calls> &table)
{
    QString out;
    for (const Calls &row : table) {
        // The reason is filled in last, so a percent sign and digit inside it are not taken for a
        // place marker. Its quotes are escaped to keep the printed row valid as C++ source.
        out += QStringLiteral("    { \"%1\", \"%2\", %3,\n      \"%4\" },\n")
                   .arg(row.file, row.call)
                   .arg(row.count)
                   .arg(QString(row.reason).replace(u'"', QStringLiteral("\\\"")));
    }
    return out;
}

// The found calls against the allowed table: what differs, then the found table whole
// (reasons kept, or taken from the same call elsewhere) to paste over the allowed one.
QStringList tableFaults(QList<Calls> found, const QList<Allowed> &allowed, const QString &what)
{
    // Found rows are taken out of byPlace one by one, so what remains after the loop is the
    // allowed rows that no call matched.
    QMap<std::pair<QString, QString>, const Allowed *> byPlace;
    QMap<QString, QString> reasonOfCall;
    for (const Allowed &row : allowed) {
        byPlace.insert({ QString::fromUtf8(row.file), QString::fromUtf8(row.call) }, &row);
        reasonOfCall.insert(QString::fromUtf8(row.call), QString::fromUtf8(row.reason));
    }
    QStringList faults;
    for (Calls &row : found) {
        // take() gives a null pointer for a place the table does not have.
        const Allowed *known = byPlace.take({ row.file, row.call });
        if (known) {
            row.reason = QString::fromUtf8(known->reason);
            if (known->count != row.count)
                faults << QStringLiteral("%1: %2 %3 times, allowed %4")
                              .arg(row.file, row.call)
                              .arg(row.count)
                              .arg(known->count);
        } else {
            // Left empty when no row has this call; where rows of several files give it different
            // reasons, the last one is used.
            row.reason = reasonOfCall.value(row.call);
            faults << QStringLiteral("%1: %2 %3 times, not allowed")
                          .arg(row.file, row.call)
                          .arg(row.count);
        }
    }
    for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it)
        faults << QStringLiteral("%1: %2 allowed %3 times, no longer found")
                      .arg(it.key().first, it.key().second)
                      .arg(it.value()->count);
    // The table is added just when something differs, so an empty result means that code and table
    // agree.
    if (!faults.isEmpty())
        faults << QStringLiteral("The %1 found, as the table's source:\n%2")
                      .arg(what, sourceForm(found));
    return faults;
}

// The calls (Class::function, the pattern's two captures) in the sources, counted per
// file and call, in file and call order; definitions skipped.
QList<Calls> callsIn(const QList<Source> &sources, const QRegularExpression &call,
                     const std::function<bool(const QRegularExpressionMatch &)> &counts)
{
    QList<Calls> found;
    for (const Source &source : sources) {
        QMap<QString, int> perCall;
        // Matching goes line by line, so a class, its function and the opening bracket count as a
        // call when they stand on one line.
        const QStringList lines = withoutComments(source.code).split(u'\n');
        for (const QString &line : lines) {
            for (const QRegularExpressionMatch &m : call.globalMatch(line)) {
                // Both tests see the blanked line. The key is built from the captures and a fixed
                // "()", so calls with different arguments add up in one row.
                if (counts(m) && !isDefinition(line.left(m.capturedStart())))
                    ++perCall[m.captured(1) + QStringLiteral("::") + m.captured(2)
                              + QStringLiteral("()")];
            }
        }
        // The map is sorted by call and the sources by file, which gives the rows a stable order.
        for (auto it = perCall.cbegin(); it != perCall.cend(); ++it)
            found.append({ source.file, it.key(), it.value(), QString() });
    }
    return found;
}

QStringList withReadFault(const QString &fault, QStringList faults)
{
    // Put in front, because sources that were not read can explain the faults after it.
    if (!fault.isEmpty())
        faults.prepend(fault);
    return faults;
}

} // namespace

// Collects the matching files below root with paths relative to it. The result may hold both
// sources and a fault, so callers must look at the fault before they trust a short list.
Read read(const QString &root, qsizetype least, const QStringList &patterns)
{
    Read out;
    const QDir dir(root);
    QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // The remaining files are still read; a later failure replaces this message.
            out.fault = QStringLiteral("%1: %2").arg(path, file.errorString());
            continue;
        }
        out.sources.append({ dir.relativeFilePath(path), QString::fromUtf8(file.readAll()) });
    }
    // The directory iterator promises no order; sorting keeps reports the same from one machine to
    // the next.
    std::sort(out.sources.begin(), out.sources.end(),
              [](const Source &a, const Source &b) { return a.file < b.file; });
    // Catches a wrong root, under which no file and so no fault would be found. An earlier open
    // error is the more exact message and is kept.
    if (out.fault.isEmpty() && out.sources.size() < least)
        out.fault = QStringLiteral("read %1 files of %2 under %3, fewer than the %4 expected")
                        .arg(out.sources.size())
                        .arg(patterns.join(u' '), root)
                        .arg(least);
    return out;
}

// Walks the text once with a small state machine and writes spaces over comments. Length and line
// breaks stay the same, so line numbers and columns found in the result also hold for the
// original: "x = 1; // n" becomes "x = 1; " and four spaces.
QString withoutComments(const QString &code)
{
    QString out = code;
    enum { Code, Line, Block, String, Char } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            // Comment marks are looked for in the Code state alone, so two slashes inside a string
            // literal stay as they are.
            if (c == u'/' && next == u'/')
                state = Line;
            else if (c == u'/' && next == u'*')
                state = Block;
            else if (c == u'"')
                state = String;
            else if (c == u'\'')
                state = Char;
            break;
        case String:
        case Char:
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal.
            if (c == u'\\')
                ++i;
            else if (c == (state == String ? u'"' : u'\''))
                state = Code;
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                // Both closing characters are blanked here, because the state is Code again when
                // the check after the switch runs.
                out[i] = u' ';
                out[++i] = u' ';
                state = Code;
            }
            break;
        }
        // The state has already changed at the opening slash, so that is blanked too. Line breaks
        // are kept for the line numbers.
        if ((state == Line || state == Block) && c != u'\n')
            out[i] = u' ';
    }
    return out;
}

// Goes over each line twice: for code that sets a style sheet or makes a colour, then inside each
// string literal for colours written as text. One line can give several findings, and those from
// code come first.
QList<Finding> styleAndColoursIn(const QString &code)
{
    // What follows a bracket is tested by lookahead and stays outside the match, so the match ends
    // on the bracket, where upToClose() starts counting. That is how .setAlpha(255) is reported
    // whole, as its table row spells it. QColor(r, g, b) is found through its comma and
    // QColor(other) is not; .setAlpha(a) passes because its argument is no number.
    static const QRegularExpression inCode(QStringLiteral(
        "setStyleSheet\\s*\\("
        "|\\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan"
        "|magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray|transparent|color0"
        "|color1)\\b"
        "|\\bQt::GlobalColor\\b|\\busing\\s+namespace\\s+Qt\\s*;"
        "|\\bQColorConstants::(?:Svg::)?\\w+"
        "|\\bQColor::from\\w+\\s*\\("
        // Built from channels, text or another way than a colour of the palette.
        "|\\bQColor\\s*(?:\\w+\\s*)?[({](?=\\s*(?:[-+.\\d'\"]|u8?\"|u\"|L\"|Q(?:String|Latin1"
        "String|ByteArray|AnyStringView|StringView)\\w*\\b|Qt::|QRgb|[^(){};,]*,))"
        "|\\bqRgba?(?:64)?\\s*\\("
        "|\\.set(?:Rgb|Rgba|Rgba64|RgbF|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF|NamedColor|Red|Green"
        "|Blue|RedF|GreenF|BlueF)\\s*\\("
        "|\\.setAlphaF?\\s*\\((?=\\s*[-+.\\d])"
        "|\\.(?:lighter|darker)\\s*\\("));
    static const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\""));
    // In text: a colour's word, the whole text a colour's name, a name after a colon
    // (a style rule's value), a hex colour (not a character's number) or a function.
    static const QRegularExpression inText = [] {
        QStringList names;
        for (const QString &name : QColor::colorNames())
            names << QRegularExpression::escape(name);
        // The (?| group numbers its captures anew in each alternative, so the colour is capture 1
        // whichever one matched; a new alternative must keep to one capture. "red" and "color:
        // red" are found, while "red car" is not, as a plain name needs the whole text or a colon
        // before it.
        return QRegularExpression(
            QStringLiteral("(?|\\b(white|black|transparent)\\b|^\"\\s*(%1)\\s*\"$"
                           "|:[^;\"]*?\\b(%1)\\b"
                           "|(?<!&)(#(?:[0-9A-Fa-f]{3,4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8,9}"
                           "|[0-9A-Fa-f]{12}))\\b"
                           "|\\b((?:rgba?|hsla?|hsva?)\\s*\\())")
                .arg(names.join(u'|')),
            QRegularExpression::CaseInsensitiveOption);
    }();
    QList<Finding> found;
    const QStringList lines = withoutComments(code).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        for (const QRegularExpressionMatch &m : inCode.globalMatch(line))
            found.append({ i + 1, upToClose(line, m.capturedStart(), m.capturedEnd()) });
        for (const QRegularExpressionMatch &text : literal.globalMatch(line)) {
            // The captured literal still has its quotes, which the whole-text alternative relies
            // on.
            for (const QRegularExpressionMatch &m : inText.globalMatch(text.captured()))
                found.append({ i + 1, u'"' + m.captured(1) + u'"' });
        }
    }
    return found;
}

// Checks colours and style sheets against kAllowedColours. Files under ui/style/ are passed over,
// as that is where such code belongs.
QStringList styleFaults(const QString &guiRoot)
{
    const Read gui = read(guiRoot, kLeastGuiSources);
    QMap<std::pair<QString, QString>, int> allowed;
    for (const Allowed &row : kAllowedColours)
        allowed.insert({ QString::fromUtf8(row.file), QString::fromUtf8(row.call) }, row.count);
    QStringList faults;
    QMap<std::pair<QString, QString>, int> seen;
    for (const Source &source : gui.sources) {
        if (source.file.startsWith(QLatin1String("ui/style/")))
            continue;
        // Comments are blanked without moving lines, so a finding's line number also fits the
        // original text quoted in the message.
        for (const Finding &f : styleAndColoursIn(source.code)) {
            const std::pair<QString, QString> key { source.file, f.what };
            // A place without a row has an allowance of 0. With 1 allowed and 3 found, the first
            // passes and the second and third are each reported with their line.
            if (++seen[key] > allowed.value(key))
                faults << QStringLiteral("%1:%2 %3: %4")
                              .arg(source.file)
                              .arg(f.line)
                              .arg(f.what, lineText(source.code, f.line));
        }
    }
    // The opposite check: a row that allows more than was found is a fault too, so an allowance
    // cannot outlive its code.
    for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
        if (seen.value(it.key()) < it.value())
            faults << QStringLiteral("%1: %2 allowed %3 times, found %4")
                          .arg(it.key().first, it.key().second)
                          .arg(it.value())
                          .arg(seen.value(it.key()));
    }
    return withReadFault(gui.fault, faults);
}

// Lists each look name with the file and line of its call, once per call, so a name may repeat.
// The fault pointer must not be null; it is overwritten on every call and left empty on success.
QList<Look> looksAsked(const QString &guiRoot, QString *fault)
{
    // Runs over the whole file and up to the next semicolon, so calls that span lines are covered,
    // and setLook(on ? "a" : "b") gives both names.
    static const QRegularExpression asked(QStringLiteral("setLook\\([^;]*"));
    static const QRegularExpression name(QStringLiteral("\"(\\w+)\""));
    const Read gui = read(guiRoot, kLeastGuiSources);
    QList<Look> looks;
    for (const Source &source : gui.sources) {
        if (source.file.startsWith(QLatin1String("ui/style/")))
            continue; // the style folder defines setLook: its screens are elsewhere
        const QString code = withoutComments(source.code);
        for (const QRegularExpressionMatch &call : asked.globalMatch(code)) {
            // The line is the number of line breaks before the call plus one.
            const QString place = QStringLiteral("%1:%2")
                                      .arg(source.file)
                                      .arg(code.left(call.capturedStart()).count(u'\n') + 1);
            for (const QRegularExpressionMatch &look : name.globalMatch(call.captured()))
                looks.append({ look.captured(1), place });
        }
    }
    *fault = gui.fault;
    // Finding no look at all counts as a fault, so a search that has stopped matching does not
    // pass unnoticed.
    if (fault->isEmpty() && looks.isEmpty())
        *fault = QStringLiteral("no look asked for under ") + guiRoot;
    return looks;
}

QList<Calls> seamLookups(const QString &guiRoot, QString *fault)
{
    // "current" is captured although it is fixed, because callsIn() builds its key from two
    // captures.
    static const QRegularExpression lookup(QStringLiteral("\\b(\\w+)::(current)\\s*\\(\\s*\\)"));
    Read gui = read(guiRoot, kLeastGuiSources);
    // Files under app/ and ui/ may look a seam up and are taken out before counting. The size
    // check in read() has already run on the full set.
    gui.sources.removeIf([](const Source &source) {
        return source.file.startsWith(QLatin1String("app/"))
            || source.file.startsWith(QLatin1String("ui/"));
    });
    *fault = gui.fault;
    return callsIn(gui.sources, lookup, [](const QRegularExpressionMatch &) { return true; });
}

// kSeamLookups is empty, so each lookup found is reported as not allowed.
QStringList seamFaults(const QString &guiRoot)
{
    QString fault;
    const QList<Calls> found = seamLookups(guiRoot, &fault);
    return withReadFault(fault, tableFaults(found, kSeamLookups, QStringLiteral("lookups")));
}

QList<Calls> singletonCalls(const QString &guiRoot, QString *fault)
{
    // The closing bracket is optional and matched just when nothing stands between the two, so a
    // match ending in ")" is a call without arguments.
    static const QRegularExpression call(QStringLiteral("\\b(\\w+)::(\\w+)\\s*\\((?:\\s*\\))?"));
    static const QRegularExpression accessor(
        QStringLiteral("^(?:sharedInstance|shareInstance|sharedTracker|shared|current)$"));
    Read gui = read(guiRoot, kLeastGuiSources);
    // A file directly in the root has its own name as first part, which is no listed folder, and
    // so drops out.
    gui.sources.removeIf([](const Source &source) {
        return !kSingletonFolders.contains(source.file.section(u'/', 0, 0));
    });
    *fault = gui.fault;
    // read() can find enough files overall while none lies in the listed folders, as after a
    // folder is renamed.
    if (fault->isEmpty() && gui.sources.isEmpty())
        *fault = QStringLiteral("none of the screens' folders under ") + guiRoot;
    // An accessor takes nothing; a helper is named without its arguments.
    return callsIn(gui.sources, call, [](const QRegularExpressionMatch &m) {
        // The accessor test comes first and decides alone: shared() counts for any class, while
        // shared(x) does not, even for a listed helper. Other functions count just when their
        // class is one of the helpers.
        if (accessor.match(m.captured(2)).hasMatch())
            return m.captured().endsWith(u')');
        return kSingletonHelpers.contains(m.captured(1));
    });
}

// Counts must match kSingletonCalls exactly, so removing a call also needs its row changed.
QStringList singletonFaults(const QString &guiRoot)
{
    QString fault;
    const QList<Calls> found = singletonCalls(guiRoot, &fault);
    return withReadFault(fault, tableFaults(found, kSingletonCalls, QStringLiteral("calls")));
}

} // namespace SourceScan
