// The string tables: every key the program hands to JXLocalizedString (directly, through
// one of the helpers below, or marked with JX_LOCALIZABLE where a table of titles holds
// it) has one entry in each language's
// table, no entry holds more than one source (the compiler keeps only the last, and
// the others' translations are silently lost), and each compiled table answers every
// entry as written.
#include "core/base/LocalizationSystem.h"
#include "support/SourceScan.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QStringList kLanguages = { QStringLiteral("vi"), QStringLiteral("en") };

// The least number of sources a read of src finds: fewer, and it has lost its folder.
constexpr qsizetype kLeastSources = 300;

struct Entry
{
    QStringList sources;
    QString translation;
    qint64 line = 0;
};

struct Table
{
    QList<Entry> entries;
    QStringList contexts;
    QString error;
};

Table readTable(const QString &code)
{
    Table table;
    QFile file(QStringLiteral(VOD_SOURCE_DIR "/resources/i18n/%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly)) {
        table.error = file.errorString();
        return table;
    }
    QXmlStreamReader xml(&file);
    Entry *entry = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            table.contexts << xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            table.entries.append(Entry {});
            entry = &table.entries.last();
            entry->line = xml.lineNumber();
        } else if (entry && xml.name() == QLatin1String("source")) {
            entry->sources << xml.readElementText();
        } else if (entry && xml.name() == QLatin1String("translation")) {
            entry->translation = xml.readElementText();
        }
    }
    if (xml.hasError())
        table.error = xml.errorString();
    return table;
}

// The C string literal starting at text[at] (a quote), unescaped; at moves past it.
QString readLiteral(const QString &text, qsizetype &at)
{
    QString value;
    for (++at; at < text.size() && text[at] != QLatin1Char('"'); ++at) {
        if (text[at] == QLatin1Char('\\') && at + 1 < text.size()) {
            ++at;
            value += text[at] == QLatin1Char('n') ? QLatin1Char('\n') : text[at];
        } else {
            value += text[at];
        }
    }
    ++at;
    return value;
}

// The string literals inside the balanced parentheses that open at text[open];
// literals separated only by white space are one.
QStringList literalsInCall(const QString &text, qsizetype open)
{
    QStringList literals;
    int depth = 0;
    bool joinNext = false;
    for (qsizetype at = open; at < text.size();) {
        const QChar c = text[at];
        if (c == QLatin1Char('"')) {
            const QString literal = readLiteral(text, at);
            if (joinNext && !literals.isEmpty())
                literals.last() += literal;
            else
                literals << literal;
            joinNext = true;
            continue;
        }
        if (!c.isSpace())
            joinNext = false;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            break;
        ++at;
    }
    return literals;
}

// Helpers that hand their text argument to JXLocalizedString: literals passed to them
// are keys too.
const QStringList kKeyHelpers
    = { QStringLiteral("showToast"), QStringLiteral("toast"), QStringLiteral("emptyStateLabel"),
        QStringLiteral("titleForBar"), QStringLiteral("showLoginAlert") };

// Key -> first place it is used ("file:line"); *fault says when src was read short.
QMap<QString, QString> keysInCode(QString *fault)
{
    static const QRegularExpression call(
        QStringLiteral(R"(\b(JXLocalizedString|JX_LOCALIZABLE|%1)\s*\()")
            .arg(kKeyHelpers.join(QLatin1Char('|'))));
    QMap<QString, QString> keys;
    const SourceScan::Read src
        = SourceScan::read(QStringLiteral(VOD_SOURCE_DIR "/src"), kLeastSources);
    *fault = src.fault;
    for (const SourceScan::Source &source : src.sources) {
        if (source.file == QLatin1String("core/base/LocalizationSystem.h"))
            continue;
        const QString &text = source.code;
        auto matches = call.globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            const qsizetype open = match.capturedEnd() - 1;
            const QString place = QStringLiteral("%1:%2").arg(
                source.file, QString::number(text.left(open).count(QLatin1Char('\n')) + 1));
            for (const QString &key : literalsInCall(text, open))
                keys.insert(key, keys.value(key, place));
        }
    }
    return keys;
}

// Letters only Vietnamese writes (not French, Spanish or German ones).
bool hasVietnameseLetter(const QString &text)
{
    static const QRegularExpression letters(
        QStringLiteral("[ảạấầẩẫậắằẳẵặẹẻẽếềểễệỉịĩọỏốồổỗộớờởỡợụủũứừửữựỳỵỷỹđơưăĐƠƯĂẢẠẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄ"
                       "ỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸ]"));
    return text.contains(letters);
}

// Vietnamese literals that never show in the interface: texts the service or its
// staff read (error reports, the feedback mail, the analytics screen name) and
// proper names. Key: the source file under src/; value: the literals, or empty for
// the whole file.
const QMap<QString, QStringList> kNeverShown = {
    { QStringLiteral("core/api/JXAPIEngineer_Report.cpp"), {} },
    { QStringLiteral("core/api/JXAPIEngineer_Download.cpp"),
      { QStringLiteral("Không lấy đươc chi tiết phim") } },
    { QStringLiteral("core/player/PlayerSession.cpp"),
      { QStringLiteral("Không lấy được link phim"), QStringLiteral("Không lấy được link phim!") } },
    { QStringLiteral("core/player/PlayerSession_Actions.cpp"),
      { QStringLiteral("Không lấy được link phim") } },
    { QStringLiteral("core/player/PlayerSession_Events.cpp"), { QStringLiteral("Link Lỗi!") } },
    { QStringLiteral("gui/account/FeedbackViewController.cpp"), {} },
    { QStringLiteral("gui/account/UserInfoViewController.cpp"),
      { QStringLiteral("Thông tin user") } },
    { QStringLiteral("gui/account/JXBankViewController.cpp"), { QStringLiteral("Đông Á") } },
    // Measured on a worker to load the fonts, never drawn.
    { QStringLiteral("gui/ui/style/JXFontFormat.cpp"), { QStringLiteral("Nổi bật Phim mới") } },
};

// Every string literal of the sources outside comments, with its place ("file:line");
// *fault says when src was read short.
QList<std::pair<QString, QString>> literalsInSources(QString *fault)
{
    QList<std::pair<QString, QString>> found;
    const SourceScan::Read src
        = SourceScan::read(QStringLiteral(VOD_SOURCE_DIR "/src"), kLeastSources);
    *fault = src.fault;
    for (const SourceScan::Source &source : src.sources) {
        const QString &text = source.code;
        const QString &name = source.file;
        for (qsizetype at = 0; at < text.size();) {
            if (text.mid(at, 2) == QLatin1String("//")) {
                at = text.indexOf(QLatin1Char('\n'), at);
                if (at < 0)
                    break;
            } else if (text.mid(at, 2) == QLatin1String("/*")) {
                at = text.indexOf(QLatin1String("*/"), at);
                if (at < 0)
                    break;
                at += 2;
            } else if (text[at] == QLatin1Char('\'') && at + 2 < text.size()) {
                at = text.indexOf(QLatin1Char('\''),
                                  at + (text[at + 1] == QLatin1Char('\\') ? 3 : 2))
                    + 1;
                if (at <= 0)
                    break;
            } else if (text[at] == QLatin1Char('"')) {
                const qsizetype line = text.left(at).count(QLatin1Char('\n')) + 1;
                found.append(
                    { readLiteral(text, at), QStringLiteral("%1:%2").arg(name).arg(line) });
            } else {
                ++at;
            }
        }
    }
    return found;
}

} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesHoldOneSourcePerEntry_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &code : kLanguages)
            QTest::newRow(qPrintable(code)) << code;
    }
    void tablesHoldOneSourcePerEntry()
    {
        QFETCH(QString, code);
        const Table table = readTable(code);
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        QCOMPARE(table.contexts, QStringList { QStringLiteral("Localizable") });
        QStringList faults;
        QSet<QString> seen;
        for (const Entry &entry : table.entries) {
            if (entry.sources.size() != 1) {
                faults << QStringLiteral("line %1 holds %2 sources: %3")
                              .arg(entry.line)
                              .arg(entry.sources.size())
                              .arg(entry.sources.join(QStringLiteral(" | ")));
                continue;
            }
            if (entry.translation.isEmpty())
                faults << QStringLiteral("line %1 has no translation: %2")
                              .arg(entry.line)
                              .arg(entry.sources[0]);
            if (seen.contains(entry.sources[0]))
                faults
                    << QStringLiteral("line %1 repeats: %2").arg(entry.line).arg(entry.sources[0]);
            seen.insert(entry.sources[0]);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void everyKeyInCodeHasAnEntryInEachTable()
    {
        QString fault;
        const QMap<QString, QString> keys = keysInCode(&fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The finder itself works: a few keys known to be looked up.
        for (const char *known : { "Dismiss", "Top Chart", "Download success", "No films yet" })
            QVERIFY2(keys.contains(QString::fromUtf8(known)), known);
        QStringList missing;
        for (const QString &code : kLanguages) {
            QSet<QString> sources;
            for (const Entry &entry : readTable(code).entries)
                for (const QString &source : entry.sources)
                    sources.insert(source);
            for (auto it = keys.cbegin(); it != keys.cend(); ++it)
                if (!sources.contains(it.key()))
                    missing << QStringLiteral("%1: \"%2\" (%3)").arg(code, it.key(), it.value());
        }
        // One line each: a failure message would be cut short.
        for (const QString &line : std::as_const(missing))
            qWarning().noquote() << line;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 keys without an entry").arg(missing.size())));
    }

    // A Vietnamese text written in the code shows in Vietnamese whatever language the
    // user chose: every one is a key the tables translate, or one the user never sees.
    void noVietnameseTextBypassesTheTables()
    {
        QString fault;
        const QMap<QString, QString> keys = keysInCode(&fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QStringList faults;
        const auto literals = literalsInSources(&fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(literals.size() > 1000); // the reader found the code's texts
        for (const auto &[literal, place] : literals) {
            if (!hasVietnameseLetter(literal) || keys.contains(literal))
                continue;
            const QString file = place.section(QLatin1Char(':'), 0, 0);
            const auto allowed = kNeverShown.constFind(file);
            if (allowed != kNeverShown.cend() && (allowed->isEmpty() || allowed->contains(literal)))
                continue;
            faults << QStringLiteral("%1: \"%2\"").arg(place, literal);
        }
        for (const QString &line : std::as_const(faults))
            qWarning().noquote() << line;
        QVERIFY2(faults.isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 Vietnamese texts outside the tables").arg(faults.size())));
    }

    // Through the program's own lookup, which also keeps the library that carries the
    // compiled tables linked in (a linker that drops unused libraries would drop it).
    void compiledTablesAnswerEveryEntry()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("VOD_HOME", home.path().toUtf8());
        LocalizationSystem &tables = LocalizationSystem::sharedLocalSystem();
        for (const QString &code : kLanguages) {
            tables.setLanguage(code);
            QCOMPARE(tables.getLanguage(), code);
            QStringList wrong;
            for (const Entry &entry : readTable(code).entries)
                for (const QString &source : entry.sources) {
                    const QString answer = tables.localizedStringForKey(source);
                    if (answer != entry.translation)
                        wrong << QStringLiteral("%1: \"%2\" answers \"%3\"")
                                     .arg(code, source, answer);
                }
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_GUILESS_MAIN(TstTranslations)
#include "tst_translations.moc"
