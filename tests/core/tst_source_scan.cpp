// The suite's checks of the house rules can fail. Each scan is handed a copy of src/gui
// with one fault planted in it and finds the fault; a copy with nothing planted, and the
// real tree, pass. A scan that reads nothing, or passes whatever it reads, holds nothing.
#include "support/SourceScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// VOD_SOURCE_DIR must be a string literal from the build, since it is joined to the path at
// compile time. This is the real tree: tests here read it or copy from it, and plant faults only
// in the copy.
QString guiDir()
{
    return QStringLiteral(VOD_SOURCE_DIR "/src/gui");
}

// Each value stands for one SourceScan check, so that one test body can run them all as data rows.
// A new value needs a case in faultsOf and a row in addScans.
enum class Scan { Style, Looks, Seams, Singletons };

// Brings the four checks to one shape: a list of faults, empty when the folder passes.
QStringList faultsOf(Scan scan, const QString &gui)
{
    switch (scan) {
    case Scan::Style:
        return SourceScan::styleFaults(gui);
    // looksAsked returns the looks and reports trouble through its second argument. Only the
    // trouble matters here, so a non-empty text becomes a list of one.
    case Scan::Looks: {
        QString fault;
        SourceScan::looksAsked(gui, &fault);
        return fault.isEmpty() ? QStringList {} : QStringList { fault };
    }
    case Scan::Seams:
        return SourceScan::seamFaults(gui);
    case Scan::Singletons:
        return SourceScan::singletonFaults(gui);
    }
    // Reached only by a value outside the enum. The list is not empty, so realTreePasses would
    // fail on it.
    return { QStringLiteral("no such scan") };
}

// Shared by the _data functions of the tests that run every scan; QTest then calls the test once
// for each row.
void addScans()
{
    QTest::addColumn<Scan>("scan");
    QTest::newRow("style") << Scan::Style;
    QTest::newRow("looks") << Scan::Looks;
    QTest::newRow("seams") << Scan::Seams;
    QTest::newRow("singletons") << Scan::Singletons;
}

// The gui folder's sources copied under to.
bool copyGui(const QString &to)
{
    const QDir from(guiDir());
    QDirIterator it(guiDir(), { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
                    QDirIterator::Subdirectories);
    // An iterator over a missing folder just yields nothing, without an error. Counting the files
    // makes that a failed copy.
    int copied = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // The path below gui is kept, so browse/JXFeatureRows.cpp lands in to/browse/. The folder
        // is made first because QFile::copy creates none, and it refuses to overwrite, so the
        // target must start out without these files.
        const QString target = to + u'/' + from.relativeFilePath(path);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
            return false;
        ++copied;
    }
    return copied > 0;
}

} // namespace

// Stands outside the anonymous namespace because the macro specialises a Qt template, which has to
// be done at global scope.
Q_DECLARE_METATYPE(Scan)

class TestSourceScan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_copy; // of src/gui, each fault planted in it and taken out again

private Q_SLOTS:
    // QTest runs this once before the tests, and runs none of them if it fails, so they can count
    // on a full copy.
    void initTestCase()
    {
        QVERIFY(m_copy.isValid());
        QVERIFY(copyGui(m_copy.path()));
    }

    void realTreePasses_data() { addScans(); }
    void realTreePasses()
    {
        QFETCH(Scan, scan);
        const QStringList faults = faultsOf(scan, guiDir());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void emptyOrMissingFolderFails_data() { addScans(); }
    void emptyOrMissingFolderFails()
    {
        QFETCH(Scan, scan);
        // A folder of its own, apart from m_copy. Nothing creates "missing" in it, so the second
        // check meets a path that does not exist.
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QVERIFY(!faultsOf(scan, empty.path()).isEmpty());
        QVERIFY(!faultsOf(scan, empty.filePath(QStringLiteral("missing"))).isEmpty());
    }

    // A copy of src/gui with code put in place of a text of a file (or added at its
    // end): the scan's faults name what it found, or there are none.
    void plantedFaultsFail_data()
    {
        // Each row streams its values in the order of these columns. An empty file means nothing
        // is planted; found is looked for as a part of the joined faults, so a row need not spell
        // out a whole fault.
        QTest::addColumn<Scan>("scan");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("replaced"); // empty: the code goes at the end
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // empty: no fault
        // The code begins with a line break so that it starts on its own line, whatever the file
        // ends with.
        const auto painted = [](const char *colour) {
            return QStringLiteral("\nvoid planted(QPainter &p) { p.fillRect(0, 0, 9, 9, %1); }\n")
                .arg(QLatin1String(colour));
        };
        QTest::newRow("copy as it is")
            << Scan::Style << QString() << QString() << QString() << QString();
        QTest::newRow("Qt::red in a screen")
            << Scan::Style << QStringLiteral("browse/JXFeatureRows.cpp") << QString()
            << painted("Qt::red") << QStringLiteral("Qt::red");
        QTest::newRow("QColor(200, 30, 30) in a screen")
            << Scan::Style << QStringLiteral("detail/DetailWidgets.cpp") << QString()
            << painted("QColor(200, 30, 30)") << QStringLiteral("QColor(200, 30, 30)");
        QTest::newRow("QColor::fromRgb in a screen")
            << Scan::Style << QStringLiteral("comments/JXRateView.cpp") << QString()
            << painted("QColor::fromRgb(250, 250, 250)")
            << QStringLiteral("QColor::fromRgb(250, 250, 250)");
        QTest::newRow("Qt::darkGray in a screen")
            << Scan::Style << QStringLiteral("account/LoginView.cpp") << QString()
            << painted("Qt::darkGray") << QStringLiteral("Qt::darkGray");
        QTest::newRow("sheet text in the kit")
            << Scan::Style << QStringLiteral("ui/lists/JXBaseTableView.cpp") << QString()
            << QStringLiteral("\nvoid planted(QWidget *w) { "
                              "w->setStyleSheet(QStringLiteral(\"color: #d83f16\")); }\n")
            << QStringLiteral("\"#d83f16\"");
        // Here replaced is set and code is empty, so the text is cut out. The count falls from 1
        // to 0, and an allowance no longer used must be reported too.
        QTest::newRow("the allowed colour gone")
            << Scan::Style << QStringLiteral("player/JXPlayerListView.cpp")
            << QStringLiteral("ground.setAlpha(255);") << QString()
            << QStringLiteral(".setAlpha(255) allowed 1 times, found 0");
        // Three lookups are planted, but only the Shell one is looked for in the faults.
        QTest::newRow("three new lookups of seams")
            << Scan::Seams << QStringLiteral("comments/JXRateView.cpp") << QString()
            << QStringLiteral("\nvoid planted()\n{\n    Navigator::current().openLogin(nullptr);\n"
                              "    Shell::current().pushScreen(nullptr);\n"
                              "    AppState::current().isReviewMode();\n}\n")
            << QStringLiteral("comments/JXRateView.cpp: Shell::current() 1 times, not allowed");
        QTest::newRow("a lookup in the player")
            << Scan::Seams << QStringLiteral("player/JXPlayerToolBarView.cpp") << QString()
            << QStringLiteral("\nvoid planted() { Navigator::current().openLogin(nullptr); }\n")
            << QStringLiteral("player/JXPlayerToolBarView.cpp: Navigator::current()");
        // The file already has its one allowed call; the planted one makes 2 against 1.
        QTest::newRow("one more where one is allowed")
            << Scan::Singletons << QStringLiteral("browse/JXFeatureTableView.cpp") << QString()
            << QStringLiteral("\nbool planted() { return Reachability::shared().isReachable(); }\n")
            << QStringLiteral("Reachability::shared() 2 times, allowed 1");
        // Only the class name is cut, so the call's bare name stays in the file and the qualified
        // call is what goes missing.
        QTest::newRow("an allowed call gone")
            << Scan::Singletons << QStringLiteral("detail/JXHeaderFilmDetailView.cpp")
            << QStringLiteral("DLManager::attachListenerWithObject")
            << QStringLiteral("attachListenerWithObject")
            << QStringLiteral(
                   "DLManager::attachListenerWithObject() allowed 1 times, no longer found");
        // The text holds Planted::current() just as a lookup would, but a body follows it. No
        // fault at all may be reported.
        QTest::newRow("a definition is no lookup")
            << Scan::Seams << QStringLiteral("comments/JXRateView.cpp") << QString()
            << QStringLiteral("\nPlanted *Planted::current()\n{\n    return nullptr;\n}\n")
            << QString();
        QTest::newRow("three new singleton calls")
            << Scan::Singletons << QStringLiteral("downloads/DownloadedController.cpp") << QString()
            << QStringLiteral("\nvoid planted()\n{\n    JXUserObject::sharedInstance().isLogin();\n"
                              "    GaiTrackManager::sharedTracker().sendView(nullptr);\n"
                              "    Clock::shared().now();\n}\n")
            << QStringLiteral("downloads/DownloadedController.cpp: Clock::shared() 1 times, "
                              "not allowed");
        // Four calls are allowed and present, so the planted one is the fifth.
        QTest::newRow("one more of a listed call")
            << Scan::Singletons << QStringLiteral("account/LoginView.cpp") << QString()
            << QStringLiteral("\nvoid planted() { JXShowLoginViewHelper::shareInstance(); }\n")
            << QStringLiteral("account/LoginView.cpp: JXShowLoginViewHelper::shareInstance() 5 "
                              "times, allowed 4");
        QTest::newRow("a static helper's call")
            << Scan::Singletons << QStringLiteral("browse/JXFeatureRows.cpp") << QString()
            << QStringLiteral("\nbool planted() { return DLManager::isDownloadableLink({}); }\n")
            << QStringLiteral("browse/JXFeatureRows.cpp: DLManager::isDownloadableLink()");
        QTest::newRow("a singleton's definition is no call")
            << Scan::Singletons << QStringLiteral("account/LoginView.cpp") << QString()
            << QStringLiteral("\nJXUserObject &JXUserObject::sharedInstance()\n{\n}\n")
            << QString();
    }

    // Plants the row's code in the shared copy, scans the copy, and puts the file back for the
    // next row.
    void plantedFaultsFail()
    {
        QFETCH(Scan, scan);
        QFETCH(QString, file);
        QFETCH(QString, replaced);
        QFETCH(QString, code);
        QFETCH(QString, found);
        QByteArray original;
        QFile source(m_copy.filePath(file));
        // A failed QVERIFY returns at once, so the file is put back by a guard. It is declared
        // after original and source, and so runs while both still exist.
        const auto restore = qScopeGuard([&] {
            // An empty original means that no file was read, as in the row without a file, and
            // nothing must be written.
            if (!original.isEmpty() && source.open(QIODevice::WriteOnly | QIODevice::Truncate))
                source.write(original);
            source.close();
        });
        if (!file.isEmpty()) {
            QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(file));
            original = source.readAll();
            source.close();
            QString text = QString::fromUtf8(original);
            if (replaced.isEmpty()) {
                text += code;
            } else {
                // Without this check a text no longer in the source would leave the file
                // unchanged, and the scan would be blamed for finding nothing.
                QVERIFY2(text.contains(replaced), qPrintable(replaced));
                text.replace(replaced, code);
            }
            QVERIFY(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
            source.write(text.toUtf8());
            // Closing flushes the text to disk, where the scan reads it by path.
            source.close();
        }
        const QString faults = faultsOf(scan, m_copy.path()).join(u'\n');
        if (found.isEmpty())
            QVERIFY2(faults.isEmpty(), qPrintable(faults));
        else
            QVERIFY2(faults.contains(found), qPrintable(faults));
    }

    // A fault says where it is and the table to paste when the calls have changed.
    void aChangedTableIsPrintedWhole()
    {
        const QString header = m_copy.filePath(QStringLiteral("detail/JXHeaderFilmDetailView.cpp"));
        // The new name ends in .away and lies at the copy's root, so the file is gone both from
        // its folder and from the .cpp files.
        const QString away = m_copy.filePath(QStringLiteral("JXHeaderFilmDetailView.cpp.away"));
        QVERIFY(QFile::rename(header, away));
        // Set only after the rename has succeeded, so it never undoes one that did not happen.
        const auto restore = qScopeGuard([&] { QFile::rename(away, header); });
        const QString faults = SourceScan::singletonFaults(m_copy.path()).join(u'\n');
        // The heading must be followed directly by the first row, with its count of 3. If the
        // calls in account/AccountRows.cpp change, or another file comes to stand before it, this
        // text changes too.
        QVERIFY2(
            faults.contains(QStringLiteral("The calls found, as the table's source:\n"
                                           "    { \"account/AccountRows.cpp\", "
                                           "\"JXShowLoginViewHelper::shareInstance()\", 3,\n")),
            qPrintable(faults));
        // The printed table holds the calls found, not those allowed, so the file moved away has
        // no row in it.
        QVERIFY(!faults.contains(QStringLiteral("{ \"detail/JXHeaderFilmDetailView.cpp\"")));
    }
};

// No GUI application is needed: the planted code is only text to the scans and is never compiled
// or run.
QTEST_GUILESS_MAIN(TestSourceScan)
#include "tst_source_scan.moc"
