#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The player's plain HTTP reads (cloud-host pages, subtitle files): one place, so
// they are easy to send through another network point. Only http and https go
// out; a body beyond the cap is a failure; no script of a page ever runs.
class PlayerFetch
{
public:
    struct Result
    {
        bool ok = false; // a 2xx answer whose body fits the cap
        int status = 0;
        QByteArray body;
        QString error;
    };
    using Done = std::function<void(const Result &result)>;

    static constexpr qint64 kPageCapBytes = qint64(2) * 1024 * 1024;
    static constexpr qint64 kSubtitleCapBytes = qint64(2) * 1024 * 1024;
    static constexpr int kTimeoutMs = 20000;

    // done runs once, on the context's thread, unless the context is gone.
    static void get(const QUrl &url, const QByteArray &cookie, qint64 capBytes, QObject *context,
                    Done done);
    static bool isWebAddress(const QUrl &url);
    // Host and path only, for log lines: no token, cookie or query.
    static QString forLog(const QUrl &url);
};
