/*
 * Draws one download row and turns clicks and keys on it into calls on the list. configCell copies
 * the row's texts, thumbnail address and button state into the cell; painting and input work from
 * these, so it has to run before them. paint keeps the still part of a row in a pixmap per episode
 * and draws bar, size and speed fresh over it. The rectangle functions serve both drawing and hit
 * testing, so moving a button moves the place where it is pressed.
 */
#include "gui/downloads/DownloadingCell.h"

#include "gui/downloads/DownloadListController.h"

#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "core/model/FilmTitle.h"
#include "core/model/ServiceText.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QAbstractItemView>
#include <QCache>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>

namespace {

// An unset text and an empty one count alike as missing.
bool present(const std::optional<QString> &text)
{
    return text.has_value() && !text->isEmpty();
}

bool readsTrue(const std::optional<QString> &text)
{
    // Stored flags are texts: "true", "1" and " 2 " read as true, while "0", an empty text and
    // other words read as false, as they convert to 0.
    const QString value = text.value_or(QString()).trimmed();
    return value == QLatin1String("true") || value.toDouble() != 0;
}

QWidget *viewportOf(const QStyleOptionViewItem &option)
{
    // An item view shows its rows in the viewport, so that is the widget to update. For other
    // widgets the option's own widget serves.
    auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view ? view->viewport() : const_cast<QWidget *>(option.widget);
}

// The parts of a row that take a press; mouseEvent uses -1 for a point outside both.
enum Part { PartButton, PartDetail };

// The title wrapped into its box, its last line cut with "…"; remembered, as a
// progress repaint must not lay the text out again.
QString fittedTitle(const QString &title, const QFont &font, const QRectF &box)
{
    static QCache<QString, QString> made(4000);
    // The box and font size are part of the key, so a resized window gets a new layout rather than
    // one cut for the old width.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(CellText::capped(title))
                            .arg(box.width())
                            .arg(box.height())
                            .arg(font.pixelSize());
    if (const QString *found = made.object(key))
        return *found;
    QString shown = CellText::wrapped(title, font, box.size());
    // The cache owns this string and may delete it later, so callers are given a copy.
    made.insert(key, new QString(shown));
    return shown;
}

} // namespace

DownloadingCell::DownloadingCell(DownloadListController *list, QObject *parent)
    : BaseCollectionViewCell(parent)
    , m_list(list)
    , m_images(list->seams().images)
{
}

QSizeF DownloadingCell::cellSize()
{
    const QSize window = DeviceHelper::getWinSize();
    // The tablet fits two columns: a window 1,024 wide gives cells of 472. Elsewhere a row takes
    // the full width.
    const double width = DeviceHelper::isDeviceIPad() ? window.width() / 2.0 - 40 : window.width();
    return { width, kHeight };
}

QString DownloadingCell::getFilmName(const JXEpisodeObject &episode, const JXFilmObject &film)
{
    using ServiceText::isolated;
    const QString vi = isolated(film.name_vi.value_or(QString()));
    const QString en = isolated(film.name_en.value_or(QString()));
    const QString name = isolated(episode.getName());
    if (readsTrue(episode.season())) {
        // Stored seasons count from zero: "1" is shown as S2, and an unset or unreadable one as
        // S1.
        const QString season = QString::number(episode.id_season().value_or(QString()).toInt() + 1);
        // The names go in through a single arg call, which fills the places in one pass, so a
        // title that itself contains "%3" stays as it is.
        if (present(film.name_vi) && present(film.name_en))
            return QStringLiteral("%1 - %2: S%3, %4").arg(vi, en, season, name);
        return QStringLiteral("%1: S%2, %3").arg(present(film.name_vi) ? vi : en, season, name);
    }
    // An episode without a name_vi adds no name of its own; the title is then the film's names
    // alone.
    if (!episode.name_vi().has_value())
        return FilmTitle::names(film.name_en.value_or(QString()), film.name_vi.value_or(QString()));
    if (present(film.name_vi) && present(film.name_en))
        return QStringLiteral("%1 - %2: %3").arg(vi, en, name);
    return QStringLiteral("%1: %2").arg(present(film.name_vi) ? vi : en, name);
}

double DownloadingCell::fraction(const JXEpisodeObject &episode)
{
    // Unreadable progress counts as 0 and a value above 1 as 1, so the bar cannot run past its
    // track.
    return std::clamp(episode.lastDownload().value_or(QString()).toDouble(), 0.0, 1.0);
}

QString DownloadingCell::sizeText(const JXEpisodeObject &episode)
{
    // Sizes are 64-bit doubles all the way: a 3 GiB file must not wrap.
    const double total = episode.totalByte().value_or(QString()).toDouble();
    if (readsTrue(episode.isDownloaded()))
        return QString::asprintf("%0.1fMB", total / kMegabyte);
    // Comes before the test of the total, so a queued episode says it is waiting even while its
    // size is unknown.
    if (episode.isDownloading().value_or(QString()).toInt() == 2)
        return JXLocalizedString(QStringLiteral("waiting..."));
    if (total <= 0)
        return QStringLiteral("--");
    // At a progress of 0.25, a total of 100 times kMegabyte reads "25.0/100.0MB".
    return QString::asprintf("%0.1f/%0.1fMB", total * fraction(episode) / kMegabyte,
                             total / kMegabyte);
}

DownloadingCell::ButtonState DownloadingCell::buttonState(const JXEpisodeObject &episode)
{
    // Finished wins over whatever isDownloading still says, so the order of these tests matters.
    if (readsTrue(episode.isDownloaded()))
        return ButtonState::Finished;
    switch (episode.isDownloading().value_or(QString()).toInt()) {
    case 1:
        return ButtonState::Pause;
    case 2:
        return ButtonState::Waiting;
    // "0", an unset text and an unreadable one all end here and offer the download.
    default:
        return ButtonState::Download;
    }
}

QRectF DownloadingCell::thumbRect(const QRectF &cell)
{
    return { cell.left() + 10, cell.top() + 10, 66, cell.height() - 20 };
}

QRectF DownloadingCell::buttonRect(const QRectF &cell)
{
    // Spans 14 to 58 below the top; detailRect starts at 62, so the two targets never overlap.
    return { cell.right() - 54, cell.top() + 14, 44, 44 };
}

QRectF DownloadingCell::detailRect(const QRectF &cell)
{
    return { cell.right() - 54, cell.top() + 62, 44, 44 };
}

QRectF DownloadingCell::tickRect(const QRectF &cell)
{
    const QRectF thumb = thumbRect(cell);
    return { thumb.left() + 4, thumb.top() + 4, 24, 24 };
}

QRectF DownloadingCell::barRect(const QRectF &cell)
{
    const QRectF thumb = thumbRect(cell);
    const double left = thumb.right() + 10;
    // In a cell 400 wide the thumbnail ends at 76, the bar starts at 86 and the button at 346,
    // which leaves the bar 250.
    return { left, cell.top() + 66, buttonRect(cell).left() - 10 - left, 4 };
}

void DownloadingCell::configCell(const QVariant &item)
{
    m_item = item.value<EpisodePtr>();
    // Nothing of the previous row may remain; painting and input both stop at the null item.
    if (!m_item) {
        m_thumb.clear();
        m_title.clear();
        m_size.clear();
        m_speed.clear();
        return;
    }
    if (m_list) {
        m_thumb = m_list->thumbOf(*m_item);
        m_title = m_list->titleOf(*m_item);
    } else {
        // Without the list there is no film to ask for, so the title is built from the episode and
        // an empty film.
        m_thumb.clear();
        m_title = getFilmName(*m_item, {});
    }
    m_size = sizeText(*m_item);
    m_state = buttonState(*m_item);
    // Needs m_state from the line above. A paused or queued row may still have a meter, but its
    // old speed is not shown.
    m_speed = m_state == ButtonState::Pause && m_list ? m_list->speedTextOf(*m_item) : QString();
}

void DownloadingCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    if (!m_item)
        return;
    const QRect cell = option.rect;
    const QImage image = m_thumb.isEmpty() ? QImage() : m_images.cachedImage(m_thumb);
    if (image.isNull() && !m_thumb.isEmpty()) {
        // The picture can arrive after the view is closed, hence the guarded pointer. The whole
        // viewport is updated because this cell may have been configured for another row by then.
        QPointer<QWidget> target(viewportOf(option));
        m_images.load(m_thumb, target, [target](const QImage &) {
            if (target)
                target->update();
        });
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString id = m_item->getID();
    // At the limit the whole table is dropped and visible rows are drawn again. A row that already
    // has a layer does not trigger this. It must happen before the reference below is taken, which
    // clearing would leave dangling.
    if (!m_layers.contains(id) && m_layers.size() >= kMaxLayers)
        m_layers.clear();
    Layer &layer = m_layers[id];
    const bool editing = m_item->isEditting();
    const bool selected = m_item->isSelected();
    // The test has to cover whatever paintStill draws from: something new drawn there needs a
    // field in Layer and a comparison here, or rows keep showing the old picture. Progress, size
    // and speed are left out on purpose, so a report costs no new layer. A new layer has a null
    // pixmap and is always drawn.
    if (layer.pixmap.isNull() || layer.size != cell.size() || layer.dpr != dpr
        || layer.state != m_state || layer.editing != editing || layer.selected != selected
        || layer.hasImage != !image.isNull() || layer.title != m_title || layer.thumb != m_thumb) {
        // Made in device pixels to stay sharp: a 400 by 120 cell at a ratio of 2 gets 800 by 240
        // pixels and is still drawn at 400 by 120.
        QPixmap pixmap(cell.size() * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(option.palette.color(QPalette::Base));
        QPainter still(&pixmap);
        paintStill(&still, QRectF(QPointF(0, 0), QSizeF(cell.size())), image);
        // The painter must let go of the pixmap before it is copied into the layer.
        still.end();
        layer = { pixmap,  m_title, m_thumb,  cell.size(),    dpr,
                  m_state, editing, selected, !image.isNull() };
    }
    // The layer is opaque, so the progress has to be drawn after it.
    painter->drawPixmap(cell.topLeft(), layer.pixmap);
    paintProgress(painter, QRectF(cell));
}

void DownloadingCell::paintStill(QPainter *painter, const QRectF &cell, const QImage &image) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(JXColor::listDividerColor());
    painter->drawLine(QPointF(cell.left() + 10, cell.bottom()),
                      QPointF(cell.right() - 10, cell.bottom()));

    // Thumbnail.
    const QRectF thumb = thumbRect(cell);
    QPainterPath clip;
    clip.addRoundedRect(thumb, 4, 4);
    // Saved and restored so that the rounded clip applies to the picture only and not to the title
    // and buttons below.
    painter->save();
    painter->setClipPath(clip);
    if (image.isNull())
        painter->drawImage(thumb.topLeft(), ImageLoader::placeholder(thumb.size().toSize()));
    else
        painter->drawImage(thumb,
                           image.scaled(thumb.size().toSize(), Qt::KeepAspectRatioByExpanding,
                                        Qt::SmoothTransformation));
    painter->restore();

    if (m_item->isEditting())
        drawEditTick(painter, tickRect(cell), m_item->isSelected());

    // Title: two lines at most.
    const QRectF bar = barRect(cell);
    const QRectF titleBox(bar.left(), cell.top() + 12, bar.width(), 44);
    // Built once and kept; the tablet uses the larger of the two.
    static const QFont titleFonts[]
        = { JXFontFormat::boldFontWithSize(13), JXFontFormat::boldFontWithSize(15) };
    const QFont &titleFont = titleFonts[DeviceHelper::isDeviceIPad() ? 1 : 0];
    painter->setPen(JXColor::whiteColor());
    painter->setFont(titleFont);
    const QString shown = fittedTitle(m_title, titleFont, titleBox);
    painter->drawText(titleBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);

    if (m_state == ButtonState::Finished) {
        // The "downloaded" mark beside the size.
        const QRectF textLine(bar.left(), bar.bottom() + 6, bar.width(), 18);
        // Goes with the size text in paintProgress: the mark is 14 wide and the text starts at 18,
        // and both are centred one unit above the top of textLine. Move them together.
        const QRectF mark(textLine.left(), textLine.top() - 8, 14, 14);
        painter->setPen(Qt::NoPen);
        painter->setBrush(JXColor::doneColor());
        painter->drawEllipse(mark);
        QPainterPath check;
        check.moveTo(mark.left() + 3.5, mark.center().y());
        check.lineTo(mark.left() + 6, mark.bottom() - 4);
        check.lineTo(mark.right() - 3.5, mark.top() + 4);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(
            QPen(JXColor::whiteColor(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(check);
    }

    // Buttons.
    const QRectF button = buttonRect(cell).adjusted(6, 6, -6, -6);
    // In edit mode the buttons are faded, matching mouseEvent and keyEvent, which ignore them
    // then. The painter belongs to the layer's pixmap alone, so the opacity need not be set back.
    painter->setOpacity(m_item->isEditting() ? 0.4 : 1.0);
    painter->setPen(QPen(JXColor::whiteColor(), 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(button);
    painter->setPen(Qt::NoPen);
    painter->setBrush(JXColor::whiteColor());
    const QPointF c = button.center();
    switch (m_state) {
    case ButtonState::Finished: {
        // Reaches 5 to the left and 9 to the right: the mean of the corners then lies almost on
        // the centre, and the triangle looks centred in its circle.
        QPolygonF play;
        play << QPointF(c.x() - 5, c.y() - 8) << QPointF(c.x() + 9, c.y())
             << QPointF(c.x() - 5, c.y() + 8);
        painter->drawPolygon(play);
        // The circle is 24 wide inside a target of 44. It is drawn only for a finished row, the
        // one state in which mouseEvent accepts a press there.
        const QRectF info = detailRect(cell).adjusted(10, 10, -10, -10);
        painter->setPen(QPen(JXColor::grayColor(), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(info);
        painter->setFont(JXFontFormat::bodyBoldFont());
        painter->drawText(info, Qt::AlignCenter, QStringLiteral("i"));
        break;
    }
    case ButtonState::Pause:
        painter->drawRect(QRectF(c.x() - 6, c.y() - 7, 4, 14));
        painter->drawRect(QRectF(c.x() + 2, c.y() - 7, 4, 14));
        break;
    case ButtonState::Waiting:
        painter->setPen(QPen(JXColor::whiteColor(), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(c, QPointF(c.x(), c.y() - 8));
        painter->drawLine(c, QPointF(c.x() + 6, c.y()));
        break;
    case ButtonState::Download: {
        painter->setPen(QPen(JXColor::whiteColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawLine(QPointF(c.x(), c.y() - 8), QPointF(c.x(), c.y() + 6));
        painter->drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x(), c.y() + 6));
        painter->drawLine(QPointF(c.x() + 6, c.y()), QPointF(c.x(), c.y() + 6));
        break;
    }
    }
}

void DownloadingCell::paintProgress(QPainter *painter, const QRectF &cell) const
{
    static const QFont smallFonts[]
        = { JXFontFormat::normalFontWithSize(11), JXFontFormat::smallFont() };
    const QRectF bar = barRect(cell);
    const QRectF textLine(bar.left(), bar.bottom() + 6, bar.width(), 18);
    painter->setFont(smallFonts[DeviceHelper::isDeviceIPad() ? 1 : 0]);
    // A finished row has no bar or speed; its size moves up and to the right to sit beside the
    // mark.
    if (m_state == ButtonState::Finished) {
        painter->setPen(JXColor::grayColor());
        painter->drawText(textLine.adjusted(18, -10, 0, -10), Qt::AlignLeft | Qt::AlignVCenter,
                          m_size);
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(JXColor::trackColor());
    painter->drawRoundedRect(bar, 2, 2);
    painter->setBrush(JXColor::orangeColor());
    painter->drawRoundedRect(
        QRectF(bar.left(), bar.top(), bar.width() * fraction(*m_item), bar.height()), 2, 2);
    painter->setPen(JXColor::grayColor());
    painter->drawText(textLine, Qt::AlignLeft | Qt::AlignVCenter, m_size);
    // Shares the line with the size, one at each end.
    if (!m_speed.isEmpty())
        painter->drawText(textLine, Qt::AlignRight | Qt::AlignVCenter, m_speed);
}

bool DownloadingCell::mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option)
{
    // Returning false leaves the click to the view, so in edit mode it can tick the row instead.
    if (!m_item || !m_list || m_item->isEditting())
        return false;
    const QRectF cell(option.rect);
    const QPointF at = event->position();
    int part = -1;
    if (buttonRect(cell).contains(at))
        part = PartButton;
    else if (m_state == ButtonState::Finished && detailRect(cell).contains(at))
        part = PartDetail;
    // A press outside both parts stores -1, which also clears a press whose release never arrived.
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = part;
        return part >= 0;
    }
    // Moves and other events are taken only while a press that began on a part is held.
    if (event->type() != QEvent::MouseButtonRelease)
        return m_pressed >= 0;
    const int pressed = std::exchange(m_pressed, -1);
    // Releasing elsewhere cancels the action, yet the event is still taken if the press began on a
    // part.
    if (part < 0 || part != pressed)
        return pressed >= 0;
    // The call below can read the list again and configure this cell anew, replacing m_item. The
    // local copy keeps the pressed episode alive until the call returns.
    const EpisodePtr item = m_item;
    if (part == PartDetail)
        m_list->clickInfo(item);
    else if (m_state == ButtonState::Finished)
        m_list->play(item);
    else
        m_list->clickDownloadOrPause(item);
    return true;
}

int DownloadingCell::innerStops() const
{
    // The main button is reached through the row itself, so the detail button is the only extra
    // stop, and only where it is drawn.
    return m_item && m_list && !m_item->isEditting() && m_state == ButtonState::Finished ? 1 : 0;
}

QRectF DownloadingCell::innerStopRect(int stop, const QRectF &cell) const
{
    return stop == 1 ? detailRect(cell) : QRectF();
}

void DownloadingCell::pressInnerStop(int stop)
{
    // Asked again because the row may have changed since the stop was reached; it also covers a
    // missing item or list.
    if (stop == 1 && innerStops() == 1) {
        const EpisodePtr item = m_item;
        m_list->clickInfo(item);
    }
}

bool DownloadingCell::keyEvent(QKeyEvent *event)
{
    // The keypad's Enter carries the keypad modifier, so that one is let through. Combinations
    // with Ctrl, Shift or Alt are left to others.
    if (!m_item || !m_list || m_item->isEditting() || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    const int key = event->key();
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    const bool info = (key == Qt::Key_I || key == Qt::Key_Menu) && m_state == ButtonState::Finished;
    if (!press && !info)
        return false;
    // A held key is taken but acts once, so it does not keep starting and pausing the download.
    if (event->isAutoRepeat())
        return true;
    const EpisodePtr item = m_item;
    if (info)
        m_list->clickInfo(item);
    else if (m_state == ButtonState::Finished)
        m_list->play(item);
    else
        m_list->clickDownloadOrPause(item);
    return true;
}
