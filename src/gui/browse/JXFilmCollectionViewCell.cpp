#include "JXFilmCollectionViewCell.h"

#include "api/JXAPIEngineer.h"
#include "base/LocalizationSystem.h"
#include "base/NotificationManager.h"
#include "device/DeviceHelper.h"
#include "device/DeviceProfile.h"
#include "ui/CellText.h"
#include "ui/ImageLoader.h"
#include "ui/JXColor.h"
#include "ui/JXFontFormat.h"
#include "ui/JXGetSizeItemHelper.h"
#include "ui/JXPopUpInfo.h"

#include <QAbstractItemView>
#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTimer>

namespace {

// When each poster arrived, for its one fade-in.
QHash<const FilmObject *, qint64> &fadeStarts()
{
    static QHash<const FilmObject *, qint64> starts;
    return starts;
}

qint64 nowMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void repaintLater(QWidget *view, int ms)
{
    if (!view)
        return;
    QPointer<QWidget> target(view);
    QTimer::singleShot(ms, view, [target] {
        if (target)
            target->update();
    });
}

// Posters already scaled and rounded for their box, so a frame only copies pixels.
QPixmap roundedPoster(const QString &address, const QImage &image, const QSize &size, qreal dpr)
{
    static QCache<QString, QPixmap> made(16 * 1024 * 1024);
    const QString key
        = QStringLiteral("%1|%2x%3@%4").arg(address).arg(size.width()).arg(size.height()).arg(dpr);
    if (QPixmap *found = made.object(key))
        return *found;
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QPainterPath clip;
    clip.addRoundedRect(box, 5, 5);
    painter.setClipPath(clip);
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(
        QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image);
    QLinearGradient shade(0, box.height() - 36, 0, box.height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 110));
    painter.fillRect(QRectF(0, box.height() - 36, box.width(), 36), shade);
    painter.end();
    made.insert(key, new QPixmap(pixmap), qMax<qsizetype>(1, pixmap.width() * pixmap.height() * 4));
    return pixmap;
}

// The name wrapped into its lines, remembered by text and width.
QString wrappedName(const QString &name, const QFont &font, const QSizeF &box)
{
    static QCache<QString, QString> made(4000);
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(CellText::capped(name))
                            .arg(box.width())
                            .arg(box.height())
                            .arg(font.pixelSize());
    if (QString *found = made.object(key))
        return *found;
    const QString text = CellText::wrapped(name, font, box);
    made.insert(key, new QString(text));
    return text;
}

QWidget *viewportOf(const QStyleOptionViewItem &option)
{
    auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view ? view->viewport() : const_cast<QWidget *>(option.widget);
}

} // namespace

QSizeF JXFilmCollectionViewCell::cellSize()
{
    return DeviceProfile::isPad()
        ? JXGetSizeItemHelper::sharedInstance().getSizeTopCollectionViewIpad()
        : JXGetSizeItemHelper::sharedInstance().getSizeTopCollectionView();
}

void JXFilmCollectionViewCell::configCell(const QVariant &item)
{
    m_bell = false;
    m_film = item.value<FilmPtr>();
    if (!m_film) {
        m_name.clear();
        m_poster.clear();
        m_count = 0;
        return;
    }
    m_bell = m_film->filmRegisterNotification();
    m_count = m_film->getTotalEpisode().toInt();
    m_name = BrowseHelper::nameLine(*m_film);
    m_poster = m_film->getPoster();
}

QRectF JXFilmCollectionViewCell::posterRect(const QRectF &cell)
{
    const QRectF box = cell.adjusted(2, 2, -2, -2);
    const double height = qMin(box.width() * 1.5, box.height() - kNameHeight);
    return { box.left(), box.top(), box.width(), qMax(0.0, height) };
}

QRectF JXFilmCollectionViewCell::bellRect(const QRectF &cell)
{
    const QRectF poster = posterRect(cell);
    return { poster.left() + 4, poster.top() + 4, 24, 24 };
}

void JXFilmCollectionViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QRectF cell(option.rect);
    const QRectF poster = posterRect(cell);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    const QSize placeSize = poster.size().toSize();
    bool drawn = false;
    if (!m_poster.isEmpty()) {
        ImageLoader &loader = ImageLoader::sharedInstance();
        const QImage image = loader.cachedImage(m_poster);
        if (image.isNull()) {
            QWidget *view = viewportOf(option);
            QPointer<QWidget> target(view);
            loader.load(m_poster, view, [target](const QImage &) {
                if (target)
                    target->update();
            });
        } else {
            double opacity = 1.0;
            if (m_film && !m_film->didCache()) {
                auto &starts = fadeStarts();
                const qint64 now = nowMs();
                const qint64 start = starts.value(m_film.get(), -1);
                if (start < 0) {
                    starts.insert(m_film.get(), now);
                    opacity = 0.0;
                } else {
                    opacity = qMin(1.0, double(now - start) / kFadeMs);
                }
                if (opacity >= 1.0) {
                    starts.remove(m_film.get());
                    m_film->setDidCache(true);
                } else {
                    repaintLater(viewportOf(option), 16);
                }
            }
            if (opacity < 1.0)
                painter->drawImage(poster.topLeft(), ImageLoader::placeholder(placeSize));
            const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            painter->setOpacity(opacity);
            painter->drawPixmap(poster.topLeft(), roundedPoster(m_poster, image, placeSize, dpr));
            painter->setOpacity(1.0);
            drawn = true;
        }
    }
    if (!drawn) {
        QPainterPath clip;
        clip.addRoundedRect(poster, 5, 5);
        painter->save();
        painter->setClipPath(clip);
        painter->drawImage(poster.topLeft(), ImageLoader::placeholder(placeSize));
        painter->restore();
    }

    painter->setPen(QPen(QColor(255, 255, 255, 18), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(poster.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

    if (m_count >= 1) {
        QFont font = JXFontFormat::boldFontWithSize(DeviceProfile::isPad() ? 12 : 10);
        painter->setFont(font);
        const QString text = QString::number(m_count);
        const double w = qMax(20.0, painter->fontMetrics().horizontalAdvance(text) + 10.0);
        const QRectF badge(poster.right() - w - 4, poster.top() + 4, w, 18);
        painter->setPen(Qt::NoPen);
        painter->setBrush(JXColor::orangeColor());
        painter->drawRoundedRect(badge, 9, 9);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, text);
    }
    if (m_bell) {
        const QRectF bell = bellRect(cell);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 150));
        painter->drawEllipse(bell);
        // A small bell: dome, rim and clapper.
        const QPointF c = bell.center();
        QPainterPath dome;
        dome.moveTo(c.x() - 6, c.y() + 4);
        dome.cubicTo(c.x() - 5, c.y() - 1, c.x() - 5, c.y() - 7, c.x(), c.y() - 7);
        dome.cubicTo(c.x() + 5, c.y() - 7, c.x() + 5, c.y() - 1, c.x() + 6, c.y() + 4);
        dome.closeSubpath();
        painter->setBrush(JXColor::orangeColor().lighter(120));
        painter->drawPath(dome);
        painter->drawEllipse(QPointF(c.x(), c.y() + 6), 2, 2);
    }

    const QRectF nameBox(cell.left() + 2, poster.bottom() + 4, cell.width() - 4,
                         cell.bottom() - poster.bottom() - 4);
    painter->setPen(QColor(222, 224, 228));
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceProfile::isPad() ? 12 : 11));
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignTop,
                      wrappedName(m_name, painter->font(), nameBox.size()));
}

bool JXFilmCollectionViewCell::mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option)
{
    if (!m_bell || !m_film || !bellRect(QRectF(option.rect)).contains(event->position()))
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        removeNotificationThisFilm(m_film, const_cast<QWidget *>(option.widget));
    return true;
}

void JXFilmCollectionViewCell::removeNotificationThisFilm(const FilmPtr &film, QWidget *view)
{
    if (!film || !DeviceHelper::detectInternet())
        return;
    const QString filmId = film->getFilmID().value_or(QString());
    QPointer<QWidget> target(view);
    JXAPIEngineer::sharedInstance().removePushWithFilmID(
        filmId,
        [film, target](const QJsonValue &answer) {
            if (BrowseHelper::codeOf(answer) != 0) {
                // The service refused: the bell stays, and the user is told why.
                QString message = answer.toObject().value(QLatin1String("message")).toString();
                if (message.isEmpty())
                    message
                        = JXLocalizedString(QStringLiteral("Could not cancel the notification"));
                JXPopUpInfo::popInfoViewWithText(message);
                return;
            }
            film->setFilmRegisterNotification(false);
            NotificationManager::postWhenNotifiFilmChangeWithObject(QVariant::fromValue(film));
            JXPopUpInfo::popInfoViewWithText(
                JXLocalizedString(QStringLiteral("Receive notification canceled")));
            if (target)
                target->update();
        },
        [](const ApiError &) {});
}

QSizeF NoFilmCell::cellSize()
{
    return { double(DeviceHelper::getWinSize().width() - 20), 50 };
}

void NoFilmCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    painter->setPen(JXColor::grayColor());
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceProfile::isPad() ? 16 : 14));
    const QString text = m_text.isEmpty() || m_text == QLatin1String("No Result")
        ? JXLocalizedString(QStringLiteral("No Film"))
        : CellText::capped(m_text);
    painter->drawText(QRectF(option.rect).adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap,
                      text);
}
