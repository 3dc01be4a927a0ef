#pragma once

#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

class BaseListCell;
class BaseCollectionReusableView;
#include "gui/ui/lists/BaseRefreshTableHeaderView.h"
class QScrollBar;
class QTimer;
class QVariantAnimation;

// What the cell delegate needs of a list's data source: the cell configured for
// an item, and the item's size.
class BaseListCellSource
{
public:
    virtual ~BaseListCellSource() = default;
    virtual BaseListCell *configuredCellForIndex(const QModelIndex &index) = 0;
    virtual QSize sizeForIndex(const QModelIndex &index,
                               const QStyleOptionViewItem &option) const = 0;
    // The header configured for a header row; none where the row is an item.
    virtual BaseCollectionReusableView *configuredHeaderForIndex(const QModelIndex &index)
    {
        Q_UNUSED(index)
        return nullptr;
    }
    // Where the item's cell lies in the place its size gave it in the list: the whole
    // place, unless the source lays its items out in places larger than their cells.
    virtual QRect cellRectForIndex(const QModelIndex &index, const QRect &place) const
    {
        Q_UNUSED(index)
        return place;
    }
};

// Paints every item with its list's reused cell.
class BaseListCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    BaseListCellDelegate(BaseListCellSource *source, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // Offers the key to the item's cell; true when the cell used it.
    bool keyEvent(QKeyEvent *event, const QModelIndex &index);
    // The cell configured for the item; null for a header row.
    BaseListCell *cell(const QModelIndex &index) { return m_source->configuredCellForIndex(index); }
    // Whether the row is not an item the arrows stop on (a section's header, a row
    // under a banner strip).
    bool isHeader(const QModelIndex &index);
    QRect cellRect(const QModelIndex &index, const QRect &place) const
    {
        return m_source->cellRectForIndex(index, place);
    }

private:
    BaseListCellSource *m_source;
};

// The list view the data-source controllers drive: a grid that wraps (or a single
// row or column), scrolled by pixel, without selection. It can carry a
// pull-to-refresh header: dragging the content down at the top (or turning the
// wheel up there) opens a gap where the header shows, and releasing reports the
// pull. It tells when the user scrolls near the end, for loading more.
class BaseCollectionView : public QListView
{
    Q_OBJECT
public:
    // A reload keeps the keyboard's place: the same row stays current.
    void setModel(QAbstractItemModel *model) override;

    // Pulling moves the content half as far as the pointer.
    static constexpr double kPullResistance = 0.5;
    static constexpr int kMaxPull = 140;
    static constexpr int kWheelReleaseMs = 220;

    explicit BaseCollectionView(QWidget *parent = nullptr);

    // Vertical: rows wrap into a grid; horizontal: one row that scrolls sideways.
    void setScrollDirection(Qt::Orientation orientation, bool wrapping = true);
    Qt::Orientation scrollDirection() const { return m_direction; }

    void setRefreshHeader(BaseRefreshTableHeaderView *header);
    BaseRefreshTableHeaderView *refreshHeader() const { return m_header; }

    // The pull as the pointer or the wheel makes it; also callable directly.
    void pullTo(double distance);
    void releasePull();
    // The gap kept open above the content.
    int contentInsetTop() const { return m_inset; }
    void setContentInsetTop(int inset, bool animated);
    // The room kept below the content, so its end scrolls clear of a bar over it.
    void setContentInsetBottom(int inset);

    // How close to the end (in points) counts as near it.
    void setNearEndDistance(int distance) { m_nearEndDistance = distance; }
    bool isNearEnd() const;

    // The width a header row takes: the whole width the items flow in.
    int headerWidth() const;
    // The item's cell, where its source lays it inside the item's place.
    QRect visualRect(const QModelIndex &index) const override;
    // Where the keyboard is: 0 on the current item itself, n on its cell's inner
    // stop n (an info button), which Tab reaches after the item.
    int innerStop() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    // Items were laid out (or the view resized): rectangles may have moved.
    void geometriesChanged();
    void pullChanged(double distance);
    void pullReleased(double distance);
    void nearEnd();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    bool isHeaderRow(const QModelIndex &index) const;
    void ensureCurrent();
    int innerStopsOfCurrent() const;
    // The inner stop's place in the viewport; empty on the item itself.
    QRect innerStopRect() const;
    bool atTop() const;
    void placeHeader();
    void checkNearEnd();
    int scrollValue() const;
    void askAgainAtEnd(int scrolledBefore);

    Qt::Orientation m_direction = Qt::Vertical;
    QPointer<BaseRefreshTableHeaderView> m_header;
    QScrollBar *m_indicator = nullptr; // a grid's scroll bar, laid over its edge
    QPointer<QVariantAnimation> m_insetAnimation;
    QTimer *m_wheelRelease = nullptr;
    double m_pull = 0;
    bool m_pulling = false;
    bool m_pressed = false;
    bool m_pressAtTop = false;
    QPointF m_pressPos;
    int m_inset = 0;
    int m_insetBottom = 0;
    int m_nearEndDistance = 0;
    // The current row as a reset began: by the time the view hears of the reset, the
    // model has already let go of its indexes.
    int m_rowBeforeReset = -1;
    int m_innerStop = 0;
    QMetaObject::Connection m_beforeReset;
    QMetaObject::Connection m_afterReset;
};
