#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receives the addresses the client hands to the system's URL opener
// (QDesktopServices::setUrlHandler(scheme, &sink, "open")).
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url);
};
