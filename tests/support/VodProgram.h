#pragma once

#include "support/TestTime.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// The built program (`vod`, beside the tests), started on this test's data root and
// settings (VOD_HOME, VOD_CONFIG) on the offscreen platform.
namespace VodProgram {

inline QString path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vod");
}

// Starts it; what it prints (both channels) is read from the process.
inline bool start(QProcess &process, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path(), arguments);
    return process.waitForStarted(TestTime::ms(30000));
}

struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs it to its end. The wait runs this process's events, so a program inside the
// test (its push inbox) answers meanwhile. Killed when it runs past the ceiling.
inline Run run(const QStringList &arguments, int ceilingMs = 60000)
{
    Run result;
    QProcess process;
    if (!start(process, arguments))
        return result;
    result.finished
        = TestTime::waitFor([&] { return process.state() == QProcess::NotRunning; }, ceilingMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(TestTime::ms(5000));
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

} // namespace VodProgram
