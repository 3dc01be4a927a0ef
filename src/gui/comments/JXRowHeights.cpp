/*
 * Stores a height per row and derives the row starts from them on demand. A start is trusted below
 * m_validTops, which top() extends as far as asked; any change to a height or an extra therefore
 * has to call changedAt().
 */
#include "gui/comments/JXRowHeights.h"

#include <QWidget>

#include <algorithm>

JXRowHeights::JXRowHeights(Estimate estimate, Measure measure)
    : m_estimate(std::move(estimate))
    , m_measure(std::move(measure))
{
}

void JXRowHeights::append(int rows)
{
    const int first = count();
    m_heights.resize(first + rows, rows > 0 ? m_estimate() : 0);
    m_extra.resize(first + rows);
    m_measured.resize(first + rows);
    m_tops.resize(first + rows);
}

void JXRowHeights::reset(int rows)
{
    m_heights.clear();
    m_extra.clear();
    m_measured.clear();
    m_tops.clear();
    m_validTops = 0;
    append(rows);
}

// The row's own start stays valid, since its height moves just the rows after it: a change at row
// 3 keeps starts 0 to 3.
void JXRowHeights::changedAt(int row)
{
    m_validTops = std::min(m_validTops, row + 1);
}

int JXRowHeights::top(int row) const
{
    if (m_validTops == 0 && count() > 0) {
        m_tops[0] = 0;
        m_validTops = 1;
    }
    for (; m_validTops <= row; ++m_validTops)
        m_tops[m_validTops] = m_tops[m_validTops - 1] + height(m_validTops - 1);
    return m_tops.at(row);
}

int JXRowHeights::rowAt(int y) const
{
    // total() also brings all the starts up to date, which the binary search below relies on. With
    // starts 0, 38 and 76, y = 38 finds 76 as the first one above and gives row 1.
    if (y < 0 || count() == 0 || y >= total())
        return -1;
    const auto above = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(above - m_tops.cbegin()) - 1;
}

bool JXRowHeights::measure(int row, bool again)
{
    if (m_measured.at(row) && !again)
        return false;
    const int height = m_measure(row);
    ++m_measurements;
    m_measured[row] = true;
    if (height == m_heights.at(row))
        return false;
    m_heights[row] = height;
    changedAt(row);
    return true;
}

int JXRowHeights::measureBetween(int top, int bottom)
{
    int changed = -1;
    const int first = top < 0 ? 0 : rowAt(top);
    // The start is asked for again at each step, because a row measured taller pushes the next
    // ones down, perhaps out of the range.
    for (int row = first; row >= 0 && row < count() && this->top(row) <= bottom; ++row) {
        if (measure(row) && changed < 0)
            changed = row;
    }
    return changed;
}

void JXRowHeights::setExtra(int row, int extra)
{
    if (m_extra.at(row) == extra)
        return;
    m_extra[row] = extra;
    changedAt(row);
}

QRect JXRowHeights::paintedPart(const QWidget *widget, const QRect &exposed)
{
    const QRect shown = shownPart(widget);
    return shown.isEmpty() ? exposed : exposed & shown;
}

QRect JXRowHeights::shownPart(const QWidget *widget)
{
    if (!widget->isVisible())
        return {};
    QRect shown = widget->rect();
    QPoint offset;
    for (const QWidget *at = widget; !at->isWindow() && at->parentWidget();
         at = at->parentWidget()) {
        offset += at->pos();
        // Moves the ancestor's rect into the widget's coordinates: a widget at y = -100 in its
        // parent sees that parent start at 100.
        shown &= at->parentWidget()->rect().translated(-offset);
    }
    return shown;
}
