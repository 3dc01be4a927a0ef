/*
 * Presents sections of items, each with an optional header row, to a collection view as one flat
 * list of rows. m_items, m_hasHeader, m_offsets and m_count describe the same rows and change
 * under m_lock; after a change of the first two, rebuildOffsets must run before the lock is
 * released. Public updates are queued to the controller's own thread, where the apply methods wrap
 * them in the model's reset or insert signals. For painting and sizing, rows are mapped back to
 * section and item, and registered cells and headers are looked up by identifier. Pull to refresh
 * and loading more share two flags that keep them from overlapping.
 */
#include "gui/ui/screens/BaseCollectionController.h"

#include "core/base/Clock.h"
#include "gui/ui/screens/BaseViewController.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QSet>
#include <QWidget>

#include <algorithm>

BaseCollectionController::BaseCollectionController(QObject *parent)
    : QAbstractListModel(parent)
{
}

BaseCollectionController::~BaseCollectionController()
{
    // The view may outlive its controller; it must not paint with a dead delegate.
    if (m_targetCollectionView && m_targetCollectionView->model() == this) {
        // Read before the model goes. Only a delegate parented to this controller is taken off the
        // view, since it dies with the controller; one set by someone else stays.
        QAbstractItemDelegate *delegate = m_targetCollectionView->itemDelegate();
        m_targetCollectionView->setModel(nullptr);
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
    targetCollectionView->setItemDelegate(new BaseListCellDelegate(this, this));
    connect(targetCollectionView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) {
                // Header rows are tested first, because indexPathForRow gives an invalid path for
                // them and the click would be lost.
                const int headerSection = sectionOfHeaderRow(index.row());
                if (headerSection >= 0) {
                    didSelectHeaderInSection(headerSection);
                    return;
                }
                const JXIndexPath path = indexPathForRow(index.row());
                if (path.isValid())
                    didSelectItemAtIndexPath(path);
            });
    // The refresh header is made later, by setUpKvqRefreshHeader, or not at all, so both pull
    // handlers look for it at the time of the call.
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
    connect(targetCollectionView, &BaseCollectionView::geometriesChanged, this,
            &BaseCollectionController::placeLiveHeaders);
    // Comes after m_targetCollectionView is set, so that a header registered from here gets its
    // live view placed in the viewport at once.
    registerNibWithCollection(targetCollectionView);
    if (refreshHeader)
        Clock::shared().singleShot(kRefreshHeaderDelayMs, this,
                                   [this] { setUpKvqRefreshHeader(); });
}

// Takes ownership. The QObject parent is dropped first, or both the parent and the unique_ptr
// would delete the cell. A second cell with the same nibName replaces and deletes the first.
void BaseCollectionController::registerCell(BaseListCell *cell)
{
    if (!cell)
        return;
    cell->setParent(nullptr);
    m_cells[cell->nibName()] = std::unique_ptr<BaseListCell>(cell);
}

BaseListCell *BaseCollectionController::cellWithIdentifier(const QString &identifier) const
{
    const auto found = m_cells.find(identifier);
    return found == m_cells.end() ? nullptr : found->second.get();
}

// Takes ownership in the same way as registerCell. A live view, a real widget rather than a
// painted one, is also moved into the list's viewport; placeLiveHeaders later moves it to its row.
void BaseCollectionController::registerHeader(BaseCollectionReusableView *header)
{
    if (!header)
        return;
    header->setParent(nullptr);
    if (QWidget *live = header->liveView(); live && m_targetCollectionView) {
        // In place from the start: the list lays itself out on a later turn.
        live->setParent(m_targetCollectionView->viewport());
        live->setGeometry(0, 0, m_targetCollectionView->headerWidth(),
                          qRound(header->getSize().height()));
        live->show();
    }
    m_headers[header->nibName()] = std::unique_ptr<BaseCollectionReusableView>(header);
}

BaseCollectionReusableView *
BaseCollectionController::headerWithIdentifier(const QString &identifier) const
{
    const auto found = m_headers.find(identifier);
    return found == m_headers.end() ? nullptr : found->second.get();
}

// May be called from another thread: the items are copied into a queued call that runs on the
// controller's thread, and is dropped if the controller is gone by then. Even on that thread the
// change shows only on a later turn of the event loop, so getListItem right after this still gives
// the old items.
void BaseCollectionController::updateCollectionViewWithListItem(const Items &items)
{
    QMetaObject::invokeMethod(
        this, [this, items] { applyItems(items); }, Qt::QueuedConnection);
}

void BaseCollectionController::reloadCollectionView()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A header that came or went changes the number of rows, which layoutChanged may not
            // announce. applyHeaderFlags then resets the model, and the views lay out again from
            // that.
            if (applyHeaderFlags())
                return;
            // Items may have changed in place: lay every item out again where it is.
            Q_EMIT layoutAboutToBeChanged();
            Q_EMIT layoutChanged();
        },
        Qt::QueuedConnection);
}

void BaseCollectionController::insertCollectionViewWithListItem(const Section &rows, int section)
{
    if (rows.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this, [this, rows, section] { applyInsert(rows, section); }, Qt::QueuedConnection);
}

// Replaces everything in two steps inside one reset, so views see only the final rows. The items
// go in first without headers, because headerFlags asks the subclass about sections that must
// already be there; then the flags go in and the offsets are built again.
void BaseCollectionController::applyItems(const Items &items)
{
    beginResetModel();
    {
        QMutexLocker lock(&m_lock);
        m_items = items;
        // The old flags belong to the old sections and must not be counted against the new ones.
        m_hasHeader.clear();
        rebuildOffsets();
    }
    // The subclass sizes its headers from the new items, outside the lock.
    std::vector<char> flags = headerFlags();
    {
        QMutexLocker lock(&m_lock);
        m_hasHeader = std::move(flags);
        rebuildOffsets();
    }
    endResetModel();
    m_isLoadingMore = false;
}

// Adds rows at the end of a section. With two sections, -1 means section 1, 2 appends a new
// section, and 3 is dropped. m_isLoadingMore is cleared before that early return, so a dropped
// insert still lets the next page be asked for.
void BaseCollectionController::applyInsert(const Section &rows, int section)
{
    Q_ASSERT(!rows.isEmpty()); // an empty insert is an inverted row range to the views
    m_isLoadingMore = false;
    const int sections = numberOfSections();
    if (section < 0)
        section = qMax(0, sections - 1);
    if (section > sections)
        return; // no such section to add to
    int first = 0;
    {
        QMutexLocker lock(&m_lock);
        // The row after the section's last item: a section at offset 4 with a header and 2 items
        // gives 4 + 1 + 2 = 7. A new section starts at the end of the list.
        first = section < sections
            ? m_offsets[size_t(section)] + hasHeaderLocked(section) + int(m_items[section].size())
            : m_count;
    }
    // Called without the lock: views answer the signal by calling rowCount and data, which take it
    // themselves.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    {
        QMutexLocker lock(&m_lock);
        if (section == sections)
            m_items.append(Section());
        m_items[section].append(rows);
        // A section just appended has no flag yet and counts as headerless, so the row count grows
        // by exactly the rows announced. Its header is added by applyHeaderFlags, after the insert
        // has ended.
        rebuildOffsets();
    }
    endInsertRows();
    // A new section may bring a header.
    applyHeaderFlags();
}

// Asks the subclass which sections have a header: one with both width and height above zero. Call
// it without m_lock, since numberOfSections takes it and the subclass may read items.
std::vector<char> BaseCollectionController::headerFlags() const
{
    const int sections = numberOfSections();
    std::vector<char> flags(size_t(sections), 0);
    for (int section = 0; section < sections; ++section) {
        const QSizeF size = referenceSizeForHeaderInSection(section);
        flags[size_t(section)] = size.width() > 0 && size.height() > 0;
    }
    return flags;
}

// Brings the header rows in line with the sizes the subclass gives now. Returns true when it reset
// the model, so the caller needs no further layout signal. The comparison includes the length, so
// a newly added section leads to a reset even when it has no header.
bool BaseCollectionController::applyHeaderFlags()
{
    std::vector<char> flags = headerFlags();
    {
        QMutexLocker lock(&m_lock);
        if (flags == m_hasHeader)
            return false;
    }
    beginResetModel();
    {
        QMutexLocker lock(&m_lock);
        m_hasHeader = std::move(flags);
        rebuildOffsets();
    }
    endResetModel();
    return true;
}

// Gives 1 or 0 so that it can be added straight into row sums. A section beyond the flags counts
// as having no header, which applyItems and applyInsert rely on while the flags lag behind the
// items. The caller holds m_lock.
int BaseCollectionController::hasHeaderLocked(int section) const
{
    return section >= 0 && size_t(section) < m_hasHeader.size() && m_hasHeader[size_t(section)] ? 1
                                                                                                : 0;
}

// Computes the first row of each section, its header included. Sections of 3, 0 and 2 items with
// headers on the first and last take 4, 0 and 3 rows, giving offsets 0, 4, 4 and a count of 7. The
// caller holds m_lock.
void BaseCollectionController::rebuildOffsets()
{
    m_offsets.clear();
    m_offsets.reserve(size_t(m_items.size()));
    int running = 0;
    for (int section = 0; section < m_items.size(); ++section) {
        m_offsets.push_back(running);
        running += hasHeaderLocked(section) + int(m_items.at(section).size());
    }
    m_count = running;
}

BaseCollectionController::Items BaseCollectionController::getListItem() const
{
    QMutexLocker lock(&m_lock);
    return m_items;
}

// Any path outside the items, an invalid one included, gives an invalid QVariant rather than an
// assertion.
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

// Maps a flat row to section and item; a header row or one out of range gives an invalid path.
// With offsets 0, 4, 4 and a header on the last section, row 5 finds section 2 and item 5 - 4 - 1
// = 0, while row 4 comes to -1, the header. The caller holds m_lock.
JXIndexPath BaseCollectionController::indexPathForRowLocked(int row) const
{
    if (row < 0 || row >= m_count)
        return {};
    // The offsets are rebuilt with every change of the items or their headers.
    Q_ASSERT(m_offsets.size() == size_t(m_items.size()));
    // The last section starting at or before the row; empty sections share their
    // start with the next one and are skipped this way.
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), row);
    const int section = int(after - m_offsets.begin()) - 1;
    Q_ASSERT(section >= 0 && section < m_items.size());
    const int header = hasHeaderLocked(section);
    const int local = row - m_offsets[size_t(section)] - header;
    Q_ASSERT(local < m_items.at(section).size());
    return local < 0 ? JXIndexPath {} : JXIndexPath { section, local };
}

// Uses the same search as indexPathForRowLocked, but answers only for the row a section starts at,
// and only if that section has a header. With offsets 0, 4, 4 and headers on the first and last
// sections, row 4 gives 2 and row 3 gives -1.
int BaseCollectionController::sectionOfHeaderRow(int row) const
{
    QMutexLocker lock(&m_lock);
    if (row < 0 || row >= m_count)
        return -1;
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.end(), row);
    const int section = int(after - m_offsets.begin()) - 1;
    return hasHeaderLocked(section) && m_offsets[size_t(section)] == row ? section : -1;
}

QModelIndex BaseCollectionController::indexForHeaderInSection(int section) const
{
    int row = -1;
    {
        QMutexLocker lock(&m_lock);
        if (hasHeaderLocked(section))
            row = m_offsets[size_t(section)];
    }
    // The lock is released by now: index() checks its bounds through rowCount, which takes it.
    return row < 0 ? QModelIndex() : index(row);
}

// The inverse of indexPathForRow: section 2 at offset 4 with a header puts its item 0 at row 4 + 1
// + 0 = 5. An unknown path gives an invalid index.
QModelIndex BaseCollectionController::indexForIndexPath(const JXIndexPath &indexPath) const
{
    int row = -1;
    {
        QMutexLocker lock(&m_lock);
        if (indexPath.section >= 0 && indexPath.section < m_items.size() && indexPath.row >= 0
            && indexPath.row < m_items.at(indexPath.section).size())
            row = m_offsets[size_t(indexPath.section)] + hasHeaderLocked(indexPath.section)
                + indexPath.row;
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

// Takes the size from the registered cell without configuring it for this item. Without a matching
// BaseCollectionViewCell the size is invalid.
QSizeF BaseCollectionController::sizeForItemAtIndexPath(const JXIndexPath &indexPath) const
{
    const QString identifier = getCellIdentifierWithItem(itemAtIndexPath(indexPath));
    if (auto *cell = qobject_cast<BaseCollectionViewCell *>(cellWithIdentifier(identifier)))
        return cell->getSize();
    return {};
}

int BaseCollectionController::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    if (parent.isValid())
        return 0;
    QMutexLocker lock(&m_lock);
    return m_count;
}

QVariant BaseCollectionController::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A header row has no item, so it answers SectionRole alone; views can tell it from an item
    // row by the missing RowRole.
    const int headerSection = sectionOfHeaderRow(index.row());
    if (headerSection >= 0)
        return role == SectionRole ? QVariant(headerSection) : QVariant();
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

// Fills the one registered cell for the row's identifier and hands it out. Rows with the same
// identifier share that object, so the result holds only until the next call. Null for a header
// row or an identifier nobody registered.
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
    // Position and last-row state go in before configCell, so that it can already use them.
    if (collectionCell) {
        collectionCell->setLastCell(path.row == numberOfItemsInSection(path.section) - 1);
        collectionCell->setOrder(path.row);
        collectionCell->setCellIndexPath(path);
    }
    cell->configCell(item);
    // Puts the row's order back should configCell have changed it.
    if (collectionCell)
        collectionCell->setOrder(path.row);
    return cell;
}

QSize BaseCollectionController::sizeForIndex(const QModelIndex &index,
                                             const QStyleOptionViewItem &option) const
{
    Q_UNUSED(option)
    const int headerSection = sectionOfHeaderRow(index.row());
    if (headerSection >= 0) {
        const QSizeF size = referenceSizeForHeaderInSection(headerSection);
        // In a vertical wrapping list a header takes the full header width, so that no item shares
        // its line; otherwise it keeps the width the subclass gave.
        const bool across = m_targetCollectionView
            && m_targetCollectionView->scrollDirection() == Qt::Vertical
            && m_targetCollectionView->isWrapping();
        return { across ? m_targetCollectionView->headerWidth() : qRound(size.width()),
                 qRound(size.height()) };
    }
    const QSizeF size = sizeForItemAtIndexPath(indexPathForRow(index.row()));
    return { qRound(size.width()), qRound(size.height()) };
}

// A header fills the place the list gives it; an item may be moved or sized within it by
// cellRectForItemAtIndexPath.
QRect BaseCollectionController::cellRectForIndex(const QModelIndex &index, const QRect &place) const
{
    if (sectionOfHeaderRow(index.row()) >= 0)
        return place;
    return cellRectForItemAtIndexPath(indexPathForRow(index.row()), place);
}

// The counterpart of configuredCellForIndex for header rows; null for item rows.
BaseCollectionReusableView *
BaseCollectionController::configuredHeaderForIndex(const QModelIndex &index)
{
    const int section = sectionOfHeaderRow(index.row());
    return section >= 0 ? viewForSupplementaryElementOfKind(section) : nullptr;
}

void BaseCollectionController::didSelectHeaderInSection(int section)
{
    if (BaseCollectionReusableView *header = viewForSupplementaryElementOfKind(section))
        header->selectHeader();
}

// Moves live header widgets onto their rows each time the list lays itself out, and hides those
// that no section shows any more.
void BaseCollectionController::placeLiveHeaders()
{
    if (!m_targetCollectionView)
        return;
    QWidget *viewport = m_targetCollectionView->viewport();
    QSet<QWidget *> placed;
    const int sections = numberOfSections();
    for (int section = 0; section < sections; ++section) {
        const QModelIndex header = indexForHeaderInSection(section);
        if (!header.isValid())
            continue;
        BaseCollectionReusableView *view = viewForSupplementaryElementOfKind(section);
        QWidget *live = view ? view->liveView() : nullptr;
        if (!live)
            continue;
        // Reparented only when needed, since setParent hides the widget. visualRect is in viewport
        // coordinates, so the viewport has to be the parent.
        if (live->parentWidget() != viewport)
            live->setParent(viewport);
        live->setGeometry(m_targetCollectionView->visualRect(header));
        live->show();
        placed.insert(live);
    }
    // Before the first list arrives a live header stays where it was put.
    if (sections == 0)
        return;
    for (const auto &[name, view] : m_headers)
        if (QWidget *live = view->liveView(); live && !placed.contains(live))
            live->hide();
}

void BaseCollectionController::setUpKvqRefreshHeader()
{
    m_isLoadingRefreshHeader = false;
    // Runs after a delay, so the target is checked again; an existing header is kept rather than
    // doubled.
    if (m_refreshHeaderView || !m_targetCollectionView)
        return;
    auto *header = new BaseRefreshTableHeaderView;
    header->setDelegate(this);
    m_targetCollectionView->setRefreshHeader(header);
    m_refreshHeaderView = header;
}

void BaseCollectionController::doneLoadingTableViewData()
{
    // Cleared before the header is told, so that it gets the new state if it asks whether loading
    // goes on.
    m_isLoadingRefreshHeader = false;
    if (m_refreshHeaderView)
        m_refreshHeaderView->scrollViewDataSourceDidFinishedLoading();
}

void BaseCollectionController::egoRefreshTableHeaderDidTriggerRefresh(BaseRefreshTableHeaderView *)
{
    if (m_refreshHeaderView) {
        // Set before refreshHeaderDidChange, so that nearEnd starts no further page while the
        // refresh runs.
        m_isLoadingRefreshHeader = true;
        refreshHeaderDidChange();
    }
    // The header closes after a fixed time, not on the arrival of data; items that come later are
    // still applied.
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

// Asks for the next page when the list is scrolled near its end, unless there is none, one is on
// its way, or a refresh is running.
void BaseCollectionController::nearEnd()
{
    if (!m_canLoadMore || m_isLoadingMore || m_isLoadingRefreshHeader)
        return;
    // Set before the call, so that further nearEnd signals do not ask for the same page twice.
    // applyItems and applyInsert clear it.
    m_isLoadingMore = true;
    loadMoreItems();
}
