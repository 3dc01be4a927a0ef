#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// Reads the stream map of a cloud video host's page: format code to stream
// address. The page is fetched as text over http or https only, within the
// policy's cap, and only read: nothing in it runs or is followed. Only addresses that
// decode to http or https are kept.
class CloudPageParser
{
public:
    // Format code to the address as written in the page (escapes kept, as the
    // link record expects them). Empty when the page has no usable stream.
    static QMap<QString, QString> parse(const QString &html);
    static QMap<QString, QString> parse(const QByteArray &utf8Html);
    // The address to play first: "22", else "18", else "137", decoded; empty when
    // none of them is there.
    static QString preferredStream(const QMap<QString, QString> &streams);
    // Whether an address may be fetched or played from the network.
    static bool isWebAddress(const QUrl &url);

    // streams is empty when the page has no map; error is empty unless the page
    // could not be read (refused address, transport error, too large).
    using Done = std::function<void(const QMap<QString, QString> &streams, const QString &error)>;
    // Fetches and parses the page; done runs once on the GUI thread, and never
    // after context is gone. cookie, when not empty, is sent as the "Cookie" header.
    static void fetchStreamMap(const QUrl &page, QObject *context, Done done,
                               const QByteArray &cookie = {});
};
