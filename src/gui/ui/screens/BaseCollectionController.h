#pragma once

#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/lists/BaseCollectionViewCell.h"
#include "gui/ui/lists/BaseRefreshTableHeaderView.h"

#include <QAbstractListModel>
#include <QMutex>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class BaseViewController;

// The data source of one list: its items as sections of rows, a cell class per
// item, the item's size from its cell class, the choice of an item, and
// optionally pull-to-refresh and loading more near the end. Subclasses register
// their cells, name the cell of each item and react to choices.
//
// The view sees the sections one after another as a single run of rows. List
// changes may be asked for from any thread; they are applied on the GUI thread in
// the order they were asked for.
class BaseCollectionController : public QAbstractListModel,
                                 public BaseListCellSource,
                                 public BaseRefreshTableHeaderDelegate
{
    Q_OBJECT
public:
    using Section = QList<QVariant>;
    using Items = QList<Section>;

    enum Role { ItemRole = Qt::UserRole + 1, SectionRole, RowRole };

    // The refresh header is added this long after a controller that asks for one is made.
    static constexpr int kRefreshHeaderDelayMs = 2000;
    // However fast the subclass reloads, the refresh spinner shows this long.
    static constexpr int kRefreshDoneMs = 1000;

    explicit BaseCollectionController(QObject *parent = nullptr);
    ~BaseCollectionController() override;

    // Takes charge of the view: becomes its model and delegate and registers the
    // subclass's cells. With refreshHeader the pull-to-refresh header follows 2 s later.
    void initWithTargetCollection(BaseCollectionView *targetCollectionView,
                                  bool refreshHeader = false);

    // Hooks of the subclass.
    virtual void registerNibWithCollection(BaseCollectionView *collectionView)
    {
        Q_UNUSED(collectionView)
    }
    // The identifier of the cell class that shows the item; the base names none.
    virtual QString getCellIdentifierWithItem(const QVariant &item) const
    {
        Q_UNUSED(item)
        return {};
    }
    virtual void didSelectItemAtIndexPath(const JXIndexPath &indexPath) { Q_UNUSED(indexPath) }
    // The user pulled to refresh; call doneLoadingTableViewData() when reloaded.
    virtual void refreshHeaderDidChange() { }
    // The user scrolled near the end while more can be loaded; add the next
    // page with insertCollectionViewWithListItem().
    virtual void loadMoreItems() { }
    // The item's size; the base asks the item's cell class.
    virtual QSizeF sizeForItemAtIndexPath(const JXIndexPath &indexPath) const;
    // Where the item's cell lies in its place, the rectangle its size gave it in the
    // list; the base fills the place.
    virtual QRect cellRectForItemAtIndexPath(const JXIndexPath &indexPath, const QRect &place) const
    {
        Q_UNUSED(indexPath)
        return place;
    }
    // The section's header, configured for it; the base has none.
    virtual BaseCollectionReusableView *viewForSupplementaryElementOfKind(int section)
    {
        Q_UNUSED(section)
        return nullptr;
    }
    // The header's size; 0 x 0, no header, in the base. A header with a size is a row
    // of its own before the section's items, across the whole width of the view.
    virtual QSizeF referenceSizeForHeaderInSection(int section) const
    {
        Q_UNUSED(section)
        return {};
    }
    // The section's header was tapped; the base tells the header.
    virtual void didSelectHeaderInSection(int section);

    // Registers the cell (the controller takes it) under its identifier.
    void registerCell(BaseListCell *cell);
    BaseListCell *cellWithIdentifier(const QString &identifier) const;
    // Registers a section header (the controller takes it) under its identifier.
    void registerHeader(BaseCollectionReusableView *header);
    BaseCollectionReusableView *headerWithIdentifier(const QString &identifier) const;

    // Replaces the whole list and reloads the view.
    void updateCollectionViewWithListItem(const Items &items);
    // Reloads the view from the current list.
    void reloadCollectionView();
    // Appends rows to a section (the last one when section is -1, a new one when
    // there is none); the view keeps its place. Empty rows change nothing.
    void insertCollectionViewWithListItem(const Section &rows, int section = -1);

    Items getListItem() const;
    // The item at section and row, or an invalid value when there is none.
    QVariant itemAtIndexPath(const JXIndexPath &indexPath) const;
    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;
    JXIndexPath indexPathForRow(int row) const;
    QModelIndex indexForIndexPath(const JXIndexPath &indexPath) const;
    // The row of the section's header in the view, invalid when it shows none.
    QModelIndex indexForHeaderInSection(int section) const;
    // The section whose header is at the view's row, or -1.
    int sectionOfHeaderRow(int row) const;

    BaseCollectionView *targetCollectionView() const { return m_targetCollectionView; }
    BaseViewController *ownerViewController() const;
    void setOwnerViewController(BaseViewController *owner);

    // Pull to refresh.
    void setUpKvqRefreshHeader();
    BaseRefreshTableHeaderView *refreshHeaderView() const { return m_refreshHeaderView; }
    bool isLoadingRefreshHeader() const { return m_isLoadingRefreshHeader; }
    void doneLoadingTableViewData();

    // Loading more near the end: off until the subclass says more can come.
    bool canLoadMore() const { return m_canLoadMore; }
    void setCanLoadMore(bool canLoadMore) { m_canLoadMore = canLoadMore; }
    bool isLoadingMore() const { return m_isLoadingMore; }

    // The model.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The cell delegate's questions.
    BaseListCell *configuredCellForIndex(const QModelIndex &index) override;
    QSize sizeForIndex(const QModelIndex &index, const QStyleOptionViewItem &option) const override;
    BaseCollectionReusableView *configuredHeaderForIndex(const QModelIndex &index) override;
    QRect cellRectForIndex(const QModelIndex &index, const QRect &place) const override;

    // The refresh header's questions.
    void egoRefreshTableHeaderDidTriggerRefresh(BaseRefreshTableHeaderView *view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(BaseRefreshTableHeaderView *view) override;
    QDateTime egoRefreshTableHeaderDataSourceLastUpdated(BaseRefreshTableHeaderView *view) override;

private:
    void applyItems(const Items &items);
    void applyInsert(const Section &rows, int section);
    void rebuildOffsets();
    std::vector<char> headerFlags() const;
    // Reset when the sections that show a header changed; true when it did.
    bool applyHeaderFlags();
    void placeLiveHeaders();
    void nearEnd();
    JXIndexPath indexPathForRowLocked(int row) const;
    int hasHeaderLocked(int section) const;

    mutable QMutex m_lock;
    Items m_items;
    std::vector<int> m_offsets; // first flat row of each section (its header, if any)
    std::vector<char> m_hasHeader; // per section: a header row comes first
    int m_count = 0;
    std::map<QString, std::unique_ptr<BaseListCell>> m_cells;
    std::map<QString, std::unique_ptr<BaseCollectionReusableView>> m_headers;
    QPointer<BaseCollectionView> m_targetCollectionView;
    QPointer<QObject> m_ownerViewController;
    QPointer<BaseRefreshTableHeaderView> m_refreshHeaderView;
    bool m_isLoadingRefreshHeader = false;
    bool m_canLoadMore = false;
    bool m_isLoadingMore = false;
};
