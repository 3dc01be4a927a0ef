#include "gui/comments/JXCommentListView.h"

#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXCommentPosting.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXReplyCells.h"

#include "core/account/JXUserObject.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXDimView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// A reply list's height at a width: its replies' texts wrap.
int panelHeight(JXCommentReplyPanel *panel, int width)
{
    const int height = panel->heightForWidth(width);
    return height >= 0 ? height : panel->sizeHint().height();
}

} // namespace

JXCommentListView::JXCommentListView(QWidget *parent)
    : QWidget(parent)
    , m_model(new JXCommentListModel(this))
    , m_cell(new JXDetailCommendCell(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A tap acts at once; the keyboard walks the controls, once there are rows to walk.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tops = { 0 };
    const auto followRows
        = [this] { setFocusPolicy(m_model->rowCount() > 0 ? Qt::TabFocus : Qt::NoFocus); };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, followRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, followRows);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, followRows);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        qDeleteAll(m_panels);
        m_panels.clear();
        m_panelHeights.clear();
        m_focusRow = -1;
        m_focusPart = Part::None;
        remeasure();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    refreshRow(row);
            });
    connect(m_cell, &JXDetailCommendCell::likeClicked, this,
            [this](const QModelIndex &index) { pressLikeComment(index.row()); });
    connect(m_cell, &JXDetailCommendCell::repliesClicked, this,
            [this](const QModelIndex &index) { clickShowReply(index.row()); });
    connect(m_cell, &JXDetailCommendCell::avatarArrived, this, qOverload<>(&QWidget::update));
}

int JXCommentListView::count() const
{
    return m_model->rowCount();
}

QModelIndex JXCommentListView::indexOf(int row) const
{
    return m_model->index(row);
}

int JXCommentListView::measure(int row) const
{
    // Not laid out yet: the first width measures every row.
    return m_width > 0 ? m_cell->bodyHeight(*m_model->comment(row), m_width) : 0;
}

int JXCommentListView::rowHeight(int row) const
{
    return m_body.at(row) + m_panelHeights.value(row);
}

QRect JXCommentListView::rowRect(int row) const
{
    if (row < 0 || row >= m_body.size())
        return {};
    return { 0, m_tops.at(row), width(), m_tops.at(row + 1) - m_tops.at(row) };
}

QRect JXCommentListView::bodyRect(int row) const
{
    if (row < 0 || row >= m_body.size())
        return {};
    return { 0, m_tops.at(row), width(), m_body.at(row) };
}

QRect JXCommentListView::partRect(int row, Part part) const
{
    if (row < 0 || row >= m_body.size())
        return {};
    return m_cell->partRect(*m_model->comment(row), bodyRect(row), part);
}

QString JXCommentListView::partText(int row, Part part) const
{
    if (row < 0 || row >= count())
        return {};
    return JXDetailCommendCell::partText(*m_model->comment(row), part);
}

bool JXCommentListView::isLikeShown(int row) const
{
    return row >= 0 && row < count() && m_cell->isLikeShown(*m_model->comment(row));
}

int JXCommentListView::rowAt(int y) const
{
    if (y < 0 || m_body.isEmpty() || y >= m_tops.last())
        return -1;
    const auto above = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(above - m_tops.cbegin()) - 1;
}

QSize JXCommentListView::sizeHint() const
{
    return { 320, m_tops.last() };
}

QSize JXCommentListView::minimumSizeHint() const
{
    return { 0, m_tops.last() };
}

void JXCommentListView::rowsInserted(int first, int last)
{
    if (first != m_body.size() || width() != m_width) {
        m_width = width();
        remeasure(); // not an append, or a width not measured yet
        return;
    }
    for (int row = first; row <= last; ++row) {
        m_body.append(measure(row));
        m_tops.append(m_tops.last() + m_body.last());
    }
    updateGeometry();
    update(QRect(0, m_tops.at(first), width(), m_tops.last() - m_tops.at(first)));
}

void JXCommentListView::remeasure()
{
    m_body.clear();
    m_body.reserve(count());
    for (int row = 0; row < count(); ++row)
        m_body.append(measure(row));
    for (auto panel = m_panels.cbegin(); panel != m_panels.cend(); ++panel)
        m_panelHeights.insert(panel.key(), panelHeight(panel.value(), m_width));
    m_tops.resize(1);
    placeFrom(0);
}

void JXCommentListView::placeFrom(int row)
{
    m_tops.resize(row + 1);
    for (int at = row; at < m_body.size(); ++at)
        m_tops.append(m_tops.last() + rowHeight(at));
    for (auto panel = m_panels.cbegin(); panel != m_panels.cend(); ++panel) {
        if (panel.key() >= row)
            panel.value()->setGeometry(0, m_tops.at(panel.key()) + m_body.at(panel.key()), m_width,
                                       m_panelHeights.value(panel.key()));
    }
    updateGeometry();
    update();
}

void JXCommentListView::refreshRow(int row)
{
    if (row < 0 || row >= m_body.size())
        return;
    const std::shared_ptr<JXCommentObject> &record = m_model->comment(row);
    JXCommentReplyPanel *panel = m_panels.value(row);
    if (record->isExpanding()) {
        const bool opening = !panel;
        if (opening) {
            panel = new JXCommentReplyPanel(this);
            panel->installEventFilter(this);
            m_panels.insert(row, panel);
        }
        panel->setComment(record);
        m_panelHeights.insert(row, panelHeight(panel, m_width));
        if (opening) {
            panel->show();
            JXFade::fade(panel, 0.0, 1.0, JXDetailCommendCell::kReplyFadeMs);
        }
    } else if (panel) {
        m_panels.remove(row);
        m_panelHeights.remove(row);
        delete panel;
    }
    m_body[row] = measure(row);
    placeFrom(row);
}

void JXCommentListView::refreshOpenRows()
{
    const QList<int> open = m_panels.keys();
    for (int row : open)
        refreshRow(row);
    update();
}

bool JXCommentListView::eventFilter(QObject *watched, QEvent *event)
{
    // A reply list whose content changed size makes its row follow.
    if (event->type() == QEvent::LayoutRequest) {
        for (auto panel = m_panels.cbegin(); panel != m_panels.cend(); ++panel) {
            if (panel.value() != watched)
                continue;
            const int height = panelHeight(panel.value(), m_width);
            if (height != m_panelHeights.value(panel.key())) {
                m_panelHeights.insert(panel.key(), height);
                placeFrom(panel.key());
            }
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void JXCommentListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() != m_width) {
        m_width = width();
        remeasure();
    }
}

void JXCommentListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, JXColor::backgroundColor());
    const int first = rowAt(exposed.top());
    if (first < 0)
        return;
    for (int row = first; row < m_body.size() && m_tops.at(row) <= exposed.bottom(); ++row) {
        const std::shared_ptr<JXCommentObject> &record = m_model->comment(row);
        m_cell->paintComment(&painter, bodyRect(row), *record, m_cell->isLikeShown(*record));
        const int bottom = m_tops.at(row + 1) - 1;
        painter.setPen(JXColor::selectionColor());
        painter.drawLine(10, bottom, width() - 10, bottom);
        if (row == m_focusRow && hasFocus()) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(JXColor::orangeColor(), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(
                QRectF(partRect(row, m_focusPart)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            painter.restore();
        }
    }
}

void JXCommentListView::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    const Part part = row < 0
        ? Part::None
        : m_cell->partAt(*m_model->comment(row), bodyRect(row), event->position().toPoint());
    setCursor(part == Part::Like || part == Part::Replies ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void JXCommentListView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void JXCommentListView::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0)
        return QWidget::mouseReleaseEvent(event);
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = bodyRect(row);
    if (!m_cell->editorEvent(event, m_model, option, indexOf(row)))
        QWidget::mouseReleaseEvent(event);
}

void JXCommentListView::pressLikeComment(int row)
{
    if (row < 0 || row >= count())
        return;
    if (!JXUserObject::sharedInstance().checkIsLogin()) {
        JXCommentText::showLoginAlert(QStringLiteral("You are not login"),
                                      QStringLiteral("Please login to like this comment"));
        return;
    }
    std::shared_ptr<JXCommentObject> record = m_model->comment(row);
    if (m_cell->isLikeShown(*record) || !JXDetailCommendCell::canLike(*record))
        return; // a like cannot be withdrawn, nor sent twice
    m_cell->setLikePending(record.get(), true);
    update(bodyRect(row));
    const QString before = record->getLikes();
    QPointer<JXCommentListView> self(this);
    JXCommentPosting::postLike(
        *record->getCommentID(), [self, record, before](const JXCommentPosting::Outcome &outcome) {
            if (outcome.sent) {
                record->setIs_like(QStringLiteral("1"));
                record->setLikes(QString::number(JsonValue::textIntegerValue(before) + 1));
            }
            if (!self)
                return;
            self->m_cell->setLikePending(record.get(), false);
            const int at = self->m_model->rowOf(record.get());
            if (at >= 0)
                self->update(self->bodyRect(at));
        });
}

void JXCommentListView::clickShowReply(int row)
{
    if (row < 0 || row >= count())
        return;
    if (!JXUserObject::sharedInstance().checkIsLogin()) {
        JXCommentText::showLoginAlert(QStringLiteral("You are not login"),
                                      QStringLiteral("Please login to post comment"));
        return;
    }
    std::shared_ptr<JXCommentObject> record = m_model->comment(row);
    record->setIsExpanding(!record->isExpanding());
    auto shown = [record] {
        NotificationManager::postNotificationWhenPressShowReplyWithObject(
            QVariant::fromValue(static_cast<QObject *>(record.get())));
    };
    if (!record->isExpanding()) {
        refreshRow(row); // closes at once
        shown();
        return;
    }
    if (const std::optional<QString> id = record->getCommentID())
        UserDefaults::setValue(JXDetailCommendCell::kExpandedKey, *id);
    // A failed fetch opens the list with the reply field alone.
    record->getNewListSubCommentOnCommplete([shown](const JXSubCommentList &) { shown(); },
                                            [shown](const ApiError &) { shown(); });
}

void JXCommentListView::activate(int row, Part part)
{
    if (part == Part::Like)
        pressLikeComment(row);
    else if (part == Part::Replies)
        clickShowReply(row);
}

void JXCommentListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_focusRow >= 0
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        activate(m_focusRow, m_focusPart);
        return;
    }
    QWidget::keyPressEvent(event);
}

void JXCommentListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_focusRow < 0 && count() > 0) {
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        // Into the rows in sight, not back to the list's first row.
        int row = 0;
        if (!visibleRegion().isEmpty())
            row = qMax(0,
                       rowAt(backwards ? visibleRegion().boundingRect().bottom()
                                       : visibleRegion().boundingRect().top()));
        if (row < 0)
            row = backwards ? count() - 1 : 0;
        m_focusRow = row;
        m_focusPart = backwards || !JXDetailCommendCell::canLike(*m_model->comment(row))
            ? Part::Replies
            : Part::Like;
    }
    showFocused();
}

QVariant JXCommentListView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && m_focusRow >= 0)
        return partRect(m_focusRow, m_focusPart);
    return QWidget::inputMethodQuery(query);
}

void JXCommentListView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool JXCommentListView::moveFocus(bool next)
{
    if (m_focusRow < 0)
        return false;
    int row = m_focusRow;
    Part part = m_focusPart;
    if (next && part == Part::Like) {
        part = Part::Replies;
    } else if (!next && part == Part::Replies
               && JXDetailCommendCell::canLike(*m_model->comment(row))) {
        part = Part::Like;
    } else {
        row += next ? 1 : -1;
        if (row < 0 || row >= count())
            return false;
        const bool likes = JXDetailCommendCell::canLike(*m_model->comment(row));
        part = next && likes ? Part::Like : Part::Replies;
    }
    m_focusRow = row;
    m_focusPart = part;
    showFocused();
    return true;
}

bool JXCommentListView::focusNextPrevChild(bool next)
{
    if (hasFocus() && moveFocus(next))
        return true;
    if (hasFocus())
        m_focusRow = -1; // leaving: coming back starts from the rows in sight
    return QWidget::focusNextPrevChild(next);
}

void JXCommentListView::showFocused()
{
    update();
    if (m_focusRow < 0)
        return;
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            if (!area->widget())
                return;
            const QRect part = partRect(m_focusRow, m_focusPart);
            const QPoint at = mapTo(area->widget(), part.center());
            area->ensureVisible(at.x(), at.y(), 0, qMax(24, m_body.at(m_focusRow) / 2));
            return;
        }
    }
}
