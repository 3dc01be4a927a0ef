/*
 * Serves a flat list of items as a model with a single section and shows them through registered
 * cells, one shared instance per identifier that is configured anew for each row. Replacing or
 * appending items is queued to this object's thread, so the model signals come from there in the
 * order of the calls. The lock guards the item list alone and is released before the view is told
 * of a change, because the view's questions take it again.
 */
#include "gui/ui/screens/BaseTableController.h"

#include <QMutexLocker>

BaseTableController::BaseTableController(QObject *parent)
    : QAbstractListModel(parent)
{
}

void BaseTableController::initWithTargetTable(BaseCollectionView *targetTableView)
{
    m_targetTableView = targetTableView;
    if (!targetTableView)
        return;
    targetTableView->setScrollDirection(Qt::Vertical, false);
    targetTableView->setFlow(QListView::TopToBottom);
    targetTableView->setModel(this);
    targetTableView->setItemDelegate(new BaseListCellDelegate(this, this));
    connect(targetTableView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The shared cell may last have been configured for another row, so the item is handed to
        // it with the choice.
        const QVariant item = itemAtIndexPath({ 0, index.row() });
        if (BaseTableViewCell *cell = cellForItem(item))
            cell->selectCell(item);
    });
    connect(targetTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { tableDidScroll(m_targetTableView); });
    registerNibWithTable(targetTableView);
}

void BaseTableController::initWithItems(const QList<QVariant> &items,
                                        BaseCollectionView *targetTableView)
{
    {
        // Filled without a model reset because the view is given the model only afterwards.
        QMutexLocker lock(&m_lock);
        m_items = items;
    }
    initWithTargetTable(targetTableView);
}

void BaseTableController::registerCell(BaseTableViewCell *cell)
{
    if (!cell)
        return;
    // The map becomes the only owner; a Qt parent would delete the cell as well. A later cell with
    // the same name replaces and deletes the earlier one.
    cell->setParent(nullptr);
    m_cells[cell->nibName()] = std::unique_ptr<BaseTableViewCell>(cell);
}

BaseTableViewCell *BaseTableController::cellForItem(const QVariant &item) const
{
    const auto found = m_cells.find(getCellIdentifierWithItem(item));
    return found == m_cells.end() ? nullptr : found->second.get();
}

QVariant BaseTableController::itemAtIndexPath(const JXIndexPath &indexPath) const
{
    QMutexLocker lock(&m_lock);
    if (indexPath.row < 0 || indexPath.row >= m_items.size())
        return {};
    return m_items.at(indexPath.row); // one section: the section is not looked at
}

void BaseTableController::updateTableCellAtIndexPath(const JXIndexPath &indexPath)
{
    // A row outside the list yields an invalid index, so an outdated path changes nothing.
    const QModelIndex changed = index(indexPath.row);
    if (changed.isValid())
        Q_EMIT dataChanged(changed, changed);
}

void BaseTableController::updateTableViewWithListItem(const QList<QVariant> &items)
{
    // Queued even when called on the object's own thread, so getListItem() still returns the old
    // list right after the call.
    QMetaObject::invokeMethod(
        this,
        [this, items] {
            beginResetModel();
            {
                QMutexLocker lock(&m_lock);
                m_items = items;
            }
            endResetModel();
        },
        Qt::QueuedConnection);
}

void BaseTableController::insertTableViewWithListItem(const QList<QVariant> &items)
{
    if (items.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, items] {
            // Counted inside the queued step, so changes asked for earlier are included. With 20
            // rows, 5 new ones are announced as 20 to 24.
            const int first = rowCount();
            beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
            {
                QMutexLocker lock(&m_lock);
                m_items.append(items);
            }
            endInsertRows();
        },
        Qt::QueuedConnection);
}

void BaseTableController::reloadTableView()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A layout change rather than a reset makes the view lay out its rows again while it
            // keeps the selection.
            Q_EMIT layoutAboutToBeChanged();
            Q_EMIT layoutChanged();
        },
        Qt::QueuedConnection);
}

QList<QVariant> BaseTableController::getListItem() const
{
    QMutexLocker lock(&m_lock);
    return m_items;
}

int BaseTableController::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    QMutexLocker lock(&m_lock);
    return int(m_items.size());
}

QVariant BaseTableController::data(const QModelIndex &index, int role) const
{
    if (role != ItemRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return itemAtIndexPath({ 0, index.row() });
}

BaseListCell *BaseTableController::configuredCellForIndex(const QModelIndex &index)
{
    const QVariant item = itemAtIndexPath({ 0, index.row() });
    BaseTableViewCell *cell = cellForItem(item);
    if (!cell)
        return nullptr;
    // The path is set first, so it is already in place when configCell runs. The cell stays owned
    // here, and the next row with the same identifier overwrites its content.
    cell->setCellIndexPath({ 0, index.row() });
    cell->configCell(item);
    return cell;
}

QSize BaseTableController::sizeForIndex(const QModelIndex &index,
                                        const QStyleOptionViewItem &option) const
{
    Q_UNUSED(option)
    BaseTableViewCell *cell = cellForItem(itemAtIndexPath({ 0, index.row() }));
    // Rows span the viewport, and the height is rounded: a width of 320 and a height of 43.5 give
    // 320 x 44. An item without a cell gets height 0.
    const int width = m_targetTableView ? m_targetTableView->viewport()->width() : 0;
    return { width, cell ? qRound(cell->height()) : 0 };
}
