#pragma once

#include "core/base/Installed.h"

#include <QNetworkRequest>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QUrl;

// Where the image loader's network pictures come from: the application installs one
// that sends them under its network rules (schemes, timeouts, size caps, the request
// log) and tells when the network comes back (gui/app). With none installed every
// network picture fails; local screenshots are read all the same.
class ImageFetch : public Installed<ImageFetch>
{
public:
    enum class Failure {
        None,
        Unreachable, // no connection, or no data in time: the disk cache may have it
        Other, // refused, too large, an error status
    };

    ImageFetch() = default;
    virtual ~ImageFetch() = default;
    ImageFetch(const ImageFetch &) = delete;
    ImageFetch &operator=(const ImageFetch &) = delete;

    // A network manager of the loader's own (it gives it its disk cache); what it
    // sends obeys the application's rules.
    virtual QNetworkAccessManager *createManager(QObject *parent) = 0;
    // The request for a picture's address.
    virtual QNetworkRequest request(const QUrl &url) const = 0;
    // How a finished reply went.
    virtual Failure failureOf(const QNetworkReply *reply) = 0;
    // From now on calls back (in context's thread, while it lives) each time the
    // network comes back. Asked again after every failure for want of a network:
    // watching the same network twice calls back once per return.
    virtual void watchNetwork(QObject *context, std::function<void()> back) = 0;
};
