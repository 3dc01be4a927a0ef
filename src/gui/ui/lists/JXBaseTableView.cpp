/*
 * Stacks row widgets in a vertical scroll area, building them from answers a subclass gives
 * through virtual hooks. The data request ends in a completion hook that is empty here, so rows
 * appear only once something calls the reload. A reload asks for the section count, then each
 * section's row count, then each cell, and keeps the cells by section for later lookup.
 */
#include "gui/ui/lists/JXBaseTableView.h"

#include <QPointer>
#include <QVBoxLayout>

JXBaseTableView::JXBaseTableView(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_rows(new QVBoxLayout(m_content))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of its own: Tab goes through its rows, each scrolled into view.
    setFocusPolicy(Qt::NoFocus);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
}

void JXBaseTableView::initDelegateAndDataSource()
{
    // The data may arrive after the table is gone; the guarded pointer then turns the callback
    // into a no-op.
    QPointer<JXBaseTableView> self(this);
    setdataForTableView([self] {
        if (self)
            self->completeBlockSetDataForTableView();
    });
}

QWidget *JXBaseTableView::cellForRow(int section, int row)
{
    Q_UNUSED(section)
    Q_UNUSED(row)
    return new QWidget;
}

void JXBaseTableView::reloadData()
{
    // Old cells are deleted at once, so pointers got from rowWidget() don't outlive a reload.
    for (const QList<QWidget *> &section : std::as_const(m_cells)) {
        for (QWidget *cell : section)
            delete cell;
    }
    m_cells.clear();
    const int sections = qMax(0, numberOfSections());
    for (int s = 0; s < sections; ++s) {
        QList<QWidget *> cells;
        const int rows = qMax(0, numberOfRow(s));
        for (int r = 0; r < rows; ++r) {
            QWidget *cell = cellForRow(s, r);
            if (!cell)
                cell = new QWidget;
            // The last layout item is the stretch; inserting before it keeps the rows in order and
            // packed at the top.
            m_rows->insertWidget(m_rows->count() - 1, cell);
            cells.append(cell);
        }
        m_cells.append(cells);
    }
}

int JXBaseTableView::rowWidgetCount() const
{
    int count = 0;
    for (const QList<QWidget *> &section : m_cells)
        count += int(section.size());
    return count;
}

QWidget *JXBaseTableView::rowWidget(int section, int row) const
{
    if (section < 0 || section >= m_cells.size() || row < 0 || row >= m_cells[section].size())
        return nullptr;
    return m_cells[section][row];
}
