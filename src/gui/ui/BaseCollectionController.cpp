/*
 * Presents a list of sections as one flat Qt list model and connects it to a collection view, its
 * cells and its refresh header. Updates are posted to the controller's thread, where applyItems()
 * and applyInsert() change the rows between the model's begin and end calls and rebuild the
 * section offsets. Lookups take the same lock and use those offsets to turn a flat row into a
 * section and row, or back. Scrolling near the end and pulling the header start loads, held apart
 * by flags that the applied data or a timer clears.
 */
#include "BaseCollectionController.h"

#include "BaseViewController.h"
#include "base/Clock.h"

#include <QDateTime>
#include <QMutexLocker>

#include <algorithm>

BaseCollectionController::BaseCollectionController(QObject *parent)
    : QAbstractListModel(parent)
{
}

BaseCollectionController::~BaseCollectionController()
{
    // The view may outlive its controller; it must not paint with a dead delegate.
    if (m_targetCollectionView && m_targetCollectionView->model() == this) {
        QAbstractItemDelegate *delegate = m_targetCollectionView->itemDelegate();
        m_targetCollectionView->setModel(nullptr);
        // Only a delegate made by this controller is taken away; one that somebody else set on the
        // view stays.
        if (delegate && delegate->parent() == this)
            m_targetCollectionView->setItemDelegate(nullptr);
    }
}

void BaseCollectionController::initWithTargetCollection(BaseCollectionView *targetCollectionView,
                                                        bool refreshHeader)
{
    m_targetCollectionView = targetCollectionView;
    if (!targetCollectionView)
        return;
    targetCollectionView->setModel(this);
    // The controller is the delegate's parent, which is how the destructor recognises it as its
    // own.
    targetCollectionView->setItemDelegate(new BaseListCellDelegate(this, this));
    connect(targetCollectionView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) {
                const JXIndexPath path = indexPathForRow(index.row());
                if (path.isValid())
                    didSelectItemAtIndexPath(path);
            });
    connect(targetCollectionView, &BaseCollectionView::pullChanged, this, [this](double distance) {
        if (m_refreshHeaderView)
            m_refreshHeaderView->scrollViewDidScroll(distance);
    });
    connect(targetCollectionView, &BaseCollectionView::pullReleased, this, [this](double distance) {
        if (m_refreshHeaderView)
            m_refreshHeaderView->scrollViewDidEndDragging(distance);
    });
    connect(targetCollectionView, &BaseCollectionView::nearEnd, this,
            &BaseCollectionController::nearEnd);
    registerNibWithCollection(targetCollectionView);
    // Until this delayed call has run there is no header, which is why the pull handlers above
    // test for one.
    if (refreshHeader)
        Clock::shared().singleShot(kRefreshHeaderDelayMs, this,
                                   [this] { setUpKvqRefreshHeader(); });
}

void BaseCollectionController::registerCell(BaseListCell *cell)
{
    if (!cell)
        return;
    // Ownership moves to m_cells, and a QObject parent left in place could delete the cell a
    // second time. Registering another cell under the same name destroys the earlier one.
    cell->setParent(nullptr);
    m_cells[cell->nibName()] = std::unique_ptr<BaseListCell>(cell);
}

BaseListCell *BaseCollectionController::cellWithIdentifier(const QString &identifier) const
{
    const auto found = m_cells.find(identifier);
    return found == m_cells.end() ? nullptr : found->second.get();
}

void BaseCollectionController::updateCollectionViewWithListItem(const Items &items)
{
    // Queued even when the caller is already on this thread, so the old items are still in place
    // when the call returns.
    QMetaObject::invokeMethod(
        this, [this, items] { applyItems(items); }, Qt::QueuedConnection);
}

void BaseCollectionController::reloadCollectionView()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Items may have changed in place: lay every item out again where it is.
            Q_EMIT layoutAboutToBeChanged();
            Q_EMIT layoutChanged();
        },
        Qt::QueuedConnection);
}

void BaseCollectionController::insertCollectionViewWithListItem(const Section &rows, int section)
{
    // An empty insert would give beginInsertRows() a last row that lies before the first.
    if (rows.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this, [this, rows, section] { applyInsert(rows, section); }, Qt::QueuedConnection);
}

void BaseCollectionController::applyItems(const Items &items)
{
    beginResetModel();
    {
        QMutexLocker lock(&m_lock);
        m_items = items;
        rebuildOffsets();
    }
    // The lock is released before this call because views answer it by asking rowCount() and
    // data(), which take the lock themselves.
    endResetModel();
    m_isLoadingMore = false;
}

// A negative section means the last one, or section 0 when the list is empty. A section equal to
// the current count is created by the insert, and a greater one is dropped.
void BaseCollectionController::applyInsert(const Section &rows, int section)
{
    m_isLoadingMore = false;
    const int sections = numberOfSections();
    if (section < 0)
        section = qMax(0, sections - 1);
    if (section > sections)
        return; // no such section to add to
    int first = 0;
    {
        QMutexLocker lock(&m_lock);
        // With sections of 3 and 2 items, two rows added to section 0 get first = 0 + 3 and fill
        // rows 3 to 4. Section 2 does not exist yet, so its rows would start at the count, 5.
        first = section < sections ? m_offsets[size_t(section)] + int(m_items[section].size())
                                   : m_count;
    }
    // Views must hear of the range while the old rows still stand, so the range comes from the old
    // offsets. The new offsets must be ready before endInsertRows(), when views start to ask for
    // the new rows.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    {
        QMutexLocker lock(&m_lock);
        if (section == sections)
            m_items.append(Section());
        m_items[section].append(rows);
        rebuildOffsets();
    }
    endInsertRows();
}

// The caller holds m_lock. Each offset is the flat row where its section starts: sizes 3, 0 and 2
// give offsets 0, 3, 3 and a count of 5. It must run after each change to m_items, or the lookups
// point at wrong items.
void BaseCollectionController::rebuildOffsets()
{
    m_offsets.clear();
    m_offsets.reserve(size_t(m_items.size()));
    int running = 0;
    for (const Section &section : std::as_const(m_items)) {
        m_offsets.push_back(running);
        running += int(section.size());
    }
    m_count = running;
}

BaseCollectionController::Items BaseCollectionController::getListItem() const
{
    QMutexLocker lock(&m_lock);
    return m_items;
}

QVariant BaseCollectionController::itemAtIndexPath(const JXIndexPath &indexPath) const
{
    QMutexLocker lock(&m_lock);
    if (m_items.isEmpty() || indexPath.section < 0 || indexPath.section >= m_items.size())
        return {};
    const Section &section = m_items.at(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= section.size())
        return {};
    return section.at(indexPath.row);
}

int BaseCollectionController::numberOfSections() const
{
    QMutexLocker lock(&m_lock);
    return int(m_items.size());
}

int BaseCollectionController::numberOfItemsInSection(int section) const
{
    QMutexLocker lock(&m_lock);
    return section >= 0 && section < m_items.size() ? int(m_items.at(section).size()) : 0;
}

JXIndexPath BaseCollectionController::indexPathForRow(int row) const
{
    QMutexLocker lock(&m_lock);
    return indexPathForRowLocked(row);
}

// The caller holds m_lock.
JXIndexPath BaseCollectionController::indexPathForRowLocked(int row) const
{
    // This also rules out an empty offset table. The first offset is 0, so the search below always
    // finds at least one section and never yields -1.
    if (row < 0 || row >= m_count)
        return {};
    // The last section starting at or before the row; empty sections share their
    // start with the next one and are skipped this way.
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), row);
    // With offsets 0, 3, 3, row 2 stops at the second entry and gives section 0, row 2. Row 3 runs
    // to the end and gives section 2, row 0.
    const int section = int(after - m_offsets.begin()) - 1;
    return { section, row - m_offsets[size_t(section)] };
}

QModelIndex BaseCollectionController::indexForIndexPath(const JXIndexPath &indexPath) const
{
    // index() calls rowCount(), which takes the lock, so the flat row is worked out in an inner
    // scope and the lock dropped before index() runs.
    int row = -1;
    {
        QMutexLocker lock(&m_lock);
        if (indexPath.section >= 0 && indexPath.section < m_items.size() && indexPath.row >= 0
            && indexPath.row < m_items.at(indexPath.section).size())
            row = m_offsets[size_t(indexPath.section)] + indexPath.row;
    }
    return row < 0 ? QModelIndex() : index(row);
}

BaseViewController *BaseCollectionController::ownerViewController() const
{
    return qobject_cast<BaseViewController *>(m_ownerViewController.data());
}

void BaseCollectionController::setOwnerViewController(BaseViewController *owner)
{
    m_ownerViewController = owner;
}

// The size comes from the registered cell as it stands, without configuring it for the item. When
// no collection cell matches the identifier the result is an invalid size, and sizeForIndex()
// rounds that to an invalid QSize.
QSizeF BaseCollectionController::sizeForItemAtIndexPath(const JXIndexPath &indexPath) const
{
    const QString identifier = getCellIdentifierWithItem(itemAtIndexPath(indexPath));
    if (auto *cell = qobject_cast<BaseCollectionViewCell *>(cellWithIdentifier(identifier)))
        return cell->getSize();
    return {};
}

int BaseCollectionController::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    QMutexLocker lock(&m_lock);
    return m_count;
}

QVariant BaseCollectionController::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const JXIndexPath path = indexPathForRow(index.row());
    switch (role) {
    case ItemRole:
        return itemAtIndexPath(path);
    case SectionRole:
        return path.section;
    case RowRole:
        return path.row;
    default:
        return {};
    }
}

QHash<int, QByteArray> BaseCollectionController::roleNames() const
{
    return { { ItemRole, "item" }, { SectionRole, "section" }, { RowRole, "row" } };
}

// One cell object serves every item with the same identifier, so the result describes this index
// only until the next call. The position is set before configCell(), which can therefore rely on
// it.
BaseListCell *BaseCollectionController::configuredCellForIndex(const QModelIndex &index)
{
    const JXIndexPath path = indexPathForRow(index.row());
    if (!path.isValid())
        return nullptr;
    const QVariant item = itemAtIndexPath(path);
    BaseListCell *cell = cellWithIdentifier(getCellIdentifierWithItem(item));
    if (!cell)
        return nullptr;
    auto *collectionCell = qobject_cast<BaseCollectionViewCell *>(cell);
    if (collectionCell) {
        // Last means last in its own section, not in the whole list.
        collectionCell->setLastCell(path.row == numberOfItemsInSection(path.section) - 1);
        collectionCell->setOrder(path.row);
        collectionCell->setCellIndexPath(path);
    }
    cell->configCell(item);
    // Set again so that the row wins over any order configCell() may have left.
    if (collectionCell)
        collectionCell->setOrder(path.row);
    return cell;
}

QSize BaseCollectionController::sizeForIndex(const QModelIndex &index,
                                             const QStyleOptionViewItem &option) const
{
    Q_UNUSED(option)
    const QSizeF size = sizeForItemAtIndexPath(indexPathForRow(index.row()));
    return { qRound(size.width()), qRound(size.height()) };
}

void BaseCollectionController::setUpKvqRefreshHeader()
{
    m_isLoadingRefreshHeader = false;
    // A repeated call keeps the header already in place.
    if (m_refreshHeaderView || !m_targetCollectionView)
        return;
    auto *header = new BaseRefreshTableHeaderView;
    header->setDelegate(this);
    m_targetCollectionView->setRefreshHeader(header);
    m_refreshHeaderView = header;
}

void BaseCollectionController::doneLoadingTableViewData()
{
    m_isLoadingRefreshHeader = false;
    if (m_refreshHeaderView)
        m_refreshHeaderView->scrollViewDataSourceDidFinishedLoading();
}

void BaseCollectionController::egoRefreshTableHeaderDidTriggerRefresh(BaseRefreshTableHeaderView *)
{
    if (m_refreshHeaderView) {
        m_isLoadingRefreshHeader = true;
        refreshHeaderDidChange();
    }
    // The header closes after a fixed delay, whether or not new items have arrived by then.
    Clock::shared().singleShot(kRefreshDoneMs, this, [this] { doneLoadingTableViewData(); });
}

bool BaseCollectionController::egoRefreshTableHeaderDataSourceIsLoading(
    BaseRefreshTableHeaderView *)
{
    return m_refreshHeaderView ? m_isLoadingRefreshHeader : false;
}

QDateTime
BaseCollectionController::egoRefreshTableHeaderDataSourceLastUpdated(BaseRefreshTableHeaderView *)
{
    return m_refreshHeaderView ? QDateTime::currentDateTime() : QDateTime();
}

void BaseCollectionController::nearEnd()
{
    if (!m_canLoadMore || m_isLoadingMore || m_isLoadingRefreshHeader)
        return;
    // Set before the load starts, so further nearEnd signals are ignored until applyItems() or
    // applyInsert() clears it.
    m_isLoadingMore = true;
    loadMoreItems();
}
