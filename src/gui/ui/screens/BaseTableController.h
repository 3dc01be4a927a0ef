#pragma once

#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/lists/BaseCollectionViewCell.h"

#include <QAbstractListModel>
#include <QMutex>
#include <QPointer>

#include <QScrollBar>

#include <map>
#include <memory>

// The one-column twin: a flat list of rows, each as wide as the view and as high
// as its cell class says.
// Nothing in the program derives from or builds this base (README, Layout).
class BaseTableController : public QAbstractListModel, public BaseListCellSource
{
    Q_OBJECT
public:
    enum Role { ItemRole = Qt::UserRole + 1 };

    explicit BaseTableController(QObject *parent = nullptr);

    void initWithTargetTable(BaseCollectionView *targetTableView);
    void initWithItems(const QList<QVariant> &items, BaseCollectionView *targetTableView);

    virtual void registerNibWithTable(BaseCollectionView *tableView) { Q_UNUSED(tableView) }
    virtual QString getCellIdentifierWithItem(const QVariant &item) const
    {
        Q_UNUSED(item)
        return {};
    }
    // Scrolling; the base does nothing.
    virtual void tableDidScroll(BaseCollectionView *tableView) { Q_UNUSED(tableView) }

    void registerCell(BaseTableViewCell *cell);

    QVariant itemAtIndexPath(const JXIndexPath &indexPath) const;
    // Redraws one row.
    void updateTableCellAtIndexPath(const JXIndexPath &indexPath);
    void updateTableViewWithListItem(const QList<QVariant> &items);
    // Appends the rows (nothing at all for none).
    void insertTableViewWithListItem(const QList<QVariant> &items);
    void reloadTableView();
    QList<QVariant> getListItem() const;

    BaseCollectionView *targetTableView() const { return m_targetTableView; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    BaseListCell *configuredCellForIndex(const QModelIndex &index) override;
    QSize sizeForIndex(const QModelIndex &index, const QStyleOptionViewItem &option) const override;

private:
    BaseTableViewCell *cellForItem(const QVariant &item) const;

    mutable QMutex m_lock;
    QList<QVariant> m_items;
    std::map<QString, std::unique_ptr<BaseTableViewCell>> m_cells;
    QPointer<BaseCollectionView> m_targetTableView;
};
