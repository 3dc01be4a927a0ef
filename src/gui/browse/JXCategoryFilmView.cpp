/*
 * Shows the genre menu as a list with "All" in row 0 and the genres after it, so genre i sits in
 * row i + 1. The genres come from the store once a flag says they were saved, otherwise from the
 * service, whose answer is saved and read back. Changes of data or selection rebuild the rows
 * through reloadRows, and pictures then arrive one by one. A click or a key ends in selectRow,
 * which tells the bar and closes the popover. Keyboard focus is taken when the menu shows and
 * handed back when it closes.
 */
#include "gui/browse/JXCategoryFilmView.h"

#include "gui/browse/BrowseHelper.h"

#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "gui/ui/style/ScrollIndicators.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 24;
constexpr int kHomeRowHeight = 50;
constexpr int kRowHeight = 44;
constexpr int kMarkedRole = Qt::UserRole + 1;
// A row that says something instead of offering a genre: wrapped, never shortened.
constexpr int kNoticeRole = Qt::UserRole + 2;
constexpr int kNoticePadding = 10;
// Text starts at 16 + 24 + 12 = 52 pixels from the row's left edge, whether or not the row has an
// icon, so names and the notice line up.
constexpr int kTextX = 16 + kIconSize + 12;
constexpr int kTextRightMargin = 16;

QString text(const StoreText &value)
{
    return value.value_or(QString());
}

// A row: the genre's icon, its name (orange when chosen) and the chosen row's check.
class CategoryRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        const QRect rect = option.rect;
        // The notice has neither icon, check nor divider, so it is drawn and finished here; this
        // early way out needs its own restore to match the save above.
        if (index.data(kNoticeRole).toBool()) {
            painter->setFont(option.font);
            painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            painter->drawText(noticeRect(rect), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                              index.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(rect, JXColor::white(12));
        const bool marked = index.data(kMarkedRole).toBool();
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        // The ring needs both the current row and a view that shows keyboard focus, so a mouse
        // user does not see it.
        const bool keyed = view && KeyboardFocus::shows(view) && view->currentIndex() == index;
        const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        const int iconX = rect.left() + 16;
        if (!icon.isNull()) {
            const QRect iconRect(iconX, rect.top() + (rect.height() - kIconSize) / 2, kIconSize,
                                 kIconSize);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(iconRect, icon);
        }
        // The check's column is kept free in unmarked rows too, so names are cut at the same place
        // whichever row is chosen. In a row 300 wide starting at 0, right() is 299, the check
        // starts at 299 - 16 - 24 = 259 and the name gets 259 - 8 - 52 = 199 pixels.
        const int checkX = rect.right() - 16 - kIconSize;
        if (marked) {
            painter->drawPixmap(checkX, rect.top() + (rect.height() - kIconSize) / 2,
                                JXImage::named(QStringLiteral("icon_category_check.png"),
                                               QSize(kIconSize, kIconSize),
                                               JXColor::orangeColor()));
        }
        const int textX = rect.left() + kTextX;
        const QRect textRect(textX, rect.top(), qMax(0, checkX - 8 - textX), rect.height());
        painter->setFont(option.font);
        const QVariant shade = index.data(Qt::ForegroundRole);
        // The chosen row's orange wins over a colour set on the item, and white is the fallback
        // when the item has none.
        painter->setPen(marked                ? JXColor::orangeColor()
                            : shade.isValid() ? shade.value<QColor>()
                                              : JXColor::whiteColor());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                        Qt::ElideRight, textRect.width()));
        painter->setPen(JXColor::listDividerColor());
        painter->drawLine(textX, rect.bottom(), rect.right(), rect.bottom());
        if (keyed)
            KeyboardFocus::paintRing(painter, QRectF(rect).adjusted(4, 1, -4, -1));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(kNoticeRole).toBool()) {
            // As many lines as the menu's width takes: the notice ends with what to do.
            const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
            // The viewport's width is the width the rows really get, and the text is measured in
            // the same rectangle paint uses, so the measured lines match the drawn ones.
            const int width = view ? view->viewport()->width() : option.rect.width();
            const QRect text = noticeRect(QRect(0, 0, width, kRowHeight));
            const int lines = option.fontMetrics
                                  .boundingRect(QRect(0, 0, text.width(), 0), Qt::TextWordWrap,
                                                index.data(Qt::DisplayRole).toString())
                                  .height();
            // Text 18 pixels high needs 18 + 20 = 38 and still gets the normal 44; text 36 high
            // grows the row to 56.
            return { width, qMax(kRowHeight, lines + 2 * kNoticePadding) };
        }
        return { option.rect.width(), index.row() == 0 ? kHomeRowHeight : kRowHeight };
    }

private:
    static QRect noticeRect(const QRect &row)
    {
        const int left = row.left() + kTextX;
        // QRect::right() is one less than left plus width, hence the + 1: a row 300 wide leaves
        // 300 - 16 - 52 = 232 pixels for the text.
        return { left, row.top(), qMax(0, row.right() + 1 - kTextRightMargin - left),
                 row.height() };
    }
};

} // namespace

JXCategoryFilmView::JXCategoryFilmView(const AppSeams &seams, JXNavigationBar *bar, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
    , m_bar(bar)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new QListWidget(this);
    m_tableView->setFrameShape(QFrame::NoFrame);
    // The keyboard picks a genre: Up and Down move, Return or Space chooses.
    m_tableView->setFocusPolicy(Qt::TabFocus);
    // Two filters are needed because the list and its viewport are separate widgets: keys and
    // focus changes are watched on the list, width changes on the viewport.
    m_tableView->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setFont(JXFontFormat::normalFontWithSize(15));
    m_tableView->setMouseTracking(true);
    m_tableView->setItemDelegate(new CategoryRowDelegate(m_tableView));
    // Rows fit the width: no sideways bar, and the kit's thin indicator for the rest.
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    JXStyleSheet::setLook(m_tableView, "categoryList");
    layout->addWidget(m_tableView);
    connect(m_tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectRow(m_tableView->row(item)); });
}

QString JXCategoryFilmView::nameOf(const JXCategoryObject &category)
{
    const bool vi = LocalizationSystem::sharedLocalSystem().getLanguage() == QLatin1String("vi");
    const QString name = vi ? text(category.name_vi) : text(category.name);
    // A genre without a name in the current language shows its name in the other one; the result
    // is empty when both are missing.
    return name.isEmpty() ? text(vi ? category.name : category.name_vi) : name;
}

void JXCategoryFilmView::setDataForCategory()
{
    setListCategoryName();
}

void JXCategoryFilmView::setListCategoryName()
{
    m_listCategory.clear();
    // The flag, not the number of stored rows, decides whether the store is used. It is set after
    // a full save, so until then each opening asks the service.
    if (UserDefaults::boolValue(kSavedKey)) {
        m_listCategory = JXDatabaseHelper::getAllCategoryFilm();
        reloadRows();
        return;
    }
    // Drawn before the request, so that "All" can be chosen while the genres are on their way.
    reloadRows();
    // The menu may be closed and deleted before the answer comes. The guarded pointer lets the
    // callbacks notice that, and the genres are still saved for the next opening.
    QPointer<JXCategoryFilmView> self(this);
    m_seams.api.getListCategoryFilmWithCompleteBlock(
        [self](const QJsonValue &answer) {
            const ApiAnswer reply(answer);
            const QJsonArray genres = reply.data().toArray();
            // Kept only after a real list: a refusal or an empty list asks again next time.
            if (!reply.isAccepted() || genres.isEmpty()) {
                if (self)
                    self->showLoadFailure();
                return;
            }
            // The old rows go first, so genres the service no longer lists do not linger beside
            // the new ones.
            JXDatabaseHelper::deleteAllCategoryFilm();
            for (const auto &value : genres) {
                const QJsonObject genre = value.toObject();
                JXCategoryObject category;
                category.id_category
                    = JXAPIEngineer::textForm(genre.value(QLatin1String("id")).toVariant());
                category.name = genre.value(QLatin1String("name")).toString();
                category.name_vi = genre.value(QLatin1String("name_vi")).toString();
                category.thumb = genre.value(QLatin1String("thumbnail")).toString();
                JXDatabaseHelper::saveCategoryFilm(category);
            }
            UserDefaults::setValue(kSavedKey, QStringLiteral("1"));
            if (!self)
                return;
            // Read back from the store, so the first opening shows the same list as later ones.
            self->m_listCategory = JXDatabaseHelper::getAllCategoryFilm();
            self->reloadRows();
        },
        [self](const ApiError &) {
            if (self)
                self->showLoadFailure();
        });
}

void JXCategoryFilmView::showLoadFailure()
{
    // Under "All", so that the short menu does not read as a service without genres.
    m_loadFailed = true;
    reloadRows();
}

void JXCategoryFilmView::setGenredSelected(const QString &genreId)
{
    m_genreSelected = genreId;
    reloadRows();
}

void JXCategoryFilmView::reloadRows()
{
    // The keyboard's row (and its ring) stays when the rows come again (the genres
    // arrived with the menu open).
    const int current = m_tableView->currentRow();
    // Read before clear(), which drops the current row. Without a current row or focus, none is
    // set afterwards, so a menu the keyboard has not entered stays unmarked by it.
    const bool keepCurrent = current >= 0 || m_tableView->hasFocus();
    m_tableView->clear();
    // Picture requests made for the earlier rows carry the old number, and loadIcon drops their
    // results.
    ++m_rowsGeneration;
    const QSize iconSize(kIconSize, kIconSize);
    auto add = [this](const QString &title, bool marked, const QPixmap &icon, int height) {
        auto *item = new QListWidgetItem(title);
        item->setData(kMarkedRole, marked);
        item->setData(Qt::DecorationRole, icon);
        item->setSizeHint(QSize(0, height));
        m_tableView->addItem(item);
    };
    // An empty selected id means "All", which is why the genre rows below also test that the id is
    // not empty before they compare.
    add(JXLocalizedString(QStringLiteral("All")), m_genreSelected.isEmpty(),
        JXImage::named(QStringLiteral("icon_category_all.png"), iconSize, JXColor::whiteColor()),
        kHomeRowHeight);
    const QPixmap placeholder = JXImage::named(QStringLiteral("icon_category_history.png"),
                                               iconSize, JXColor::whiteColor());
    for (int i = 0; i < m_listCategory.size(); ++i) {
        const JXCategoryObject &category = m_listCategory.at(i);
        add(nameOf(category),
            !m_genreSelected.isEmpty() && text(category.id_category) == m_genreSelected,
            placeholder, kRowHeight);
        // The row is added first, so its item exists when the picture arrives; the + 1 skips
        // "All".
        loadIcon(i + 1, text(category.thumb));
    }
    if (m_loadFailed && m_listCategory.isEmpty()) {
        auto *notice = new QListWidgetItem(JXLocalizedString(
            QStringLiteral("Could not load the genres. Open the menu again to try again.")));
        notice->setFlags(Qt::NoItemFlags);
        notice->setData(Qt::ForegroundRole, JXColor::grayColor());
        notice->setData(kNoticeRole, true);
        m_tableView->addItem(notice);
    }
    // The old row is limited to the rows there are now: row 11 in a list cut down to one row
    // becomes min(11, 0) = 0. If the list had focus but no current row, the marked one is taken.
    // NoUpdate moves the current row without selecting it.
    if (keepCurrent)
        m_tableView->setCurrentRow(current >= 0 ? qMin(current, m_tableView->count() - 1)
                                                : markedRow(),
                                   QItemSelectionModel::NoUpdate);
}

bool JXCategoryFilmView::showsLoadFailure() const
{
    return m_loadFailed && m_listCategory.isEmpty();
}

void JXCategoryFilmView::loadIcon(int row, const QString &address)
{
    if (address.isEmpty())
        return;
    // A row number alone is not enough, because the same row may hold another genre after a
    // rebuild. A picture asked for at generation 3 is ignored once reloadRows has raised the count
    // to 4.
    const int generation = m_rowsGeneration;
    // The loader takes web addresses only; anything else keeps the placeholder.
    m_seams.images.load(address, this, [this, row, generation](const QImage &image) {
        if (image.isNull() || generation != m_rowsGeneration)
            return;
        // Scaled to fit 48 by 48, twice the drawn size, which leaves detail for dense displays;
        // paint fits it into the 24-pixel icon square.
        if (QListWidgetItem *item = m_tableView->item(row))
            item->setData(
                Qt::DecorationRole,
                QPixmap::fromImage(image.scaled(2 * kIconSize, 2 * kIconSize, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation)));
    });
}

QPixmap JXCategoryFilmView::iconAt(int row) const
{
    const QListWidgetItem *item = m_tableView->item(row);
    return item ? item->data(Qt::DecorationRole).value<QPixmap>() : QPixmap();
}

bool JXCategoryFilmView::isMarkedAt(int row) const
{
    const QListWidgetItem *item = m_tableView->item(row);
    return item && item->data(kMarkedRole).toBool();
}

int JXCategoryFilmView::markedRow() const
{
    for (int row = 0; row < m_tableView->count(); ++row) {
        if (isMarkedAt(row))
            return row;
    }
    // Nothing is marked while the selected genre is not in the list, for example before the genres
    // arrive, and row 0 then stands in.
    return 0;
}

void JXCategoryFilmView::selectRow(int row)
{
    // The upper bound is the list's size, not size - 1, because "All" takes row 0. It also shuts
    // out the failure notice: with no genres that is row 1, which is greater than 0.
    if (row < 0 || row > m_listCategory.size())
        return;
    QString id, name;
    if (row == 0) {
        name = QStringLiteral("All"); // compared by the pager, not shown
    } else {
        id = text(m_listCategory.at(row - 1).id_category);
        name = nameOf(m_listCategory.at(row - 1));
    }
    m_genreSelected = id;
    // Done before the bar and the popover act, because focus is restored only if the list still
    // has it at this point.
    giveFocusBack();
    // The bar is held by a guarded pointer and may be gone before the menu is.
    if (m_bar)
        m_bar->didSellectAtIndex(row, id, name);
    m_seams.popoverView.removePopNavigationAndBackground();
}

void JXCategoryFilmView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A second show event must not overwrite the remembered widget, least of all with the menu's
    // own list.
    if (m_previousFocus || m_tableView->hasFocus())
        return;
    m_previousFocus = QApplication::focusWidget();
    // The keyboard goes into the menu, with its mark when the keyboard opened it.
    const bool keyed = m_previousFocus && KeyboardFocus::shows(m_previousFocus);
    QPointer<QListWidget> list(m_tableView);
    // Queued so that the focus moves after the show event has been handled. The marked row is
    // looked up when the call runs, so it reflects the rows present then, and a list that was
    // hidden meanwhile is left alone.
    QMetaObject::invokeMethod(
        this,
        [this, list, keyed] {
            if (!list || !list->isVisible())
                return;
            list->setCurrentRow(markedRow(), QItemSelectionModel::NoUpdate);
            list->setFocus(keyed ? Qt::TabFocusReason : Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

bool JXCategoryFilmView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize) {
        // A wrapped notice takes as many lines as the new width needs.
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Height changes do not affect the wrapping, so a new layout is made only for a new width
        // and while the notice shows.
        if (resize->size().width() != resize->oldSize().width() && showsLoadFailure())
            m_tableView->doItemsLayout();
    }
    if (watched == m_tableView) {
        if (event->type() == QEvent::FocusIn) {
            KeyboardFocus::noteFocusIn(m_tableView, static_cast<QFocusEvent *>(event));
            // The ring is painted by the row delegate, so the viewport has to be redrawn when
            // focus comes or goes.
            m_tableView->viewport()->update();
        } else if (event->type() == QEvent::FocusOut) {
            m_tableView->viewport()->update();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Space) {
                // A held key is swallowed without choosing, so the key press that opened the menu
                // cannot also pick a row by repeating. With no current row, -1 becomes 0 and "All"
                // is chosen.
                if (!key->isAutoRepeat())
                    selectRow(qMax(0, m_tableView->currentRow()));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool JXCategoryFilmView::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    // Returning true afterwards tells Qt the move is done, so it does not look for a next widget
    // outside the menu.
    KeyboardFocus::cycleWithin(this, next);
    return true;
}

void JXCategoryFilmView::giveFocusBack()
{
    // Read before clearFocus, which would make it false. If the focus had already gone elsewhere,
    // it is left there, and a widget that is hidden or deleted by now is not given it.
    const bool had = m_tableView->hasFocus();
    m_tableView->clearFocus();
    if (had && m_previousFocus && m_previousFocus->isVisible())
        KeyboardFocus::restore(m_previousFocus);
}

bool JXCategoryFilmView::goBack()
{
    // Neither the selected id nor the bar's genre is touched, since didSellectAtIndex is not
    // called on this path.
    giveFocusBack();
    // The tablet's menu sits in a popover and goes as a tap beside it does.
    if (DeviceHelper::isDeviceIPad())
        m_seams.popoverView.removePopNavigationAndBackground();
    else if (m_bar)
        m_bar->cancelMenuBar();
    return true;
}

QString JXCategoryFilmView::titleForBar(const JXNavigationBar *bar, const QString &key)
{
    // A genre chosen in the bar wins over the key. If it is not in the store, the title falls back
    // to the key's text, and an empty key gives an empty title.
    if (bar && !bar->lastGenreId().isEmpty()) {
        if (const auto category = JXDatabaseHelper::getOneCategoryWithId(bar->lastGenreId()))
            return nameOf(*category);
    }
    return key.isEmpty() ? QString() : JXLocalizedString(key);
}

void JXCategoryFilmView::install(const AppSeams &seams)
{
    JXNavigationBar::setGenreMenuFactory([seams](JXNavigationBar *bar, const QString &selected) {
        auto *menu = new JXCategoryFilmView(seams, bar);
        // The rows are filled first and the selection then rebuilds them with the right mark.
        // Genres that arrive later are marked as well, because reloadRows reads the stored
        // selection.
        menu->setDataForCategory();
        menu->setGenredSelected(selected);
        return static_cast<QWidget *>(menu);
    });
}
