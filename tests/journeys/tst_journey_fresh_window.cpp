// The screens open while the tablet turns or the phone's window gets smaller look as
// opened fresh in that window (see FreshScreens.h).
#include "journeys/FreshScreens.h"

#include <QApplication>
#include <QTest>

class TestJourneyFreshWindow : public QObject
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
        QTest::newRow("tablet turned to portrait") << QStringLiteral("tablet turned to portrait");
        QTest::newRow("phone made smaller") << QStringLiteral("phone made smaller");
    }

    void screensLookAsOpenedFresh()
    {
        QFETCH(QString, change);
        FreshScreens::lookAsOpenedFresh(change);
    }
};

QTEST_MAIN(TestJourneyFreshWindow)
#include "tst_journey_fresh_window.moc"
