#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// Reads a page of the cloud video host and takes its stream map (format code to
// stream address). The page is fetched as text over http or https only, at most
// kMaxPageBytes, and only read: nothing in it is run or followed.
class CloudPageParser
{
public:
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
    static constexpr int kTimeoutMs = 20000;

    // streams is empty when the page has no map; error is empty unless the page
    // could not be read (refused address, transport error, too large, not text).
    using Done = std::function<void(const QMap<QString, QString> &streams, const QString &error)>;

    // Fetches the page; done runs once on the GUI thread, and never after context
    // is gone. cookie, when not empty, is sent as the "Cookie" header.
    static void fetchStreamMap(const QUrl &page, QObject *context, Done done,
                               const QByteArray &cookie = {});
    // The stream map of page text (the map's addresses as they stand in the page).
    static QMap<QString, QString> streamMapOfPage(const QString &html);
    // Whether an address may be fetched or played from the network.
    static bool isWebAddress(const QUrl &url);
    // The network the pages go through; the API client's by default (tests replace it).
    static void setNetworkAccessManager(QNetworkAccessManager *manager);
};
