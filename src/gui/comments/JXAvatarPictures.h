#pragma once

#include <QImage>
#include <QObject>
#include <QSet>

// The commenters' pictures for painted rows: a picture is asked for once per
// address, and arrived() tells the rows to paint again when one comes.
class JXAvatarPictures : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The loaded picture; null while it loads, or when there is none.
    QImage picture(const QString &address) const;

Q_SIGNALS:
    void arrived();

private:
    mutable QSet<QString> m_asked;
};
