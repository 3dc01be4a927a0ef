/*
 * Runs the demo service as a child process so that a test can fetch a folder's files over real
 * HTTP. start() launches it and reads the chosen port from its output, url() builds addresses from
 * that port, and stop(), which the destructor also calls, ends it. Addresses are usable only after
 * start() has returned true.
 */
#pragma once

#include "support/TestTime.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

// The bundled demo service serving one folder as its media (GET /media/<file>), on a
// free loopback port: the same serving path a download from the demo takes, on a
// file of the caller's choosing.
class DemoMediaServer
{
public:
    ~DemoMediaServer() { stop(); }

    bool start(const QString &mediaDir)
    {
        // Ends a service from an earlier start() and puts the port back to 0, without which the
        // reading loop below would not run.
        stop();
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(QStringLiteral(VOD_DEMO_SERVICE_BIN));
        m_process->setArguments({ QStringLiteral("--port"), QStringLiteral("0"),
                                  QStringLiteral("--config"), QStringLiteral(VOD_DEMO_INI),
                                  QStringLiteral("--media"), mediaDir });
        m_process->setStandardErrorFile(QProcess::nullDevice());
        // Runs in the child before the program is loaded: the kernel sends it SIGTERM when its
        // parent dies, so a crashed test leaves no service behind.
        m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process->start();
        if (!m_process->waitForStarted(TestTime::ms(5000)))
            return false;
        // It prints "PORT <n>" once it accepts connections.
        static const QRegularExpression portLine(QStringLiteral("^PORT (\\d+)\\s*$"));
        const QDeadlineTimer deadline(TestTime::ms(10000));
        while (m_port == 0 && !deadline.hasExpired()) {
            // Lines already buffered are taken first, as waitForReadyRead() waits for new output
            // only.
            if (!m_process->canReadLine()
                && !m_process->waitForReadyRead(int(deadline.remainingTime())))
                break;
            while (m_process->canReadLine()) {
                const auto match = portLine.match(QString::fromLatin1(m_process->readLine()));
                if (match.hasMatch())
                    m_port = match.captured(1).toInt();
            }
        }
        return m_port != 0;
    }

    void stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(TestTime::ms(3000)))
                m_process->kill();
            m_process->waitForFinished(TestTime::ms(3000));
        }
        m_process.reset();
        m_port = 0;
    }

    qint64 processId() const { return m_process ? m_process->processId() : 0; }

    QString url(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/media/%2").arg(m_port).arg(name);
    }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};
