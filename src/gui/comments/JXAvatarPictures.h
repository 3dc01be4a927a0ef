#pragma once

#include <QImage>
#include <QObject>
#include <QSet>

class ImageLoader;

// The commenters' pictures for painted rows: a picture is asked for once per
// address, and arrived() tells the rows to paint again when one comes.
class JXAvatarPictures : public QObject
{
    Q_OBJECT
public:
    explicit JXAvatarPictures(ImageLoader &images, QObject *parent = nullptr)
        : QObject(parent)
        , m_images(images)
    {
    }

    // The loaded picture; null while it loads, or when there is none.
    QImage picture(const QString &address) const;

Q_SIGNALS:
    void arrived();

private:
    ImageLoader &m_images;
    mutable QSet<QString> m_asked;
};
