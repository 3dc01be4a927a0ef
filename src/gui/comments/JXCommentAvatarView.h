#pragma once

#include <QImage>
#include <QWidget>

class ImageLoader;

// A round picture of a comment's author with a thin white border; the initial of
// the name stands in until (or unless) the picture loads.
class JXCommentAvatarView : public QWidget
{
    Q_OBJECT
public:
    JXCommentAvatarView(ImageLoader &images, int side, QWidget *parent = nullptr);

    // The picture's address (empty for none) and the name whose initial stands in.
    void setAvatar(const QString &address, const QString &name);
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImageLoader &m_images;
    QString m_address;
    QString m_initial;
    QImage m_image;
};
