/*
 * Paints a darkened cover behind a centred avatar and name. setCover blurs the picture once and
 * keeps the result in m_cover, so paintEvent has only to scale and draw it; resizeEvent places the
 * two labels.
 */
#include "gui/account/JXUserInfoHeader.h"

#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>

JXUserInfoHeader::JXUserInfoHeader(QWidget *parent)
    : JXBaseView(parent)
{
    m_imageAvatar = new QLabel(this);
    m_imageAvatar->setObjectName(QStringLiteral("imageAvatar"));
    m_imageAvatar->setFixedSize(64, 64);
    m_imageAvatar->setAlignment(Qt::AlignCenter);
    JXStyleSheet::setLook(m_imageAvatar, "avatarRing");
    m_labelNameUser = new QLabel(this);
    m_labelNameUser->setTextFormat(Qt::PlainText);
    m_labelNameUser->setAlignment(Qt::AlignHCenter);
    m_labelNameUser->setFont(JXFontFormat::boldFontWithSize(16));
    JXStyleSheet::setLook(m_labelNameUser, "whiteText");
}

// The cover is drawn blurred (radius 15) behind the avatar.
void JXUserInfoHeader::setCover(const QImage &cover)
{
    if (cover.isNull()) {
        m_cover = {};
        update();
        return;
    }
    // The blur effect works on scene items, so the picture goes through a temporary scene. The
    // scene owns the item and the item owns the effect, and both go with it.
    QGraphicsScene scene;
    auto *item = scene.addPixmap(QPixmap::fromImage(cover));
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(15);
    item->setGraphicsEffect(blur);
    QImage out(cover.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and blurred edges are partly transparent, so it is
    // cleared first.
    out.fill(JXColor::clearColor());
    QPainter painter(&out);
    scene.render(&painter, QRectF(), QRectF(0, 0, cover.width(), cover.height()));
    m_cover = out;
    update();
}

void JXUserInfoHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::barColor());
    if (!m_cover.isNull())
        painter.drawImage(rect(), m_cover.scaled(size(), Qt::KeepAspectRatioByExpanding));
    // Drawn over the cover but under the child labels, which keeps the white name readable.
    painter.fillRect(rect(), JXColor::black(70));
}

void JXUserInfoHeader::resizeEvent(QResizeEvent *event)
{
    JXBaseView::resizeEvent(event);
    // Centres a block of 94 pixels: the avatar's 64, a gap of 6 and the name's 24. At a height of
    // 228 the avatar starts at 67 and the name at 137. Below a height of 110 the top stays at 8.
    const int top = qMax(8, (height() - 64 - 30) / 2);
    m_imageAvatar->move((width() - 64) / 2, top);
    m_labelNameUser->setGeometry(8, top + 70, width() - 16, 24);
}
