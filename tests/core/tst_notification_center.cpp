// The notification centre's contract, which its indexes must keep: delivery in
// registration order, a registration twice is two deliveries, removal by name or
// whole, and a handler that removes or destroys an observer mid-delivery.
#include "core/base/NotificationCenter.h"

#include <QTest>

#include <memory>

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversInRegistrationOrder()
    {
        NotificationCenter center;
        QStringList heard;
        std::vector<std::unique_ptr<QObject>> observers;
        for (int i = 0; i < 6; ++i)
            observers.push_back(std::make_unique<QObject>());
        const auto listen = [&](int who, const QString &name) {
            center.addObserver(
                observers.at(size_t(who)).get(), name, [&heard, who, name](const QVariant &object) {
                    heard << QStringLiteral("%1%2:%3").arg(name).arg(who).arg(object.toString());
                });
        };
        listen(3, "a");
        listen(0, "b");
        listen(1, "a");
        listen(3, "b");
        listen(1, "a"); // twice: delivered twice
        listen(5, "a");
        center.post("a", "x");
        center.post("b", "y");
        center.post("none");
        QCOMPARE(heard, (QStringList { "a3:x", "a1:x", "a1:x", "a5:x", "b0:y", "b3:y" }));

        heard.clear();
        center.removeObserver(observers.at(3).get(), "a"); // one name only
        center.removeObserver(observers.at(1).get()); // every name
        listen(1, "a"); // back at the end
        observers.at(5).reset(); // destroyed
        listen(4, "a");
        center.post("a", "x");
        center.post("b", "y");
        QCOMPARE(heard, (QStringList { "a1:x", "a4:x", "b0:y", "b3:y" }));
    }

    // A handler may remove itself, remove or destroy a later observer, or add one:
    // the removed and destroyed are not called, the added is called from the next post.
    void changesDuringDelivery()
    {
        NotificationCenter center;
        QStringList heard;
        auto first = std::make_unique<QObject>();
        auto removed = std::make_unique<QObject>();
        auto destroyed = std::make_unique<QObject>();
        auto added = std::make_unique<QObject>();
        auto last = std::make_unique<QObject>();
        center.addObserver(first.get(), "n", [&](const QVariant &) {
            heard << "first";
            center.removeObserver(first.get());
            center.removeObserver(removed.get(), "n");
            destroyed.reset();
            center.addObserver(added.get(), "n", [&](const QVariant &) { heard << "added"; });
        });
        center.addObserver(removed.get(), "n", [&](const QVariant &) { heard << "removed"; });
        center.addObserver(destroyed.get(), "n", [&](const QVariant &) { heard << "destroyed"; });
        center.addObserver(last.get(), "n", [&](const QVariant &) { heard << "last"; });
        center.post("n");
        QCOMPARE(heard, (QStringList { "first", "last" }));
        heard.clear();
        center.post("n");
        QCOMPARE(heard, (QStringList { "last", "added" }));
    }

    // A new object at a destroyed one's address starts with no registrations, and the
    // destroyed ones' registrations are let go as others come.
    void destroyedObserversAreForgotten()
    {
        NotificationCenter center;
        int calls = 0;
        for (int round = 0; round < 500; ++round) {
            auto observer = std::make_unique<QObject>();
            center.addObserver(observer.get(), "n", [&](const QVariant &) { ++calls; });
        }
        auto live = std::make_unique<QObject>();
        center.addObserver(live.get(), "n", [&](const QVariant &) { ++calls; });
        center.post("n");
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notification_center.moc"
