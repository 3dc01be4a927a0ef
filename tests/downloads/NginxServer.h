/*
 * Runs nginx as a child process over one folder, for tests that need a real web server. start()
 * picks a port, writes a configuration into a temporary folder, launches nginx on it and returns
 * true once a connection succeeds. url() uses that port, and stop(), which the destructor also
 * calls, ends the process but keeps the temporary folder and the port number.
 */
#pragma once

#include "support/TestTime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Debian's nginx serving one folder on a free loopback port, run by the test itself
// from a temporary prefix (no root-owned paths, no daemon, no worker processes).
class NginxServer
{
public:
    ~NginxServer() { stop(); }

    static QString binary()
    {
        // Looks in these two folders only, not in PATH; an empty result makes start() return
        // false.
        return QStandardPaths::findExecutable(QStringLiteral("nginx"), { "/usr/sbin", "/usr/bin" });
    }

    bool start(const QString &root)
    {
        if (binary().isEmpty())
            return false;
        m_dir = std::make_unique<QTemporaryDir>();
        QTcpServer probe;
        // Port 0 lets the system pick a free one; the probe closes again so that nginx can bind
        // that number.
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
        probe.close();
        const QString prefix = m_dir->path();
        QDir(prefix).mkpath(QStringLiteral("logs"));
        QDir(prefix).mkpath(QStringLiteral("tmp"));
        QFile conf(prefix + QStringLiteral("/nginx.conf"));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        // With no daemon and no master process, the process started here is the one that serves,
        // so stop() ends the server itself. Every %1 becomes the temporary folder.
        conf.write(QStringLiteral(
                       "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                       "pid %1/nginx.pid;\nerror_log %1/logs/error.log warn;\n"
                       "events { worker_connections 64; }\n"
                       "http {\n access_log off;\n client_body_temp_path %1/tmp;\n"
                       " sendfile on;\n default_type application/octet-stream;\n"
                       " server {\n  listen 127.0.0.1:%2;\n  root %3;\n  location / { }\n }\n}\n")
                       .arg(prefix)
                       .arg(m_port)
                       .arg(root)
                       .toUtf8());
        conf.close();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The -e option names the error log for the time before the configuration is read, when
        // nginx would otherwise open its built-in path.
        m_process->start(
            binary(),
            { "-p", prefix, "-e", prefix + "/logs/error.log", "-c", prefix + "/nginx.conf" });
        if (!m_process->waitForStarted(TestTime::ms(5000)))
            return false;
        // A started process may not be listening yet, so connections are tried, each for up to 100
        // ms, until one succeeds.
        return TestTime::waitFor(
            [this] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, m_port);
                return socket.waitForConnected(100);
            },
            5000);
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
    }

    QString url(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
