#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QVariant>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QRectF;
class QStyleOptionViewItem;
class QWidget;

// Where an item sits in a list of sections.
struct JXIndexPath
{
    int section = -1;
    int row = -1;
    bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const JXIndexPath &a, const JXIndexPath &b)
    {
        return a.section == b.section && a.row == b.row;
    }
};
Q_DECLARE_METATYPE(JXIndexPath)

// The part every list cell shares. A list keeps one cell object per cell class
// and reuses it for every item of that class: the list hands it the item
// (configCell), then lets it paint itself into the item's rectangle. Drawing
// instead of a widget per row keeps lists of thousands of items cheap.
class BaseListCell : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The reuse identifier: the cell's class name.
    QString nibName() const { return QString::fromLatin1(metaObject()->className()); }

    // Shows an item; the base does nothing.
    virtual void configCell(const QVariant &item) { Q_UNUSED(item) }
    // The item was chosen; the base does nothing.
    virtual void selectCell(const QVariant &item) { Q_UNUSED(item) }
    // Draws the configured item into option.rect; the base draws nothing.
    virtual void paint(QPainter *painter, const QStyleOptionViewItem &option) const;
    // A press, move or release inside the item (option.rect), for cells with
    // buttons of their own. True when the cell used the event.
    virtual bool mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option)
    {
        Q_UNUSED(event)
        Q_UNUSED(option)
        return false;
    }
    // Whether the arrows stop on the item (not where a widget laid over it takes
    // the keyboard itself).
    virtual bool isKeyboardStop() const { return true; }
    // A key on the current item, for the same cells: Return or Space presses the
    // item's main button. True when the cell used the key.
    virtual bool keyEvent(QKeyEvent *event)
    {
        Q_UNUSED(event)
        return false;
    }
    // Buttons inside the item that Tab reaches after the item itself (an info
    // button), in reading order: how many the configured item shows, where stop n
    // (from 1) lies in a cell of that rectangle, and what Return on it does.
    virtual int innerStops() const { return 0; }
    virtual QRectF innerStopRect(int stop, const QRectF &cell) const;
    virtual void pressInnerStop(int stop) { Q_UNUSED(stop) }
};

// The base of the cells of collection lists.
class BaseCollectionViewCell : public BaseListCell
{
    Q_OBJECT
public:
    using BaseListCell::BaseListCell;

    // The item's size; the base's is 50 x 50.
    virtual QSizeF getSize() const { return { 50, 50 }; }
    virtual double height() const { return 130; }
    virtual double width() const { return 130; }

    // The row of the item being shown, and whether it is the last of its section.
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }
    bool lastCell() const { return m_lastCell; }
    void setLastCell(bool lastCell) { m_lastCell = lastCell; }
    JXIndexPath cellIndexPath() const { return m_cellIndexPath; }
    void setCellIndexPath(const JXIndexPath &indexPath) { m_cellIndexPath = indexPath; }

    // The round tick of edit mode, filled when selected (the Library's cells share it).
    static void drawEditTick(QPainter *painter, const QRectF &tick, bool selected);

private:
    int m_order = 0;
    bool m_lastCell = false;
    JXIndexPath m_cellIndexPath;
};

// The base of section headers of collection lists. Like cells, one header object
// per class is reused for every section that shows it: configured, then painted
// into the header's rectangle, a row of its own across the list.
class BaseCollectionReusableView : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BaseCollectionReusableView() override;

    QString nibName() const { return QString::fromLatin1(metaObject()->className()); }
    virtual QSizeF getSize() const { return { 50, 50 }; }
    virtual void configHeader(const QVariant &item) { Q_UNUSED(item) }
    // Draws the configured header into option.rect; the base draws nothing.
    virtual void paint(QPainter *painter, const QStyleOptionViewItem &option) const;
    // The header was tapped; the base does nothing.
    virtual void selectHeader() { }

    // A header with controls of its own (buttons) puts them in a widget that the
    // list keeps over the header's rectangle. Such a header shows in one section only.
    QWidget *liveView() const { return m_liveView; }

protected:
    void setLiveView(QWidget *view);

private:
    QPointer<QWidget> m_liveView;
};

// The base of the cells of table lists (one column, full width); only
// BaseTableController, which nothing uses, takes them (README, Layout).
class BaseTableViewCell : public BaseListCell
{
    Q_OBJECT
public:
    using BaseListCell::BaseListCell;

    // The row height; the base's is 44.
    virtual double height() const { return 44; }
    JXIndexPath cellIndexPath() const { return m_cellIndexPath; }
    void setCellIndexPath(const JXIndexPath &indexPath) { m_cellIndexPath = indexPath; }

private:
    JXIndexPath m_cellIndexPath;
};
