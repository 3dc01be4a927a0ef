// Names from the service may be any length and have no spaces: cells lay them out
// once and only a bounded part of them.
#include "support/ManualClock.h"
#include "support/TestTime.h"
#include "support/widgets/InstalledSeams.h"
#include "support/widgets/WidgetTestSetup.h"

#include "core/model/FilmObject.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/player/JXPlayerToolBarView.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

class TestCellText : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    ManualClock m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        prepareWidgetTest(m_home.path(), &m_clock);
    }

    void cleanupTestCase() { Clock::setShared(nullptr); }

    void wrapped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // lines shown
        QTest::addColumn<bool>("ellipsis"); // the last line ends in "…"
        const QString word(40, QLatin1Char('W'));
        QTest::newRow("fits") << QStringLiteral("Mai") << 1 << false;
        QTest::newRow("breaks at the space")
            << QStringLiteral("Người Bất Tử Giữa Ngàn") << 2 << false;
        QTest::newRow("word wider than the box") << word << 2 << true;
        QTest::newRow("10,000 characters, no space")
            << QString(10000, QLatin1Char('W')) << 2 << true;
        QTest::newRow("cut after the cap, fits in width")
            << QString(CellText::kMaxChars, QLatin1Char(' ')) + QStringLiteral("tail") << 1 << true;
    }

    // Every line fits the box, the text reads in order, and what does not fit ends in "…".
    void wrapped()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        const QFont font = JXFontFormat::normalFontWithSize(11);
        const QFontMetricsF metrics(font);
        const QSizeF box(100, 2 * metrics.lineSpacing() + 1);
        const QStringList shown = CellText::wrapped(text, font, box).split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), lines);
        for (const QString &line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= box.width(), qPrintable(line));
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), ellipsis);
        QString joined = shown.join(QString());
        joined.remove(QChar(0x2026));
        QVERIFY(QString(text).remove(QLatin1Char(' ')).startsWith(joined.remove(QLatin1Char(' '))));
    }

    void elided()
    {
        const QFont font = JXFontFormat::normalFontWithSize(11);
        const QString line = CellText::elided(QString(10000, QLatin1Char('W')), font, 120);
        QVERIFY(line.endsWith(QChar(0x2026)));
        QVERIFY(QFontMetricsF(font).horizontalAdvance(line) <= 120);
        QCOMPARE(CellText::elided(QStringLiteral("Mai"), font, 120), QStringLiteral("Mai"));
    }

    // 10,000 characters without a space once froze the GUI for half a minute. Each
    // paint lays out a new name (the cell remembers names it laid out); the best of
    // three is measured after a warm-up paint (fonts, placeholder), so one slow turn
    // of a loaded machine does not decide. 100 ms is generous for a sanitizer build;
    // the fault took seconds.
    void posterCellWithAHugeNamePaintsFast()
    {
        JXFilmCollectionViewCell cell(installedSeams());
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), cell.getSize().toSize());
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        const auto paintName = [&](const QString &name) {
            auto film = std::make_shared<FilmObject>(QJsonObject {
                { QStringLiteral("id"), 1001 }, { QStringLiteral("name_vi"), name } });
            cell.configCell(QVariant::fromValue(FilmPtr(film)));
            image.fill(Qt::black);
            QPainter painter(&image);
            QElapsedTimer clock;
            clock.start();
            cell.paint(&painter, option);
            return clock.elapsed();
        };
        paintName(QStringLiteral("Mai"));
        qint64 best = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 3; ++attempt)
            best = std::min(
                best,
                paintName(QString(9990, QLatin1Char('N')) + QString::number(attempt).repeated(10)));
        qInfo("best of three: %lld ms", best);
        QVERIFY2(best < TestTime::ms(100),
                 qPrintable(QStringLiteral("best of three: %1 ms").arg(best)));
        // The name line was drawn: light text pixels under the poster.
        const QRectF poster = JXFilmCollectionViewCell::posterRect(option.rect);
        bool text = false;
        for (int y = int(poster.bottom()) + 4; y < image.height() && !text; ++y) {
            for (int x = 0; x < image.width() && !text; ++x)
                text = qGray(image.pixel(x, y)) > 128;
        }
        QVERIFY(text);
    }

    // Names from the service show as the characters they are: markup draws no bold
    // text, link or picture (a picture could be read from the local disk), in labels
    // and in tool tips alike.
    void serviceTextIsPlainText()
    {
        const QString markup = QStringLiteral("<b>x</b><img src=\"file:///etc/passwd\">");
        const auto showsAsCharacters = [&](QLabel *label) {
            return label->textFormat() == Qt::PlainText && label->text() == markup
                && label->sizeHint().width()
                >= QFontMetrics(label->font()).horizontalAdvance(markup);
        };

        JXFeatureTopFilmTableViewCell strip(installedSeams());
        auto film = std::make_shared<FilmObject>(QJsonObject { { QStringLiteral("id"), 1001 } });
        strip.dataForCell({ QVariant::fromValue(FilmPtr(film)) }, QStringLiteral("7"), markup);
        QVERIFY(showsAsCharacters(strip.labelTitle()));

        QWidget surface;
        surface.resize(480, 320);
        auto *controls = new JXPlayerToolBarView(&surface);
        controls->resize(surface.size());
        controls->updateFilmName(markup);
        controls->titleLabel()->setText(markup); // as wide as it needs to be
        QVERIFY(showsAsCharacters(controls->titleLabel()));
        QVERIFY(!controls->titleLabel()->toolTip().contains(QLatin1String("<img")));
        QVERIFY(controls->titleLabel()->toolTip().contains(QLatin1String("&lt;img")));

        QWidget window;
        window.resize(320, 480);
        auto *bar = JXNavigationBar::drawJXView<JXNavigationBar>(&window);
        bar->drawButtonLeftKind(JXNavigationBar::LeftKind::Genres);
        bar->setGenreButtonText(markup.repeated(4));
        const QString tip = bar->buttonLeft()->toolTip();
        QVERIFY(!tip.isEmpty());
        QVERIFY2(!tip.contains(QLatin1String("<img")), qPrintable(tip));
    }
};

QTEST_MAIN(TestCellText)
#include "tst_cell_text.moc"
