#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Reads the stream map of a cloud video host's page: format code to stream
// address. Only addresses that decode to http or https are kept; the page is
// read as text and nothing in it runs.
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
};
