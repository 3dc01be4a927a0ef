// The screens open while the user signs in or out look as opened fresh with that
// account (see FreshScreens.h).
#include "journeys/FreshScreens.h"

#include <QApplication>
#include <QTest>

class TestJourneyFreshAccount : public QObject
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
        QTest::newRow("signed in") << QStringLiteral("signed in");
        QTest::newRow("signed out") << QStringLiteral("signed out");
    }

    void screensLookAsOpenedFresh()
    {
        QFETCH(QString, change);
        FreshScreens::lookAsOpenedFresh(change);
    }
};

QTEST_MAIN(TestJourneyFreshAccount)
#include "tst_journey_fresh_account.moc"
