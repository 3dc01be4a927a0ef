/*
 * Starts a demo service as a child process, reads its port from standard output, and writes a
 * settings file that names this port. start() and restart() both end in launch(), which then sets
 * the environment variables and reloads the client's configuration, in that order. stop() ends the
 * process but keeps the temporary folder, so settings, data and log outlive a run and restart()
 * can reuse them. The control switches post or fetch small JSON messages through control(), which
 * blocks in a local event loop and needs a completed launch.
 */
#include "DemoService.h"

#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/UserDefaults.h"
#include "core/device/JX_Kelpid.h"
#include "support/TestTime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace {

// A ceiling, not a wait: a sanitized service on two busy cores may take longer than
// 10 s to say its port.
constexpr int kStartTimeoutMs = 30000;
// Used twice in control(): as the transfer timeout of the request and as the limit on the whole
// wait.
constexpr int kControlTimeoutMs = 5000;

// launch() has standard error written here and serviceLog() reads it back, so both must use the
// same name.
QString logFile(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("service.log"));
}

} // namespace

// Defined here because the header only forward declares the types its unique_ptr members would
// have to delete.
DemoService::DemoService() = default;

// Members go in reverse order of declaration, so without this stop() the temporary folder would be
// removed while the service still ran in it.
DemoService::~DemoService()
{
    stop();
}

QString DemoService::mediaPath()
{
    return QStringLiteral(VOD_MEDIA_DIR);
}

// Each start gets an empty folder. Stopping comes first because replacing m_dir deletes the old
// folder with its settings, data and log.
bool DemoService::start(const QString &mediaDir)
{
    stop();
    // Kept in a member so that restart() serves the same files.
    m_mediaDir = mediaDir.isEmpty() ? mediaPath() : mediaDir;
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        qWarning("DemoService: no temporary folder");
        return false;
    }
    QDir().mkpath(homePath());
    return launch();
}

// stop() must run before m_lastPort is read, as it is what saves the port. With a service on
// 40123, it sets m_lastPort to 40123 and m_port to 0, and samePort then launches on 40123. Port 0
// asks for a free one.
bool DemoService::restart(bool samePort)
{
    stop();
    if (!m_dir) {
        qWarning("DemoService: restart before start");
        return false;
    }
    return launch(samePort ? m_lastPort : 0);
}

// Expects a stopped service: the wait for the port runs only while m_port is 0. Each failure after
// the process is created goes through stop(), so no half-started service stays behind.
bool DemoService::launch(int port)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(QStringLiteral(VOD_DEMO_SERVICE_BIN));
    m_process->setArguments({ QStringLiteral("--port"), QString::number(port),
                              QStringLiteral("--config"), QStringLiteral(VOD_DEMO_INI),
                              QStringLiteral("--media"), m_mediaDir });
    // Keeps the log out of standard output, which is searched for the port line. The file is
    // truncated on opening, so the log covers the latest launch only.
    m_process->setStandardErrorFile(logFile(*m_dir));
    // A test that crashes must not leave its service running.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start();
    if (!m_process->waitForStarted(TestTime::ms(kStartTimeoutMs))) {
        qWarning("DemoService: cannot start %s", VOD_DEMO_SERVICE_BIN);
        stop();
        return false;
    }

    // The service prints "PORT <n>" once it accepts connections.
    static const QRegularExpression portLine(QStringLiteral("^PORT (\\d+)\\s*$"));
    // One deadline for the whole wait: each read gets only the time that is left, so a service
    // that keeps printing other lines cannot extend it.
    const QDeadlineTimer deadline(TestTime::ms(kStartTimeoutMs));
    while (m_port == 0 && !deadline.hasExpired()) {
        // Buffered lines are checked first, since waitForReadyRead() reports only new data. It
        // also returns false when the process exits, which ends the wait early.
        if (!m_process->canReadLine()
            && !m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        while (m_process->canReadLine()) {
            // Lines that do not match are skipped. "PORT 40123" gives 40123; a number too large
            // for int converts to 0, which counts as no port yet.
            const auto match = portLine.match(QString::fromLatin1(m_process->readLine()));
            if (match.hasMatch())
                m_port = match.captured(1).toInt();
        }
    }
    if (m_port == 0) {
        qWarning("DemoService: no port announced; log: %s", qPrintable(serviceLog()));
        stop();
        return false;
    }

    // Has to follow the port announcement, because the settings are built from origin().
    if (!writeSettings()) {
        stop();
        return false;
    }
    // Both variables are set before the reloads, so that these see the paths of this run. They
    // belong to the whole test process and stay set after stop().
    qputenv("VOD_CONFIG", QFile::encodeName(configPath()));
    qputenv("VOD_HOME", QFile::encodeName(homePath()));
    AppConfig::reload();
    DataRoot::reload();
    UserDefaults::reload();
    JX_Kelpid::reload();

    // Created last, so control() returns at once with status 0 until a launch has succeeded.
    m_network = std::make_unique<QNetworkAccessManager>();
    // Otherwise a proxy set for the application would also receive these loopback requests.
    m_network->setProxy(QNetworkProxy::NoProxy);
    return true;
}

// Can be called in any state, also twice. m_dir is left alone, so serviceLog() still works
// afterwards.
void DemoService::stop()
{
    m_network.reset();
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            // Asks politely first, then kills. The wait after kill() lets the process be gone
            // before its port is used again.
            m_process->terminate();
            if (!m_process->waitForFinished(TestTime::ms(3000))) {
                m_process->kill();
                m_process->waitForFinished(TestTime::ms(3000));
            }
        }
        m_process.reset();
    }
    // Only a real port is saved: after a failed launch or a second stop() m_port is 0, and the
    // last port that worked is kept.
    if (m_port > 0)
        m_lastPort = m_port;
    m_port = 0;
}

bool DemoService::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running && m_port > 0;
}

QString DemoService::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// The path must begin with a slash, as it is appended directly to the port number.
QUrl DemoService::url(const QString &path) const
{
    return QUrl(origin() + path);
}

// The change lasts until the next launch, which writes the file anew from the demo settings.
void DemoService::setSetting(const QString &key, const QVariant &value) const
{
    QSettings settings(configPath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    // Puts the change on disk before the reload reads the file.
    settings.sync();
    AppConfig::reload();
}

QString DemoService::configPath() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("settings.ini")) : QString();
}

QString DemoService::homePath() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("home")) : QString();
}

QString DemoService::serviceLog() const
{
    if (!m_dir)
        return {};
    QFile file(logFile(*m_dir));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A copy of the demo settings with every address of the demo's fixed port moved to
// the real one, so settings added later follow without changes here.
bool DemoService::writeSettings()
{
    // Works in two passes, because lines that hold the demo's address may come before the
    // [service] origin that defines it.
    QFile source(QStringLiteral(VOD_DEMO_INI));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning("DemoService: cannot read %s", VOD_DEMO_INI);
        return false;
    }
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));

    QString demoOrigin;
    QString section;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1Char('[')))
            section = text;
        else if (section == QLatin1String("[service]") && text.startsWith(QLatin1String("origin")))
            demoOrigin = text.section(QLatin1Char('='), 1).trimmed();
    }

    QStringList out;
    section.clear();
    for (QString line : lines) {
        const QString text = line.trimmed();
        const QString key = text.section(QLatin1Char('='), 0, 0).trimmed();
        if (text.startsWith(QLatin1Char('[')))
            section = text;
        if (section == QLatin1String("[service]") && key == QLatin1String("origin"))
            line = QStringLiteral("origin=") + origin();
        else if (section == QLatin1String("[service]") && key == QLatin1String("public_web"))
            line = QStringLiteral("public_web=") + origin() + QStringLiteral("/web");
        else if (section == QLatin1String("[hosted]") && key == QLatin1String("origin"))
            line = QStringLiteral("origin=") + origin() + QStringLiteral("/parse");
        else if (!demoOrigin.isEmpty() && !text.startsWith(QLatin1Char(';')))
            line.replace(demoOrigin, origin());
        out << line;
    }

    QFile target(configPath());
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning("DemoService: cannot write %s", qPrintable(configPath()));
        return false;
    }
    target.write(out.join(QLatin1Char('\n')).toUtf8());
    return true;
}

// A status of 0 means that no HTTP answer came, so callers need only compare with 200. The local
// event loop also runs the test's other timers and slots, which may therefore fire during this
// call.
QByteArray DemoService::control(const QByteArray &verb, const QString &pathAndQuery,
                                const QByteArray &body, int *status)
{
    *status = 0;
    if (!m_network)
        return {};
    QNetworkRequest request(url(pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(kControlTimeoutMs);
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout starts again whenever bytes arrive; this timer limits the total.
    QTimer::singleShot(kControlTimeoutMs, &loop, &QEventLoop::quit);
    // If the reply has already finished, its signal will not come again and the loop would wait
    // for the timer.
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        qWarning("DemoService: %s %s timed out", verb.constData(), qPrintable(pathAndQuery));
    }
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

// Optional values are sent only when positive, so the default count of -1 is left out. A stall
// with count 1 and 2.5 seconds sends path, mode, count and seconds.
bool DemoService::setFault(const QString &path, const QString &mode, int count, double seconds,
                           qint64 afterBytes, int code)
{
    QJsonObject fault { { QStringLiteral("path"), path }, { QStringLiteral("mode"), mode } };
    if (count > 0)
        fault.insert(QStringLiteral("count"), count);
    if (seconds > 0)
        fault.insert(QStringLiteral("seconds"), seconds);
    if (afterBytes > 0)
        fault.insert(QStringLiteral("after_bytes"), afterBytes);
    // Chosen by mode and not by value, so a code of 0 is sent too.
    if (mode == QLatin1String("code"))
        fault.insert(QStringLiteral("code"), code);
    int status = 0;
    const QByteArray answer = control("POST", QStringLiteral("/__demo/fault"),
                                      QJsonDocument(fault).toJson(QJsonDocument::Compact), &status);
    if (status != 200)
        qWarning("DemoService: fault refused: %s", answer.constData());
    return status == 200;
}

bool DemoService::setBigPicture(const QString &path, int width, int height)
{
    const QJsonObject fault { { QStringLiteral("path"), path },
                              { QStringLiteral("mode"), QStringLiteral("bigpicture") },
                              { QStringLiteral("width"), width },
                              { QStringLiteral("height"), height } };
    int status = 0;
    control("POST", QStringLiteral("/__demo/fault"),
            QJsonDocument(fault).toJson(QJsonDocument::Compact), &status);
    return status == 200;
}

// An empty prefix is sent as JSON null, not as an empty string.
bool DemoService::setDownloadMedia(const QString &prefix)
{
    const QJsonObject body { { QStringLiteral("media"),
                               prefix.isEmpty() ? QJsonValue() : QJsonValue(prefix) } };
    int status = 0;
    control("POST", QStringLiteral("/__demo/download-media"),
            QJsonDocument(body).toJson(QJsonDocument::Compact), &status);
    return status == 200;
}

// Affects the service only; changes made with setSetting() remain in the client's file.
bool DemoService::reset()
{
    int status = 0;
    control("POST", QStringLiteral("/__demo/reset"), QByteArray("{}"), &status);
    return status == 200;
}

// The path is fully percent-encoded, so that a "&" or "?" in it does not break up the query. An
// answer that is not a JSON object also gives an empty result.
QJsonObject DemoService::lastRequest(const QString &path)
{
    int status = 0;
    const QByteArray answer = control("GET",
                                      QStringLiteral("/__demo/last-request?path=")
                                          + QString::fromLatin1(QUrl::toPercentEncoding(path)),
                                      {}, &status);
    return status == 200 ? QJsonDocument::fromJson(answer).object() : QJsonObject();
}

bool DemoService::setHostedRows(const QString &className, const QJsonArray &rows)
{
    const QJsonObject body { { QStringLiteral("class"), className },
                             { QStringLiteral("rows"), rows } };
    int status = 0;
    control("POST", QStringLiteral("/__demo/hosted"),
            QJsonDocument(body).toJson(QJsonDocument::Compact), &status);
    return status == 200;
}

// Unlike in setFault(), zeros are sent: 30 comments for film 7 go out with replies 0 and page 0.
bool DemoService::setComments(int filmId, int count, int replies, int pageSize)
{
    const QJsonObject body { { QStringLiteral("film"), filmId },
                             { QStringLiteral("count"), count },
                             { QStringLiteral("replies"), replies },
                             { QStringLiteral("page"), pageSize } };
    int status = 0;
    control("POST", QStringLiteral("/__demo/comments"),
            QJsonDocument(body).toJson(QJsonDocument::Compact), &status);
    return status == 200;
}
