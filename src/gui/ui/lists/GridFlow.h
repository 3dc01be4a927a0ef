#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

// How a grid of equal cells flows in a width: its insets, the spacing between lines
// and between items. The columns are as many as fit between the insets with at least
// the item spacing between them; the room left goes to the gaps, so a full row
// reaches from inset to inset (one column stands in the middle). Asked on every
// layout, so the columns follow the width the grid has now.
class GridFlow
{
public:
    GridFlow(const QMarginsF &insets, double lineSpacing, double itemSpacing);
    // The poster grids' flow on this device (the tablet's wider insets).
    static GridFlow posterGrid();

    const QMarginsF &insets() const { return m_insets; }
    double lineSpacing() const { return m_lineSpacing; }
    double itemSpacing() const { return m_itemSpacing; }

    int columns(double width, double cellWidth) const;
    // The left edge of the column's cells.
    double columnLeft(int column, double width, double cellWidth) const;

    // The place a list that lays its items side by side gives the item at index of
    // the grid (its share of the row, and the line spacing under it; the top inset
    // above the first row), and where the cell lies in that place. The places of a
    // row add up to less than the width, so a row never wraps early.
    struct Place
    {
        QSizeF size;
        QPointF cellOffset;
    };
    Place placeOf(int index, int width, const QSizeF &cell) const;

private:
    QMarginsF m_insets;
    double m_lineSpacing;
    double m_itemSpacing;
};
