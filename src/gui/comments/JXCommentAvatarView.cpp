/*
 * Draws an author's picture clipped to a circle, or a filled circle with the name's initial while
 * no image is held. setAvatar remembers the address and asks the ImageLoader for it; the callback
 * stores the image and repaints.
 */
#include "gui/comments/JXCommentAvatarView.h"

#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

JXCommentAvatarView::JXCommentAvatarView(ImageLoader &images, int side, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
{
    setFixedSize(side, side);
}

void JXCommentAvatarView::setAvatar(const QString &address, const QString &name)
{
    m_initial = name.trimmed().left(1).toUpper();
    // The image held, or the load under way, still fits this address, so only the initial can have
    // changed.
    if (address == m_address) {
        update();
        return;
    }
    m_address = address;
    m_image = QImage();
    update();
    if (address.isEmpty())
        return;
    QPointer<JXCommentAvatarView> self(this);
    m_images.load(address, this, [self, address](const QImage &image) {
        // The view may be gone or show another author by the time the picture arrives; an answer
        // for an address no longer set is dropped.
        if (!self || self->m_address != address)
            return;
        self->m_image = image;
        self->update();
    });
}

void JXCommentAvatarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // One pixel in on each side keeps the border inside the widget: a side of 32 gives a circle of
    // 30.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addEllipse(circle);
    if (!m_image.isNull()) {
        painter.setClipPath(clip);
        painter.drawImage(circle, m_image);
        painter.setClipping(false);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(JXColor::avatarPlaceholderColor());
        painter.drawEllipse(circle);
        QFont font = painter.font();
        font.setPixelSize(qMax(9, height() / 2));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(JXColor::whiteColor());
        painter.drawText(circle, Qt::AlignCenter, m_initial);
    }
    painter.setPen(QPen(JXColor::whiteColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}
