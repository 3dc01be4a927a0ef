#pragma once

#include "core/net/NetworkPolicy.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The player's plain HTTP reads (cloud-host pages, subtitle files): one place, so
// they are easy to send through another network point. Only http and https go
// out; timeout and body cap are the kind's; no script of a page ever runs.
class PlayerFetch
{
public:
    struct Result
    {
        bool ok = false; // a 2xx answer whose body fits the kind's cap
        int status = 0;
        QByteArray body;
        QString error;
    };
    using Done = std::function<void(const Result &result)>;

    // done runs once, on the context's thread, unless the context is gone.
    // kind: CloudPages or Subtitles.
    static void get(NetworkPolicy::Kind kind, const QUrl &url, const QByteArray &cookie,
                    QObject *context, Done done);
    static bool isWebAddress(const QUrl &url);
    // Host and path only, for log lines: no token, cookie or query.
    static QString forLog(const QUrl &url);
};
