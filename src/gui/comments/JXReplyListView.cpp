/*
 * Paints the model's shown replies and keeps their heights in a JXRowHeights, which calls back
 * into the cell to estimate or measure a row. A model reset or insertion resizes that store,
 * signals the new height, then measures what is in sight. The heights hold for one width, m_width,
 * so a new width starts them over.
 */
#include "gui/comments/JXReplyListView.h"

#include "gui/comments/JXReplyListModel.h"

#include "gui/ui/style/JXColor.h"

#include <QPaintEvent>
#include <QPainter>

JXReplyListView::JXReplyListView(ImageLoader &images, QWidget *parent)
    : QWidget(parent)
    , m_model(new JXReplyListModel(this))
    , m_cell(new SubCommentCell(images, this))
    , m_rows([this] { return m_cell->estimatedHeight(); },
             [this](int row) { return m_cell->rowHeight(*m_model->reply(row), m_width); })
{
    // Qt then erases nothing beforehand, so paintEvent() has to fill the whole exposed part
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // The list is resized first, then what lies in sight is measured.
    const auto refill = [this] {
        m_rows.reset(m_model->rowCount());
        update();
        Q_EMIT heightChanged();
        measureInView();
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, refill);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                m_rows.append(last - first + 1);
                update();
                Q_EMIT heightChanged();
                measureInView();
            });
    connect(m_cell, &SubCommentCell::avatarArrived, this, qOverload<>(&QWidget::update));
}

// Sends no signal: heightAt() calls this while the owner is asking for the height. The same width
// keeps the measured rows.
void JXReplyListView::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    m_rows.reset(m_model->rowCount());
}

int JXReplyListView::heightAt(int width)
{
    setWidth(width);
    return m_rows.total();
}

QRect JXReplyListView::rowRect(int row) const
{
    if (row < 0 || row >= count())
        return {};
    // Queued, so the owner does not lay out again while a caller is still working with this
    // rectangle.
    if (m_width > 0 && m_rows.measure(row))
        QMetaObject::invokeMethod(const_cast<JXReplyListView *>(this),
                                  &JXReplyListView::heightChanged, Qt::QueuedConnection);
    return { 0, m_rows.top(row), m_width, m_rows.height(row) };
}

QRect JXReplyListView::partRect(int row, Part part) const
{
    const QRect rect = rowRect(row);
    return rect.isEmpty() ? QRect() : m_cell->partRect(*m_model->reply(row), rect, part);
}

QString JXReplyListView::partText(int row, Part part) const
{
    if (row < 0 || row >= count())
        return {};
    return SubCommentCell::partText(*m_model->reply(row), part);
}

void JXReplyListView::measureInView()
{
    if (m_width <= 0)
        return;
    const QRect shown = JXRowHeights::shownPart(this);
    if (shown.isEmpty())
        return;
    // The result is the first row whose height changed, so 0 counts as a change and -1 means none.
    if (m_rows.measureBetween(shown.top(), shown.bottom()) >= 0) {
        update();
        Q_EMIT heightChanged();
    }
}

void JXReplyListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() != m_width) {
        setWidth(width());
        measureInView();
        Q_EMIT heightChanged();
    }
}

void JXReplyListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = JXRowHeights::paintedPart(this, event->rect());
    painter.fillRect(exposed, JXColor::backgroundColor());
    // Rows in sight are measured before they show; one that was not (a window
    // grown taller) is measured here and its list follows on the next turn.
    if (m_width > 0 && m_rows.measureBetween(exposed.top(), exposed.bottom()) >= 0)
        QMetaObject::invokeMethod(this, &JXReplyListView::heightChanged, Qt::QueuedConnection);
    // -1 when there are no rows or the exposed part starts below the last one; the background is
    // painted by then.
    const int first = m_rows.rowAt(exposed.top());
    if (first < 0)
        return;
    for (int row = first; row < count() && m_rows.top(row) <= exposed.bottom(); ++row) {
        const QRect rect(0, m_rows.top(row), m_width, m_rows.height(row));
        // Compared with the total and not the shown count: row 19 of 20 shown out of 45 keeps its
        // line above the button, and just the comment's last reply goes without.
        m_cell->paintReply(&painter, rect, *m_model->reply(row), row + 1 < m_model->total());
    }
}
