// Style lives in one place, gui/ui/style: the palette's names, the fonts, the metrics
// and the screens' one style sheet. Everywhere else in gui a widget names its look
// (JXStyleSheet::setLook) and a painter names its colour (JXColor); style-sheet text or
// a bare colour word coming back there fails here. The sheet reaches only the widgets
// with a look: an application-wide sheet, which slows every widget down, fails here too.
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// What may stay, by file and what it found, with the reason. Empty: nothing may.
const QHash<QString, QString> kAllowed = {};

QString guiDir()
{
    return QStringLiteral(VOD_SOURCE_DIR "/src/gui");
}

// The code with its comments blanked (line breaks kept), so that a comment may say
// "white" and a line number still points at the line.
QString withoutComments(const QString &code)
{
    QString out = code;
    enum { Code, Line, Block, String, Char } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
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
                out[i] = u' ';
                out[++i] = u' ';
                state = Code;
            }
            break;
        }
        if ((state == Line || state == Block) && c != u'\n')
            out[i] = u' ';
    }
    return out;
}

struct Finding
{
    int line;
    QString what;
};

// The style sheets a piece of code sets and the colours it spells out in place of
// JXColor's names.
QList<Finding> findingsIn(const QString &code)
{
    static const QRegularExpression inCode(
        QStringLiteral("setStyleSheet\\s*\\(|\\bQt::(white|black|transparent)\\b"
                       "|QColor\\s*\\(\\s*(255\\s*,\\s*255\\s*,\\s*255|0\\s*,\\s*0\\s*,\\s*0)"
                       "\\s*[,)]"));
    static const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\""));
    static const QRegularExpression inText(
        QStringLiteral("\\b(white|black|transparent)\\b|#[0-9A-Fa-f]{3}(?:[0-9A-Fa-f]{3})?"
                       "(?:[0-9A-Fa-f]{2})?\\b|\\brgba?\\s*\\("));
    QList<Finding> found;
    const QStringList lines = withoutComments(code).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        for (const QRegularExpressionMatch &m : inCode.globalMatch(lines.at(i)))
            found.append({ i + 1, m.captured().simplified() });
        for (const QRegularExpressionMatch &text : literal.globalMatch(lines.at(i))) {
            for (const QRegularExpressionMatch &m : inText.globalMatch(text.captured()))
                found.append({ i + 1, QStringLiteral("\"%1\"").arg(m.captured()) });
        }
    }
    return found;
}

// Every finding in src/gui outside gui/ui/style, as "file:line what".
QStringList findingsInGui()
{
    QStringList faults;
    QDirIterator it(guiDir(), { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(guiDir().size() + 1);
        if (file.startsWith(QLatin1String("ui/style/")))
            continue;
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        for (const Finding &f : findingsIn(QString::fromUtf8(source.readAll()))) {
            if (!kAllowed.contains(file + u' ' + f.what))
                faults << QStringLiteral("%1:%2 %3").arg(file).arg(f.line).arg(f.what);
        }
    }
    faults.sort();
    return faults;
}

} // namespace

class TestStyleHouse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The scanner itself: what counts as style text or a bare colour, and what not.
    void findsStyleAndColours_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("found");
        const auto none = QStringList {};
        QTest::newRow("sheet with white")
            << QStringLiteral("w->setStyleSheet(QStringLiteral(\"color: white;\"));")
            << QStringList { QStringLiteral("setStyleSheet("), QStringLiteral("\"white\"") };
        QTest::newRow("sheet of names") << QStringLiteral("w->setStyleSheet(sheet);")
                                        << QStringList { QStringLiteral("setStyleSheet(") };
        QTest::newRow("hex and rgba")
            << QStringLiteral("QColor(\"#ff8800\"); s = \"rgba(0, 0, 0, 10)\";")
            << QStringList { QStringLiteral("\"#ff8800\""), QStringLiteral("\"rgba(\"") };
        QTest::newRow("painter colours")
            << QStringLiteral("p.setPen(Qt::white); p.fillRect(r, Qt::transparent);")
            << QStringList { QStringLiteral("Qt::white"), QStringLiteral("Qt::transparent") };
        QTest::newRow("spelled white and black")
            << QStringLiteral("QColor(255, 255, 255); QColor(0, 0, 0, 120);")
            << QStringList { QStringLiteral("QColor(255, 255, 255)"),
                             QStringLiteral("QColor(0, 0, 0,") };
        QTest::newRow("comments say white")
            << QStringLiteral("x(); // white text\n/* black */") << none;
        QTest::newRow("a picture's name")
            << QStringLiteral("named(\"btn_close_white.png\")") << none;
        QTest::newRow("an object name") << QStringLiteral("setObjectName(\"#playerPage\")") << none;
        QTest::newRow("the palette's names")
            << QStringLiteral("p.setPen(JXColor::whiteColor()); QColor(0, 0, 10);") << none;
    }

    void findsStyleAndColours()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, found);
        QStringList whats;
        for (const Finding &f : findingsIn(code))
            whats << f.what;
        QCOMPARE(whats, found);
    }

    // No screen sets style-sheet text or spells a colour: both belong to gui/ui/style.
    void styleLivesInTheStyleFolder()
    {
        const QStringList faults = findingsInGui();
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 outside gui/ui/style:\n").arg(faults.size())
                            + faults.join(u'\n')));
    }

    // Every word of the sheet has its value, and every look a screen asks for has a rule.
    void everyLookHasARule()
    {
        QVERIFY2(!JXStyleSheet::sheet().contains(u'@'), "a word of the sheet has no value");
        static const QRegularExpression asked(QStringLiteral("setLook\\([^;]*"));
        static const QRegularExpression name(QStringLiteral("\"(\\w+)\""));
        QStringList missing;
        QDirIterator it(guiDir(), { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile source(path);
            if (path.contains(QLatin1String("/ui/style/")) || !source.open(QIODevice::ReadOnly))
                continue; // the style folder defines setLook: its screens are elsewhere
            const QString code = QString::fromUtf8(source.readAll());
            for (const QRegularExpressionMatch &call : asked.globalMatch(code)) {
                for (const QRegularExpressionMatch &look : name.globalMatch(call.captured())) {
                    if (JXStyleSheet::rulesOf(look.captured(1)).isEmpty())
                        missing << look.captured(1);
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    }

    // A widget with a look carries its look's rules, and they style what lies in it; a
    // widget without one, beside it, stays on the plain style.
    void onlyWidgetsWithALookAreStyled()
    {
        JXColor::applyApplicationAppearance();
        QCOMPARE(qApp->styleSheet(), QString());

        QWidget page;
        auto *plain = new QLabel(QStringLiteral("plain"), &page);
        auto *tab = new QLabel(QStringLiteral("tab"), &page);
        JXStyleSheet::setLook(tab, "tabLabel");
        QCOMPARE(tab->styleSheet(), JXStyleSheet::rulesOf(QStringLiteral("tabLabel")));
        QVERIFY(!tab->styleSheet().contains(QLatin1String("tabLabelSelected")));
        QCOMPARE(tab->palette().color(QPalette::WindowText), JXColor::grayColor());
        JXStyleSheet::setLook(tab, "tabLabelSelected");
        QCOMPARE(tab->palette().color(QPalette::WindowText), JXColor::orangeColor());

        // The thin bars are rules for what lies in the area: its bars, built with it.
        auto *area = new QScrollArea(&page);
        const int plainBar = area->verticalScrollBar()->sizeHint().width();
        JXStyleSheet::setLook(area, "clearScroll");
        QCOMPARE(area->verticalScrollBar()->sizeHint().width(), 6);
        QVERIFY(plainBar != 6);

        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, TestTime::ms(5000)));
        QCOMPARE(plain->styleSheet(), QString());
        QVERIFY(!plain->style()->inherits("QStyleSheetStyle"));
        QVERIFY(!page.style()->inherits("QStyleSheetStyle"));
    }
};

QTEST_MAIN(TestStyleHouse)
#include "tst_style_house.moc"
