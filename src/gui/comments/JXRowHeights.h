#pragma once

#include <QRect>
#include <QVector>

#include <functional>

class QWidget;

// The heights of a painted list's rows and where each row starts. A row has the
// height of a one-line row until it is measured; a view measures the rows that come
// into view, so a page of thousands of rows costs a screenful of text layouts and
// touches none of the others. A row may carry extra height under it (the reply list
// of an open comment). Where the rows start is worked out as far as it is asked,
// after the last change.
class JXRowHeights
{
public:
    using Estimate = std::function<int()>;
    using Measure = std::function<int(int row)>;

    JXRowHeights(Estimate estimate, Measure measure);

    int count() const { return int(m_heights.size()); }
    // Rows added at the end, estimated.
    void append(int rows);
    // Every row estimated again (the width changed, the rows were replaced); the
    // extra heights are dropped.
    void reset(int rows);

    int top(int row) const;
    // The row's own height, and with its extra.
    int ownHeight(int row) const { return m_heights.at(row); }
    int height(int row) const { return m_heights.at(row) + m_extra.at(row); }
    int extra(int row) const { return m_extra.at(row); }
    int total() const { return count() == 0 ? 0 : top(count() - 1) + height(count() - 1); }
    // -1 outside the rows.
    int rowAt(int y) const;

    // Measures the row once (again when asked); whether its height changed.
    bool measure(int row, bool again = false);
    // Measures the rows that lie between the two offsets, where they lie once
    // measured; the first row whose height changed, -1 for none.
    int measureBetween(int top, int bottom);
    void setExtra(int row, int extra);
    // The measurements made so far: the text layouts a view paid for.
    qint64 measurements() const { return m_measurements; }

    // The part of a widget that its window shows: its rect cut by every ancestor's.
    static QRect shownPart(const QWidget *widget);
    // What a paint of the exposed rect must draw: the part of it the window shows (a
    // fading widget is asked for all of it), all of it for a widget not on screen.
    static QRect paintedPart(const QWidget *widget, const QRect &exposed);

private:
    void changedAt(int row);

    Estimate m_estimate;
    Measure m_measure;
    QVector<int> m_heights;
    QVector<int> m_extra;
    QVector<bool> m_measured;
    mutable QVector<int> m_tops; // valid below m_validTops
    mutable int m_validTops = 0;
    qint64 m_measurements = 0;
};
