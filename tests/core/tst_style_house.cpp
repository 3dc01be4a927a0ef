// Style lives in one place, gui/ui/style: the palette's names, the fonts, the metrics
// and the screens' one style sheet. Everywhere else in gui a widget names its look
// (JXStyleSheet::setLook) and a painter names its colour (JXColor); style-sheet text or
// a colour written any other way (SourceScan::styleAndColoursIn) coming back there fails
// here, but for the few places listed with their reasons. The sheet reaches only the
// widgets with a look: an application-wide sheet, which slows every widget down, fails
// here too.
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "support/SourceScan.h"
#include "support/TestTime.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

QString guiDir()
{
    return QStringLiteral(VOD_SOURCE_DIR "/src/gui");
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
            << QStringList { QStringLiteral("setStyleSheet(QStringLiteral(\"color: white;\"))"),
                             QStringLiteral("\"white\"") };
        QTest::newRow("sheet of names") << QStringLiteral("w->setStyleSheet(sheet);")
                                        << QStringList { QStringLiteral("setStyleSheet(sheet)") };
        QTest::newRow("hex, rgba and hsl text")
            << QStringLiteral("s = \"#ff8800\"; s = \"rgba(0, 0, 0, 10)\"; t = \"hsl(0, 1, 2)\";")
            << QStringList { QStringLiteral("\"#ff8800\""), QStringLiteral("\"rgba(\""),
                             QStringLiteral("\"hsl(\"") };
        QTest::newRow("colour names in text")
            << QStringLiteral("a = \"DarkGray\"; b = \"border: 1px solid red\";")
            << QStringList { QStringLiteral("\"DarkGray\""), QStringLiteral("\"red\"") };
        QTest::newRow("global colours")
            << QStringLiteral("p.setPen(Qt::white); p.fillRect(r, Qt::transparent);"
                              " b.setColor(Qt::red); QBrush(Qt::darkGray);")
            << QStringList { QStringLiteral("Qt::white"), QStringLiteral("Qt::transparent"),
                             QStringLiteral("Qt::red"), QStringLiteral("Qt::darkGray") };
        QTest::newRow("a global colour by number")
            << QStringLiteral("QColor c = static_cast<Qt::GlobalColor>(7); using namespace Qt;")
            << QStringList { QStringLiteral("Qt::GlobalColor"),
                             QStringLiteral("using namespace Qt;") };
        QTest::newRow("built from channels")
            << QStringLiteral("QColor(255, 255, 255); QColor(0, 0, 10, 120); QColor shade(200, "
                              "30, 30); QColor{ r, g, b };")
            << QStringList { QStringLiteral("QColor(255, 255, 255)"),
                             QStringLiteral("QColor(0, 0, 10, 120)"),
                             QStringLiteral("QColor shade(200, 30, 30)"),
                             QStringLiteral("QColor{ r, g, b }") };
        QTest::newRow("built from text or a global colour")
            << QStringLiteral("QColor(QStringLiteral(\"plum\")); QColor(Qt::GlobalColor(3));")
            << QStringList { QStringLiteral("QColor(QStringLiteral(\"plum\"))"),
                             QStringLiteral("QColor(Qt::GlobalColor(3))"),
                             QStringLiteral("Qt::GlobalColor"), QStringLiteral("\"plum\"") };
        QTest::newRow("builders and constants")
            << QStringLiteral("QColor::fromRgb(250, 250, 250); QColor::fromHsvF(0.1, 1, 1); "
                              "QColorConstants::Svg::tomato; QColorConstants::Red; qRgba(1, 2, 3, "
                              "4);")
            << QStringList { QStringLiteral("QColor::fromRgb(250, 250, 250)"),
                             QStringLiteral("QColor::fromHsvF(0.1, 1, 1)"),
                             QStringLiteral("QColorConstants::Svg::tomato"),
                             QStringLiteral("QColorConstants::Red"),
                             QStringLiteral("qRgba(1, 2, 3, 4)") };
        QTest::newRow("channels set, shades drawn")
            << QStringLiteral("c.setRgb(1, 2, 3); c.setNamedColor(n); c.setAlpha(0); "
                              "c.lighter(130); c.darker(140);")
            << QStringList { QStringLiteral(".setRgb(1, 2, 3)"),
                             QStringLiteral(".setNamedColor(n)"), QStringLiteral(".setAlpha(0)"),
                             QStringLiteral(".lighter(130)"), QStringLiteral(".darker(140)") };
        QTest::newRow("comments say white")
            << QStringLiteral("x(); // white text, Qt::red\n/* black QColor(1, 2, 3) */") << none;
        QTest::newRow("a picture's name")
            << QStringLiteral("named(\"btn_close_white.png\")") << none;
        QTest::newRow("an object name and a character")
            << QStringLiteral("setObjectName(\"#playerPage\"); t = \"&#9654;\";") << none;
        QTest::newRow("the palette's names")
            << QStringLiteral("p.setPen(JXColor::whiteColor()); QColor c(JXColor::white(14)); "
                              "QColor(m_color); QColor(); c.setAlphaF(m_opacity);")
            << none;
    }

    void findsStyleAndColours()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, found);
        QStringList whats;
        for (const SourceScan::Finding &f : SourceScan::styleAndColoursIn(code))
            whats << f.what;
        QCOMPARE(whats, found);
    }

    // No screen sets style-sheet text or writes a colour: both belong to gui/ui/style.
    void styleLivesInTheStyleFolder()
    {
        const QStringList faults = SourceScan::styleFaults(guiDir());
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 outside gui/ui/style:\n").arg(faults.size())
                            + faults.join(u'\n')));
    }

    // Every word of the sheet has its value, and every look a screen asks for has a rule.
    void everyLookHasARule()
    {
        QVERIFY2(!JXStyleSheet::sheet().contains(u'@'), "a word of the sheet has no value");
        QString fault;
        const QList<SourceScan::Look> looks = SourceScan::looksAsked(guiDir(), &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QStringList missing;
        for (const SourceScan::Look &look : looks) {
            if (JXStyleSheet::rulesOf(look.name).isEmpty())
                missing << look.place + u' ' + look.name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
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
