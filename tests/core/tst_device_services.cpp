/*
 * Exercises the process-wide device id, network status, language, defaults and notification
 * services against a throwaway data root, so nothing is read from or written to the user's own.
 * The services are reached through static calls and keep their state between test functions, so
 * initTestCase must point them at the test configuration and home before anything else runs. A
 * restart is played by calling a service's reload(), which makes it depend on what was stored.
 * Tests that swap shared state, such as the data root or the reachability object, put it back or
 * clear it before they end.
 */
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/device/JX_Kelpid.h"
#include "core/device/Reachability.h"

#include "support/TestUtil.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TestDeviceServices : public QObject
{
    Q_OBJECT

private:
    // Home for the whole run: QTemporaryDir deletes the folder when the test object is destroyed,
    // so it outlives each test function.
    QTemporaryDir m_home;

    // The variable is set before the reloads so that they meet the new path. DataRoot goes first
    // because the other two keep their data under it; the defaults file's path, for one, comes
    // from DataRoot::defaultsFile().
    void useHome(const QString &path)
    {
        qputenv("VOD_HOME", path.toUtf8());
        DataRoot::reload();
        UserDefaults::reload();
        JX_Kelpid::reload();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("VOD_CONFIG", VOD_DEMO_INI);
        AppConfig::reload();
        useHome(m_home.path());
    }

    void deviceIdIsStableAcrossRestartsAndPerDataRoot()
    {
        const QString first = DeviceProfile::uniqueGlobalDeviceIdentifier();
        // QUuid::fromString() gives a null id for text it cannot parse, so this checks the form of
        // the id as well as its presence.
        QVERIFY(!QUuid::fromString(first).isNull());
        JX_Kelpid::reload(); // a restart reads it back from the data root
        QCOMPARE(JX_Kelpid::getDeviceID(), first);

        QTemporaryDir other;
        useHome(other.path());
        QVERIFY(JX_Kelpid::getDeviceID() != first);
        // Returning to the first root must bring back the first id, which shows that ids are kept
        // per root. It also has to happen before `other` goes out of scope and deletes the folder
        // the services point at.
        useHome(m_home.path());
        QCOMPARE(JX_Kelpid::getDeviceID(), first);
    }

    void reachabilityQuestions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("cellular");
        QTest::newRow("offline") << int(Reachability::NotReachable) << false << false << false;
        QTest::newRow("cellular") << int(Reachability::ReachableViaWWAN) << true << false << true;
        QTest::newRow("wifi") << int(Reachability::ReachableViaWiFi) << true << true << false;
    }

    void reachabilityQuestions()
    {
        QFETCH(int, status);
        auto fake = std::make_unique<FakeReachability>(Reachability::Status(status));
        QFETCH(bool, internet);
        QFETCH(bool, wifi);
        QFETCH(bool, cellular);
        // The move gives the fake away, so `fake` is empty from here on. The three questions take
        // no argument; the status reaches them through the shared object.
        Reachability::setShared(std::move(fake));
        QCOMPARE(JXNetworkHelper::detectInternet(), internet);
        QCOMPARE(JXNetworkHelper::conectingWifi(), wifi);
        QCOMPARE(JXNetworkHelper::conecting3g(), cellular);
        Reachability::setShared(nullptr);
    }

    // The system monitor's mapping: a LAN or a captive site without internet is
    // offline; an unknown state stays online (no network manager to ask).
    void systemReachabilityMapping_data()
    {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        // R and M are plain aliases, so these columns have exactly the types that QFETCH names in
        // the test; QFETCH insists on a matching type.
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<int>("status");
        QTest::newRow("online, wifi")
            << R::Online << M::WiFi << int(Reachability::ReachableViaWiFi);
        // A wired line counts as Wi-Fi, so by the table of reachabilityQuestions conectingWifi()
        // answers true on Ethernet too.
        QTest::newRow("online, ethernet")
            << R::Online << M::Ethernet << int(Reachability::ReachableViaWiFi);
        QTest::newRow("online, cellular")
            << R::Online << M::Cellular << int(Reachability::ReachableViaWWAN);
        // Wi-Fi here and Ethernet in the next row both count as reachable when online, so the
        // reachability decides before the medium does.
        QTest::newRow("local network only")
            << R::Local << M::WiFi << int(Reachability::NotReachable);
        QTest::newRow("site only") << R::Site << M::Ethernet << int(Reachability::NotReachable);
        QTest::newRow("disconnected")
            << R::Disconnected << M::Unknown << int(Reachability::NotReachable);
        QTest::newRow("unknown") << R::Unknown << M::Unknown << int(Reachability::ReachableViaWiFi);
    }

    void systemReachabilityMapping()
    {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(int, status);
        QCOMPARE(int(Reachability::statusFor(reachability, medium)), status);
    }

    void languageSwitchAndLookupFallbacks()
    {
        auto &loc = LocalizationSystem::sharedLocalSystem();
        loc.setLanguage(QStringLiteral("vi"));
        QCOMPARE(loc.getLanguage(), QStringLiteral("vi"));
        // A missed lookup returns the key, so only a loaded Vietnamese table can produce this
        // text.
        QCOMPARE(loc.localizedStringForKey(QStringLiteral("Library")), QStringLiteral("Thư viện"));

        loc.setLanguage(QStringLiteral("en"));
        QCOMPARE(loc.getLanguage(), QStringLiteral("en"));
        QCOMPARE(loc.localizedStringForKey(QStringLiteral("Library")), QStringLiteral("Library"));

        // No table for the code: keys show, the stored code stays.
        loc.setLanguage(QStringLiteral("vi"));
        // After this call getLanguage() still says "vi", yet "Library" no longer comes out as "Thư
        // viện": the stored code and the table in use can differ.
        loc.setLanguage(QStringLiteral("fr"));
        QCOMPARE(loc.getLanguage(), QStringLiteral("vi"));
        QCOMPARE(loc.localizedStringForKey(QStringLiteral("Library")), QStringLiteral("Library"));

        // Loads a table again, so the next two lookups miss because of their key and not for want
        // of a table.
        loc.setLanguage(QStringLiteral("vi"));
        QCOMPARE(
            loc.localizedStringForKey(QStringLiteral("No such key"), QStringLiteral("Fallback")),
            QStringLiteral("Fallback"));
        QCOMPARE(loc.localizedStringForKey(QStringLiteral("No such key")),
                 QStringLiteral("No such key"));

        // The choice survives a restart of the defaults store.
        UserDefaults::reload();
        QCOMPARE(loc.getLanguage(), QStringLiteral("vi"));
    }

    void sameValueLeavesTheDefaultsFileAlone_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("written");
        const QVariant list = QStringList { "x", "y" };
        QTest::newRow("same flag") << QVariant(true) << QVariant(true) << false;
        QTest::newRow("same one-item list")
            << QVariant(QStringList { "vi" }) << QVariant(QStringList { "vi" }) << false;
        QTest::newRow("same text") << QVariant("a") << QVariant("a") << false;
        QTest::newRow("same number") << QVariant(5) << QVariant(5) << false;
        QTest::newRow("same list") << list << list << false;
        QTest::newRow("other flag") << QVariant(true) << QVariant(false) << true;
        QTest::newRow("other text") << QVariant("a") << QVariant("b") << true;
        QTest::newRow("other list") << list << QVariant(QStringList { "a", "b" }) << true;
        // QVariant turns a two-item string list into an empty text, so comparing by text alone
        // would see no change here. The row demands a write.
        QTest::newRow("list for its text") << list << QVariant(QString()) << true;
        QTest::newRow("none before") << QVariant() << QVariant("a") << true;
    }

    void sameValueLeavesTheDefaultsFileAlone()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, value);
        QFETCH(bool, written);
        const QString key = QStringLiteral("sameValueProbe");
        // Rows share one defaults file, so the key left by the previous row has to go; "none
        // before" relies on its absence.
        UserDefaults::remove(key);
        if (stored.isValid())
            UserDefaults::setValue(key, stored);
        // A fresh UUID under another key gives synchronize() something new to write in each row,
        // even when the probe key has no value.
        UserDefaults::setValue(QStringLiteral("sameValueOther"), QUuid::createUuid().toString());
        UserDefaults::synchronize();
        UserDefaults::reload(); // the value as read back from the file
        const QString file = DataRoot::defaultsFile();
        // Taken after the setup was written, so a changed identity can only come from the
        // setValue() and synchronize() below.
        const quint64 before = fileIdentity(file);
        QVERIFY(before != 0);

        UserDefaults::setValue(key, value);
        UserDefaults::synchronize();
        QCOMPARE(fileIdentity(file) != before, written);
        UserDefaults::reload();
        // Makes values comparable whatever type the file gives back: the list {"vi"} and the plain
        // text "vi" both become "vi", while {"x", "y"} becomes "x|y".
        const auto text = [](const QVariant &v) {
            return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char('|'))
                                                        : v.toString();
        };
        QCOMPARE(text(UserDefaults::value(key)), text(value));
    }

    void notificationsAreSynchronousAndCounted()
    {
        QObject observer;
        QStringList seen;
        NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(
            &observer,
            [&](const QVariant &object) { seen << object.toMap().value("epid").toString(); });
        // Same observer and same notification as above: a second registration adds a handler and
        // does not replace the first.
        NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(
            &observer, [&](const QVariant &) { seen << QStringLiteral("again"); });

        NotificationManager::postNotificationWhenDownloadedFilmWithObject(
            QVariantMap { { "id_film", "1" }, { "epid", "7" } });
        // Delivered before the post returned, once per registration.
        QCOMPARE(seen, (QStringList { "7", "again" }));

        // Another name does not reach it; a post nobody observes does nothing.
        NotificationManager::postNotificationWhenPauseDownloadFilmWithObject({});
        NotificationCenter::defaultCenter().post(QStringLiteral("nobody listens"));
        QCOMPARE(seen.size(), 2);

        // One call drops both registrations; if either were left, the next post would raise the
        // size above 2.
        NotificationManager::removeObserver(&observer);
        NotificationManager::postNotificationWhenDownloadedFilmWithObject({});
        QCOMPARE(seen.size(), 2);
    }

    // Covers an observer that dies while a post is being delivered, and one that dies between
    // posts, neither having been unregistered by hand.
    void destroyedObserverIsNeverCalled()
    {
        int calls = 0;
        auto *first = new QObject;
        auto *second = new QObject;
        // The first handler destroys the second observer mid-post.
        NotificationManager::registerWhenDidChangeLanguageOnServer(first, [&](const QVariant &) {
            // The first handler runs before the second because it was registered first. It raises
            // the count to 1 and deletes `second`, whose handler must then be skipped, or the
            // count would reach 2.
            ++calls;
            delete second;
        });
        NotificationManager::registerWhenDidChangeLanguageOnServer(
            second, [&](const QVariant &) { ++calls; });
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        QCOMPARE(calls, 1);

        // Has to come before the next post: if the first handler ran again, it would delete
        // `second` twice.
        delete first;
        NotificationManager::postWhenDidChangeLanguageWithObject({});
        QCOMPARE(calls, 1);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include must stay, as
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeviceServices)
#include "tst_device_services.moc"
