#include "gui/ui/lists/BaseCollectionView.h"

#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/BaseCollectionViewCell.h"
#include "gui/ui/lists/BaseRefreshTableHeaderView.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/ScrollIndicators.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

BaseListCellDelegate::BaseListCellDelegate(BaseListCellSource *source, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_source(source)
{
}

void BaseListCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (BaseListCell *cell = m_source->configuredCellForIndex(index)) {
        painter->save();
        cell->paint(painter, option);
        painter->restore();
    } else if (BaseCollectionReusableView *header = m_source->configuredHeaderForIndex(index)) {
        painter->save();
        header->paint(painter, option);
        painter->restore();
    }
}

QSize BaseListCellDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    return m_source->sizeForIndex(index, option);
}

bool BaseListCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (BaseListCell *cell = m_source->configuredCellForIndex(index)) {
            if (cell->mouseEvent(static_cast<QMouseEvent *>(event), option))
                return true;
        }
        break;
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool BaseListCellDelegate::isHeader(const QModelIndex &index)
{
    // A row that no cell shows (a section's header or its empty place), or one
    // under a widget that takes the keyboard itself (a banner strip).
    const BaseListCell *cell = m_source->configuredCellForIndex(index);
    return !cell || !cell->isKeyboardStop();
}

bool BaseListCellDelegate::keyEvent(QKeyEvent *event, const QModelIndex &index)
{
    BaseListCell *cell = m_source->configuredCellForIndex(index);
    return cell && cell->keyEvent(event);
}

BaseCollectionView::BaseCollectionView(QWidget *parent)
    : QListView(parent)
    , m_wheelRelease(new QTimer(this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::SinglePass);
    setMouseTracking(false);
    // Tab reaches the list; a click does not take the focus from a field.
    setFocusPolicy(Qt::TabFocus);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, JXColor::backgroundColor());
    setPalette(palette);
    setScrollDirection(Qt::Vertical);
    useThinScrollBars(this);

    m_wheelRelease->setSingleShot(true);
    m_wheelRelease->setInterval(kWheelReleaseMs);
    connect(m_wheelRelease, &QTimer::timeout, this, &BaseCollectionView::releasePull);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkNearEnd(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkNearEnd(); });
}

void BaseCollectionView::setScrollDirection(Qt::Orientation orientation, bool wrapping)
{
    m_direction = orientation;
    // A grid's bar lies over its edge: the items flow in the whole width whether the
    // grid scrolls or not (a bar beside them keeps its room even while hidden).
    const bool grid = orientation == Qt::Vertical && wrapping;
    if (grid && !m_indicator)
        m_indicator = overlayVerticalScrollBar(this);
    if (m_indicator && !grid) {
        delete m_indicator;
        m_indicator = nullptr;
    }
    if (orientation == Qt::Vertical) {
        setFlow(QListView::LeftToRight);
        setWrapping(wrapping);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(grid ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    } else {
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void BaseCollectionView::setRefreshHeader(BaseRefreshTableHeaderView *header)
{
    if (m_header == header)
        return;
    m_header = header;
    if (header) {
        header->setParent(this);
        connect(header, &BaseRefreshTableHeaderView::loadingFinished, this,
                [this] { setContentInsetTop(0, true); });
        placeHeader();
        header->show();
    }
}

bool BaseCollectionView::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

void BaseCollectionView::pullTo(double distance)
{
    if (!m_header || m_direction != Qt::Vertical)
        return;
    m_pull = qBound(0.0, distance, double(kMaxPull));
    Q_EMIT pullChanged(m_pull);
    const bool loading = m_header && m_header->state() == BaseRefreshTableHeaderView::Loading;
    setContentInsetTop(
        qMax(qRound(m_pull), loading ? BaseRefreshTableHeaderView::kLoadingInset : 0), false);
}

void BaseCollectionView::releasePull()
{
    m_wheelRelease->stop();
    const double pulled = m_pull;
    m_pull = 0;
    if (!m_header)
        return;
    Q_EMIT pullReleased(pulled);
    const bool loading = m_header && m_header->state() == BaseRefreshTableHeaderView::Loading;
    setContentInsetTop(loading ? BaseRefreshTableHeaderView::kLoadingInset : 0, true);
}

void BaseCollectionView::setContentInsetTop(int inset, bool animated)
{
    BaseRefreshTableHeaderView::moveInset(this, m_insetAnimation, m_inset, inset, animated,
                                          [this](int value) {
                                              m_inset = value;
                                              setViewportMargins(0, value, 0, m_insetBottom);
                                              placeHeader();
                                          });
}

void BaseCollectionView::setContentInsetBottom(int inset)
{
    m_insetBottom = qMax(0, inset);
    setViewportMargins(0, m_inset, 0, m_insetBottom);
}

void BaseCollectionView::placeHeader()
{
    if (!m_header)
        return;
    const int h = qMax(height(), BaseRefreshTableHeaderView::kLoadingInset);
    m_header->setGeometry(0, m_inset - h, width(), h);
}

bool BaseCollectionView::isNearEnd() const
{
    const QScrollBar *bar
        = m_direction == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const int page = m_direction == Qt::Vertical ? viewport()->height() : viewport()->width();
    const int distance = m_nearEndDistance > 0 ? m_nearEndDistance : page;
    return bar->maximum() - bar->value() <= distance;
}

void BaseCollectionView::checkNearEnd()
{
    if (model() && model()->rowCount() > 0 && isNearEnd())
        Q_EMIT nearEnd();
}

void BaseCollectionView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    checkNearEnd();
}

void BaseCollectionView::updateGeometries()
{
    QListView::updateGeometries();
    Q_EMIT geometriesChanged();
}

int BaseCollectionView::headerWidth() const
{
    if (m_direction != Qt::Vertical || !isWrapping())
        return viewport()->width();
    // The list wraps an item that reaches the width: the row stops one short of it.
    return qMax(1, viewport()->width() - 1);
}

QRect BaseCollectionView::visualRect(const QModelIndex &index) const
{
    const QRect place = QListView::visualRect(index);
    auto *cells = qobject_cast<BaseListCellDelegate *>(itemDelegate());
    return cells && place.isValid() ? cells->cellRect(index, place) : place;
}

void BaseCollectionView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeHeader();
}

void BaseCollectionView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position();
    m_pressAtTop = m_pressed && m_header && m_direction == Qt::Vertical && atTop();
    m_pulling = false;
    QListView::mousePressEvent(event);
}

void BaseCollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && m_pressAtTop && (event->buttons() & Qt::LeftButton)) {
        const double dy = event->position().y() - m_pressPos.y();
        if (m_pulling || dy > 4) {
            m_pulling = true;
            pullTo(dy * kPullResistance);
            event->accept();
            return;
        }
    }
    QListView::mouseMoveEvent(event);
}

void BaseCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPulling = m_pulling;
    m_pressed = false;
    m_pulling = false;
    if (wasPulling) {
        // A pull is not a tap on the item under the pointer.
        releasePull();
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void BaseCollectionView::focusInEvent(QFocusEvent *event)
{
    KeyboardFocus::noteFocusIn(this, event);
    QListView::focusInEvent(event);
    ensureCurrent();
    // Shift+Tab comes back in at the item's last stop.
    m_innerStop = event->reason() == Qt::BacktabFocusReason ? innerStopsOfCurrent() : 0;
    viewport()->update();
}

int BaseCollectionView::innerStopsOfCurrent() const
{
    auto *cells = qobject_cast<BaseListCellDelegate *>(itemDelegate());
    BaseListCell *cell = cells && currentIndex().isValid() ? cells->cell(currentIndex()) : nullptr;
    return cell ? cell->innerStops() : 0;
}

int BaseCollectionView::innerStop() const
{
    // The item may have lost the button since (a download finished, edit mode).
    return m_innerStop > 0 ? qMin(m_innerStop, innerStopsOfCurrent()) : 0;
}

QRect BaseCollectionView::innerStopRect() const
{
    const int stop = innerStop();
    auto *cells = qobject_cast<BaseListCellDelegate *>(itemDelegate());
    BaseListCell *cell = stop > 0 && cells ? cells->cell(currentIndex()) : nullptr;
    return cell ? cell->innerStopRect(stop, QRectF(visualRect(currentIndex()))).toAlignedRect()
                : QRect();
}

// Tab goes through the current item's inner stops before it leaves the list, and
// Shift+Tab back through them to the item.
bool BaseCollectionView::focusNextPrevChild(bool next)
{
    if (hasFocus() && currentIndex().isValid()) {
        const int to = innerStop() + (next ? 1 : -1);
        if (to >= 0 && to <= innerStopsOfCurrent()) {
            m_innerStop = to;
            viewport()->update();
            const QRect stop = to > 0 ? innerStopRect() : visualRect(currentIndex());
            KeyboardFocus::bringIntoView(this, stop.translated(viewport()->pos()));
            return true;
        }
    }
    m_innerStop = 0;
    return QListView::focusNextPrevChild(next);
}

void BaseCollectionView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    m_innerStop = 0;
}

QVariant BaseCollectionView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Where the keyboard is in the list, for what follows it.
    if (query == Qt::ImCursorRectangle && innerStop() > 0)
        return innerStopRect().translated(viewport()->pos());
    return QListView::inputMethodQuery(query);
}

// Arriving with Tab (or after the rows under the keyboard were replaced) starts on
// the first item the list shows; a section's header row, which a banner strip may
// lie over, is not an item.
void BaseCollectionView::ensureCurrent()
{
    if ((currentIndex().isValid() && !isHeaderRow(currentIndex())) || !model()
        || model()->rowCount(rootIndex()) == 0)
        return;
    const QModelIndex shown = indexAt(QPoint(4, 4));
    const int rows = model()->rowCount(rootIndex());
    for (int row = shown.isValid() ? shown.row() : 0; row < rows; ++row) {
        const QModelIndex candidate = model()->index(row, 0, rootIndex());
        if (!isHeaderRow(candidate)) {
            selectionModel()->setCurrentIndex(candidate, QItemSelectionModel::NoUpdate);
            return;
        }
    }
}

void BaseCollectionView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    if (hasFocus())
        ensureCurrent();
}

void BaseCollectionView::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    disconnect(m_beforeReset);
    disconnect(m_afterReset);
    QListView::setModel(model);
    if (!model)
        return;
    // The model lets go of its indexes before it says it was reset, and the selection
    // model clears the current one after the view heard of it: the row is taken
    // before and set again after both (this connection is made last).
    m_beforeReset = connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                            [this] { m_rowBeforeReset = currentIndex().row(); });
    m_afterReset = connect(model, &QAbstractItemModel::modelReset, this, [this] {
        const int row = m_rowBeforeReset;
        m_rowBeforeReset = -1;
        const int rows = this->model()->rowCount(rootIndex());
        // Tabbed to while it had no rows (a search under way), it starts as Tab would.
        if (rows == 0 || !hasFocus() || (row < 0 && !KeyboardFocus::shows(this)))
            return;
        const QModelIndex kept
            = row < 0 ? QModelIndex() : this->model()->index(qMin(row, rows - 1), 0, rootIndex());
        if (kept.isValid() && !isHeaderRow(kept))
            selectionModel()->setCurrentIndex(kept, QItemSelectionModel::NoUpdate);
        else
            ensureCurrent();
    });
}

bool BaseCollectionView::isHeaderRow(const QModelIndex &index) const
{
    auto *cells = qobject_cast<BaseListCellDelegate *>(itemDelegate());
    return cells && index.isValid() && cells->isHeader(index);
}

void BaseCollectionView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

// Return, Enter and Space open the current item as a click does; the arrows move it.
void BaseCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (hasFocus())
        ensureCurrent();
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space;
    if (const int stop = innerStop();
        stop > 0 && press && !(event->modifiers() & ~Qt::KeypadModifier)) {
        auto *cells = qobject_cast<BaseListCellDelegate *>(itemDelegate());
        if (BaseListCell *cell = cells ? cells->cell(currentIndex()) : nullptr;
            cell && !event->isAutoRepeat())
            cell->pressInnerStop(stop);
        event->accept();
        viewport()->update();
        return;
    }
    // A cell with buttons of its own answers first (a download's pause, a recent's play).
    if (auto *cells = qobject_cast<BaseListCellDelegate *>(itemDelegate());
        cells && currentIndex().isValid() && cells->keyEvent(event, currentIndex())) {
        event->accept();
        viewport()->update();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            if (!event->isAutoRepeat())
                Q_EMIT clicked(currentIndex());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    const QModelIndex before = currentIndex();
    const int scrolledBefore = scrollValue();
    QListView::keyPressEvent(event);
    // The arrows step over header rows to the next item; none there, they stay.
    for (int step = 0; step < 4 && currentIndex() != before && isHeaderRow(currentIndex());
         ++step) {
        const QModelIndex header = currentIndex();
        QListView::keyPressEvent(event);
        if (currentIndex() == header)
            break;
    }
    if (isHeaderRow(currentIndex()) && before.isValid())
        selectionModel()->setCurrentIndex(before, QItemSelectionModel::NoUpdate);
    if (currentIndex() != before)
        viewport()->update();
    const bool onward = event->key() == Qt::Key_PageDown || event->key() == Qt::Key_End
        || event->key() == (m_direction == Qt::Vertical ? Qt::Key_Down : Qt::Key_Right);
    if (onward)
        askAgainAtEnd(scrolledBefore);
}

int BaseCollectionView::scrollValue() const
{
    return (m_direction == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar())->value();
}

// A move onward that scrolled nothing: the user rests at the end and asks for more
// (after a failed load-more, this is what asks again).
void BaseCollectionView::askAgainAtEnd(int scrolledBefore)
{
    if (scrollValue() == scrolledBefore)
        checkNearEnd();
}

void BaseCollectionView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!KeyboardFocus::shows(this))
        return;
    QPainter painter(viewport());
    // An empty list shows the mark round itself.
    const QRect inner = innerStopRect();
    KeyboardFocus::paintRing(&painter,
                             !inner.isEmpty()               ? inner
                                 : currentIndex().isValid() ? visualRect(currentIndex())
                                                            : viewport()->rect());
}

void BaseCollectionView::wheelEvent(QWheelEvent *event)
{
    if (m_direction == Qt::Horizontal) {
        // A sideways row takes only sideways wheeling (or Shift+wheel); the ordinary
        // wheel goes on to the page around it.
        const QPoint angle = event->angleDelta();
        const bool shifted = event->modifiers() & Qt::ShiftModifier;
        if (!shifted && qAbs(angle.x()) <= qAbs(angle.y())) {
            event->ignore();
            return;
        }
        const QPoint sideways
            = qAbs(angle.x()) > qAbs(angle.y()) ? QPoint(angle.x(), 0) : QPoint(angle.y(), 0);
        QWheelEvent row(event->position(), event->globalPosition(), QPoint(), sideways,
                        event->buttons(), event->modifiers() & ~Qt::ShiftModifier, event->phase(),
                        event->inverted(), event->source());
        const int scrolledBefore = scrollValue();
        QListView::wheelEvent(&row);
        event->setAccepted(row.isAccepted());
        if (sideways.x() < 0)
            askAgainAtEnd(scrolledBefore);
        return;
    }
    const int delta = event->angleDelta().y();
    if (m_header && m_direction == Qt::Vertical
        && ((delta > 0 && atTop()) || (delta < 0 && m_pull > 0))) {
        pullTo(m_pull + delta / 4.0);
        m_wheelRelease->start();
        event->accept();
        return;
    }
    const int scrolledBefore = scrollValue();
    QListView::wheelEvent(event);
    if (delta < 0)
        askAgainAtEnd(scrolledBefore);
}
