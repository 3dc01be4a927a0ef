#pragma once

#include <QImage>
#include <QWidget>

// A round picture of a comment's author with a thin white border; the initial of
// the name stands in until (or unless) the picture loads.
class JXCommentAvatarView : public QWidget
{
    Q_OBJECT
public:
    explicit JXCommentAvatarView(int side, QWidget *parent = nullptr);

    // The picture's address (empty for none) and the name whose initial stands in.
    void setAvatar(const QString &address, const QString &name);
    bool hasPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_address;
    QString m_initial;
    QImage m_image;
};
