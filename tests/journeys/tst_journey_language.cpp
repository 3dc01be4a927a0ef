// The interface's language switched in Settings reaches every screen: after the switch
// to English no screen, pop-up or alert shows a Vietnamese text of the program's own;
// the service's names, descriptions and comments stay as the service sent them.
#include "gui/ui/screens/JXNavigationBar.h"
#include "journeys/JourneySteps.h"
#include "support/SourceScan.h"
#include "support/TestTime.h"
#include "support/widgets/JourneyDriver.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

using namespace JourneySteps;

namespace {

// The words of a text, lower case, without punctuation.
QStringList wordsOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{M}\\p{N}]+"));
    return text.toLower().split(separators, Qt::SkipEmptyParts);
}

// Letters only Vietnamese writes.
const QRegularExpression &vietnameseLetter()
{
    static const QRegularExpression letters(
        QStringLiteral("[ảạấầẩẫậắằẳẵặẹẻẽếềểễệỉịĩọỏốồổỗộớờởỡợụủũứừửữựỳỵỷỹđơưăĐƠƯĂẢẠẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄ"
                       "ỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸ]"));
    return letters;
}

// The words of the service's Vietnamese texts: every word of every Vietnamese string
// the demo service's sources hold (names, genres, row titles, descriptions, comments,
// users). A shown name may wrap anywhere between its words.
QSet<QString> serviceWords(QString *fault)
{
    QSet<QString> words;
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    const SourceScan::Read service = SourceScan::read(
        QStringLiteral(VOD_SOURCE_DIR "/demo-service"), 10, { QStringLiteral("*.cpp") });
    *fault = service.fault;
    for (const SourceScan::Source &source : service.sources) {
        auto matches = literal.globalMatch(source.code);
        while (matches.hasNext()) {
            const QString text = matches.next().captured(1);
            if (text.contains(vietnameseLetter()))
                for (const QString &word : wordsOf(text))
                    words.insert(word);
        }
    }
    return words;
}

// The texts a user reads on screen now: painted runs, and the tool tips and
// placeholders of the widgets that show.
QStringList shownTexts(const JourneyDriver &app)
{
    QStringList texts = app.visibleTexts();
    for (QWidget *widget : app.window()->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        texts << widget->toolTip();
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            texts << line->placeholderText();
        if (auto *box = qobject_cast<QTextEdit *>(widget))
            texts << box->placeholderText();
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TstJourneyLanguage : public QObject
{
    Q_OBJECT

    JourneyDriver *m_app = nullptr;
    QSet<QString> m_service;
    QStringList m_faults;

    // Notes every shown text that holds a Vietnamese word the service's texts do not.
    void audit(const QString &where)
    {
        settleEvents(4);
        for (const QString &text : shownTexts(*m_app)) {
            const QStringList words = wordsOf(text);
            if (std::any_of(words.cbegin(), words.cend(), [this](const QString &word) {
                    return word.contains(vietnameseLetter()) && !m_service.contains(word);
                }))
                m_faults << QStringLiteral("%1: \"%2\"").arg(where, text);
        }
        m_app->saveScreenshot(where);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString fault;
        m_service = serviceWords(&fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(m_service.contains(QStringLiteral("động"))); // the reader works
    }

    void englishShowsNoVietnamese()
    {
        JourneyDriver app;
        m_app = &app;
        QVERIFY(app.launch());
        // Screens built in Vietnamese before the switch: Home's film page, the Library.
        QVERIFY(openFilmFromHome(app, QStringLiteral("The Hidden Garden")));
        QVERIFY(openTab(app, QStringLiteral("Thư viện"), "JXLibraryViewController"));

        QVERIFY(openTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Cài đặt"))));
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngôn ngữ"))));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Language"))));
        audit(QStringLiteral("settings"));

        QVERIFY(app.click(Target::text(QStringLiteral("Clear cache"))));
        QVERIFY(app.waitFor(Target::className("JXAlertView")));
        audit(QStringLiteral("clear-cache"));
        app.press(Qt::Key_Escape); // its cancel button
        QVERIFY(app.waitUntilGone(Target::className("JXAlertView")));

        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXMoreViewController"));
        audit(QStringLiteral("more"));

        QVERIFY(app.click(Target::text(QStringLiteral("Feature"))));
        QVERIFY(app.waitForScreen("JXFilmDetailViewController"));
        audit(QStringLiteral("film-page"));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXFeatureViewController"));
        audit(QStringLiteral("home"));

        const Sighting rows = app.waitFor(Target::className("JXFeatureTableView"));
        QVERIFY(rows);
        const Sighting ask = app.scrollTo(Target::text(QStringLiteral("Request a film")), rows);
        QVERIFY(ask);
        app.click(ask);
        QWidget *request = app.waitFor(Target::className("RequestNewFilmViewController")).widget;
        QVERIFY(request);
        audit(QStringLiteral("request"));
        QVERIFY(app.click(Target::text(QStringLiteral("Send")), request));
        QVERIFY(app.waitFor(Target::className("JXAlertView")));
        audit(QStringLiteral("request-refused"));
        app.press(Qt::Key_Escape); // its one answer
        QVERIFY(app.waitUntilGone(Target::className("JXAlertView")));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitUntilGone(Target::className("RequestNewFilmViewController")));

        QVERIFY(openTab(app, QStringLiteral("Top Chart"), "JXTopChartViewController"));
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("The "))));
        audit(QStringLiteral("top-chart"));
        QVERIFY(openTab(app, QStringLiteral("Movies"), "JXMovieViewController"));
        audit(QStringLiteral("movies"));

        QVERIFY(openTab(app, QStringLiteral("Library"), "JXLibraryViewController"));
        for (const char *page : { "Offline", "  Recent  ", "  Favorite  " }) {
            const QString title = QString::fromLatin1(page).trimmed();
            QVERIFY(app.click(Target::text(title)));
            audit(QStringLiteral("library-") + title.toLower());
        }

        // Back on Home, a search: the field with its suggestions, then the results.
        QVERIFY(openTab(app, QStringLiteral("Feature"), "JXFeatureViewController"));
        const Sighting bar = app.waitFor(Target::className("JXNavigationBar"), app.currentScreen());
        QVERIFY(bar);
        auto *search = static_cast<JXNavigationBar *>(bar.widget.data())->buttonRight();
        QVERIFY(search->isVisible());
        app.click(Sighting { search, search->rect(), {} });
        QTRY_VERIFY(qobject_cast<QLineEdit *>(app.focusWidget()));
        app.type(QStringLiteral("storm"));
        audit(QStringLiteral("search-field"));
        app.press(Qt::Key_Return);
        QVERIFY(app.waitForScreen("JXSearchViewController"));
        QVERIFY(app.waitFor(Target::textContaining(QStringLiteral("Storm"))));
        audit(QStringLiteral("search-results"));
        app.press(Qt::Key_Escape);
        QVERIFY(app.waitForScreen("JXFeatureViewController"));

        for (const QString &line : std::as_const(m_faults))
            qWarning().noquote() << line;
        QVERIFY2(m_faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 Vietnamese texts in English").arg(m_faults.size())));
    }

    // English on the smallest phone: a chosen genre's longer name shows whole on the
    // genre button beside the top chart's three pages, whose titles show whole too.
    void chosenGenreFitsBesideThePages()
    {
        JourneyDriver app;
        QVERIFY(app.launch({ false, { 320, 480 } }));
        QVERIFY(openTab(app, QStringLiteral("Thêm"), "JXMoreViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Cài đặt"))));
        QVERIFY(app.waitForScreen("JXSettingViewController"));
        QVERIFY(app.click(Target::text(QStringLiteral("Ngôn ngữ"))));
        QVERIFY(app.waitFor(Target::text(QStringLiteral("Language"))));
        QVERIFY(openTab(app, QStringLiteral("Top Chart"), "JXTopChartViewController"));
        auto *bar = app.currentScreen()->findChild<JXNavigationBar *>();
        QVERIFY(bar);
        for (const QString &genre : { QStringLiteral("Martial arts"), QStringLiteral("Documentary"),
                                      QStringLiteral("Science fiction") }) {
            app.click(Sighting { bar->buttonLeft(), bar->buttonLeft()->rect(), {} });
            QVERIFY(app.click(Target::text(genre)));
            QVERIFY2(app.waitFor(Target::text(genre), bar, 10000), qPrintable(genre));
            QVERIFY(JourneySteps::sees(app, { "Popular", "Hot", "Top IMDb" }));
        }
        app.saveScreenshot(QStringLiteral("genre-320x480"));
    }
};

QTEST_MAIN(TstJourneyLanguage)
#include "tst_journey_language.moc"
