/*
 * Works out how equal cells share a row, keeping only the insets and spacings given at
 * construction. The column count decides the left edges, and both decide the widths of the places
 * a list lays side by side. The methods agree only when asked with the same width and cell width.
 */
#include "gui/ui/lists/GridFlow.h"

#include "core/base/FormFactor.h"

#include <cmath>

GridFlow::GridFlow(const QMarginsF &insets, double lineSpacing, double itemSpacing)
    : m_insets(insets)
    , m_lineSpacing(lineSpacing)
    , m_itemSpacing(itemSpacing)
{
}

GridFlow GridFlow::posterGrid()
{
    if (FormFactor::isDeviceIPad())
        return { QMarginsF(10, 10, 10, 60), 5, 1 };
    return { QMarginsF(8, 5, 8, 49), 5, 1 };
}

int GridFlow::columns(double width, double cellWidth) const
{
    // One spacing is added because n cells have only n - 1 gaps: width 375, side insets of 8,
    // spacing 1 and cells of 119 give 360 / 120 = 3 columns.
    const double room = width - m_insets.left() - m_insets.right() + m_itemSpacing;
    if (cellWidth <= 0)
        return 1;
    return qMax(1, int(std::floor(room / (cellWidth + m_itemSpacing))));
}

double GridFlow::columnLeft(int column, double width, double cellWidth) const
{
    const int count = columns(width, cellWidth);
    // A lone column has no gap, and the division below would be by zero.
    if (count == 1)
        return qMax(0.0, (width - cellWidth) / 2);
    const double inner = width - m_insets.left() - m_insets.right();
    const double gap = (inner - count * cellWidth) / (count - 1);
    return m_insets.left() + column * (cellWidth + gap);
}

GridFlow::Place GridFlow::placeOf(int index, int width, const QSizeF &cell) const
{
    const int count = columns(width, cell.width());
    const int column = index % count;
    // A row's places run from 0 to the width less one: the list wraps an item that
    // would reach the width.
    const auto boundary = [&](int c) {
        if (c <= 0)
            return 0;
        if (c >= count)
            return qMax(1, width - 1);
        return qRound(columnLeft(c, width, cell.width()));
    };
    // Neighbouring places share a rounded boundary, so rounding leaves no hole or overlap between
    // them.
    const int from = boundary(column);
    const double top = index < count ? m_insets.top() : 0.0;
    Place place;
    place.size = QSizeF(boundary(column + 1) - from, top + cell.height() + m_lineSpacing);
    place.cellOffset = QPointF(qRound(columnLeft(column, width, cell.width())) - from, top);
    return place;
}
