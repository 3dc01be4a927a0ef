// The screens open while the language is switched, either way, look as opened fresh
// in the new language (see FreshScreens.h).
#include "journeys/FreshScreens.h"

#include <QApplication>
#include <QTest>

class TestJourneyFreshLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A caret that blinks would come and go between two pictures.
        QApplication::setCursorFlashTime(0);
    }

    void screensLookAsOpenedFresh_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("to English") << QStringLiteral("to English");
        QTest::newRow("back to Vietnamese") << QStringLiteral("back to Vietnamese");
    }

    void screensLookAsOpenedFresh()
    {
        QFETCH(QString, change);
        FreshScreens::lookAsOpenedFresh(change);
    }
};

QTEST_MAIN(TestJourneyFreshLanguage)
#include "tst_journey_fresh_language.moc"
