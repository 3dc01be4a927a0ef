// The program's command line read where there is no display (a terminal, a script):
// the help, a bad option and a bad value are answered there, before any window.
#include "support/TestTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built program as a child process, since its exit status and printed text are what a
// terminal or script gets to see.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answeredWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform"); // empty: none named
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // The expected status tells the outcomes apart: 0 for help, 1 for an option that is
        // unknown or lacks its value, 2 for a value that was read but is not accepted. So "watch"
        // as a device gives 2, and so does 320x480 together with ipad.
        QTest::newRow("help") << QStringList { "--help" } << QString() << 0 << "--device <kind>";
        QTest::newRow("help, X named") << QStringList { "-h" } << "xcb" << 0 << "--size <WxH>";
        QTest::newRow("unknown option")
            << QStringList { "--bogus" } << QString() << 1 << "Unknown option 'bogus'.";
        QTest::newRow("missing value")
            << QStringList { "--size" } << "xcb" << 1 << "Missing value after '--size'.";
        QTest::newRow("bad device") << QStringList { "--device", "watch" } << QString() << 2
                                    << "--device takes iphone or ipad";
        QTest::newRow("tablet size") << QStringList { "--device", "ipad", "--size", "320x480" }
                                     << QString() << 2 << "--size takes one of the phone sizes";
        // The window system's own options are its, not unknown ones.
        QTest::newRow("window system option")
            << QStringList { "-platform", "offscreen", "-reverse", "--bogus" } << QString() << 1
            << "Unknown option 'bogus'.";
    }

    void answeredWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(int, status);
        QFETCH(QString, says);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The environment is a copy of the tester's own, which may name a display. All three
        // variables go, so that a row without a platform really names none.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("VOD_HOME"), home.path());
        QProcess program;
        program.setProcessEnvironment(env);
        // Output and error text are read as one, so a row need not say where its message is
        // printed.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vod"), arguments);
        QVERIFY(program.waitForStarted(TestTime::ms(30000)));
        QVERIFY(program.waitForFinished(TestTime::ms(60000)));
        const QString output = QString::fromLocal8Bit(program.readAll());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == status, qPrintable(output));
        QVERIFY2(output.contains(says), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("could not connect to display")),
                 qPrintable(output));
        // Nothing of the data folder was opened.
        QVERIFY(QDir(home.path()).isEmpty());
    }
};

// The test itself needs no window system either, so it can run where there is no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
