#pragma once

#include "support/TestTime.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QProcess;
class QTemporaryDir;

// Runs the bundled demo service on a free loopback port for one test and points
// the client at it: a settings file with the real origin (VOD_CONFIG) and a fresh
// data root (VOD_HOME). Also drives the service's test-only control switches.
class DemoService
{
public:
    DemoService();
    ~DemoService();
    DemoService(const DemoService &) = delete;
    DemoService &operator=(const DemoService &) = delete;

    // Starts the service and switches the client's settings and data root to it. It
    // serves the generated sample media, or the files of mediaDir when given.
    bool start(const QString &mediaDir = {});
    // Starts the stopped service again, on a new port, for the same data root; the
    // settings file follows the new port. The service's state starts afresh.
    // samePort: on the port it had, so a running program finds it where it was.
    bool restart(bool samePort = false);
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    QString origin() const; // "http://127.0.0.1:<port>"
    QUrl url(const QString &path) const; // origin + path (path may carry a query)
    QString configPath() const; // the settings file VOD_CONFIG names
    // Writes one deployment setting (an invalid value removes it) and reloads them.
    void setSetting(const QString &key, const QVariant &value) const;
    QString homePath() const; // the data root VOD_HOME names
    static QString mediaPath(); // the generated sample media the service serves
    // What the service wrote to its log so far (one line per request).
    QString serviceLog() const;

    // Control switches; each call waits for the service (at most 5 s).
    // Modes: http500 http404 notjson codenull nocode_statusfalse nocode_statustrue
    // statusnull array empty code stall drop (JSON answers), stall norange http404
    // drop newvalidator (media; the last sends a new ETag yet ignores If-Range).
    // count -1 applies until reset; a path ending in '*' is a prefix.
    bool setFault(const QString &path, const QString &mode, int count = -1, double seconds = 0,
                  qint64 afterBytes = 0, int code = 0);
    // The count that makes a fault of this mode fail one call of the client. Qt sends a
    // request again, once, when its connection closes before the answer is read (it
    // takes that for a kept-alive connection the server let go of), and under load a
    // dropped answer's close can be seen first: a drop holds until reset.
    static int oneCall(const QString &mode) { return mode == QLatin1String("drop") ? -1 : 1; }
    // Every picture under the path becomes one PNG of that many pixels (small on the
    // wire; 8000 by 8000 decodes to 244 MiB), until reset.
    bool setBigPicture(const QString &path, int width, int height);
    // Download links name their files under this loopback prefix
    // ("http://127.0.0.1:<port>/") until reset; an empty one restores the demo's own.
    bool setDownloadMedia(const QString &prefix);
    // Clears faults and recorded requests, and restores the hosted backend's rows.
    bool reset();
    // The last request on that path: method, path, query, headers, form (decoded),
    // raw_body, hash_ok, client_header_ok and count (requests since reset).
    // Empty when none arrived.
    QJsonObject lastRequest(const QString &path);
    // Replaces the rows of a hosted-backend class until reset.
    bool setHostedRows(const QString &className, const QJsonArray &rows);
    // The film's comments become count generated ones until reset; the newest gets
    // replies replies when given, and pageSize > 0 makes each page of the film hold up
    // to that many new comments whatever limit the client asks.
    bool setComments(int filmId, int count, int replies = 0, int pageSize = 0);

private:
    QByteArray control(const QByteArray &verb, const QString &pathAndQuery, const QByteArray &body,
                       int *status);
    bool launch(int port = 0);
    bool writeSettings();

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QString m_mediaDir;
    int m_port = 0;
    int m_lastPort = 0; // the port of the last run, kept through a stop
};
