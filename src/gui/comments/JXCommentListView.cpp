/*
 * Shows comments as rows painted by one shared cell, while the replies of an open row are a real
 * child widget, a JXCommentReplyPanel, placed under that row's body. The list is as tall as its
 * rows together and leaves scrolling to the QScrollArea around it. Row heights start as estimates
 * in m_rows and are measured when a row comes into sight or its rectangle is asked for; a change
 * goes through heightsChanged, which moves the panels and renews the size. Model signals drive the
 * layout, the cell's signals drive likes and replies, and m_focusRow with m_focusPart says which
 * painted part has the keys.
 */
#include "gui/comments/JXCommentListView.h"

#include "gui/comments/JXCommentListModel.h"
#include "gui/comments/JXCommentPosting.h"
#include "gui/comments/JXCommentText.h"
#include "gui/comments/JXReplyCells.h"

#include "core/account/JXUserObject.h"
#include "core/base/NotificationManager.h"
#include "core/base/UserDefaults.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/style/JXColor.h"

#include <QApplication>

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStyleOptionViewItem>

#include <QScrollBar>

#include <utility>

JXCommentListView::JXCommentListView(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
    , m_model(new JXCommentListModel(this))
    , m_cell(new JXDetailCommendCell(seams.images, this))
    , m_rows([this] { return m_width > 0 ? m_cell->estimatedHeight(m_width) : 0; },
             [this](int row) { return m_cell->bodyHeight(*m_model->comment(row), m_width); })
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A tap acts at once; the keyboard walks the controls, once there are rows to walk.
    setFocusPolicy(Qt::NoFocus);
    // Moves without a pressed button are needed for the hand cursor over the like and reply parts.
    setMouseTracking(true);
    // Qt then does not clear the background, so paintEvent has to fill the whole area it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const auto followRows
        = [this] { setFocusPolicy(m_model->rowCount() > 0 ? Qt::TabFocus : Qt::NoFocus); };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, followRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, followRows);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, followRows);
    // The rows have to be laid out before the focus is put back on one of them, hence one slot for
    // both steps.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                rowsInserted(first, last);
                takeFocusPlaceBack();
            });
    // Runs while the old records and panels still exist; the slot for modelReset below deletes the
    // panels and forgets the focused row.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            &JXCommentListView::keepFocusPlace);
    // The panels go before remeasure, which would otherwise give their heights to rows that are no
    // longer there.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        qDeleteAll(m_panels);
        m_panels.clear();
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

// Replaces a row's estimate by its real height on demand. It is const for the geometry getters,
// yet a changed height shifts the rows below, so the panels and the size have to follow at once.
void JXCommentListView::settleRow(int row) const
{
    // Not laid out yet: rows are measured once there is a width.
    if (m_width > 0 && m_rows.measure(row))
        const_cast<JXCommentListView *>(this)->heightsChanged();
}

// The row with its open replies, while bodyRect leaves them out. With a top of 200, a body of 80
// and replies of 120, this is 200 high, bodyRect is 80 high, and the panel starts at 280.
QRect JXCommentListView::rowRect(int row) const
{
    // Checked against the rows laid out and not the model's count, which is ahead between an
    // insert in the model and rowsInserted.
    if (row < 0 || row >= m_rows.count())
        return {};
    settleRow(row);
    return { 0, m_rows.top(row), width(), m_rows.height(row) };
}

QRect JXCommentListView::bodyRect(int row) const
{
    if (row < 0 || row >= m_rows.count())
        return {};
    settleRow(row);
    return { 0, m_rows.top(row), width(), m_rows.ownHeight(row) };
}

QRect JXCommentListView::partRect(int row, Part part) const
{
    if (row < 0 || row >= m_rows.count())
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
    return m_rows.rowAt(y);
}

// The height is the sum of the rows, part of it estimated until they are measured, so the hint
// changes as the user scrolls; heightsChanged calls updateGeometry for that.
QSize JXCommentListView::sizeHint() const
{
    return { 320, m_rows.total() };
}

QSize JXCommentListView::minimumSizeHint() const
{
    return { 0, m_rows.total() };
}

// Appended rows keep the heights already measured above them; rows 20 to 24 add 5 estimates.
// Anything else starts the heights afresh.
void JXCommentListView::rowsInserted(int first, int last)
{
    if (first != m_rows.count() || width() != m_width) {
        m_width = width();
        remeasure(); // not an append, or a width not measured yet
        return;
    }
    // Estimated: those that come into view are measured then.
    m_rows.append(last - first + 1);
    measureInView();
    updateGeometry();
    update(QRect(0, m_rows.top(first), width(), m_rows.total() - m_rows.top(first)));
}

// Forgets the measured heights and starts again from estimates. The reply panels stay, so their
// heights for the current width are put back as the extra part of their rows before anything is
// placed.
void JXCommentListView::remeasure()
{
    m_rows.reset(count());
    for (auto panel = m_panels.cbegin(); panel != m_panels.cend(); ++panel)
        m_rows.setExtra(panel.key(), panel.value()->heightAt(m_width));
    heightsChanged();
    measureInView();
}

void JXCommentListView::heightsChanged()
{
    placePanels();
    updateGeometry();
    update();
}

void JXCommentListView::placePanels()
{
    for (auto panel = m_panels.cbegin(); panel != m_panels.cend(); ++panel) {
        const int row = panel.key();
        panel.value()->setGeometry(0, m_rows.top(row) + m_rows.ownHeight(row), m_width,
                                   m_rows.height(row) - m_rows.ownHeight(row));
    }
}

// Finds the row by its panel, as the signal names no row. A panel no longer in m_panels gives -1
// and is ignored.
void JXCommentListView::panelResized(JXCommentReplyPanel *panel)
{
    const int row = m_panels.key(panel, -1);
    if (row < 0)
        return;
    m_rows.setExtra(row, panel->heightAt(m_width));
    heightsChanged();
}

// Turns estimates into heights for the part in sight, so the cost follows the view and not the
// length of the list. It runs on scrolling, showing, resizing and after layout changes, and does
// nothing without a width or while nothing shows.
void JXCommentListView::measureInView()
{
    const QRect shown = JXRowHeights::shownPart(this);
    if (m_width <= 0 || shown.isEmpty())
        return;
    if (m_rows.measureBetween(shown.top(), shown.bottom()) >= 0)
        heightsChanged();
    // A copy of the panels, so the loop holds even if measuring one of them leads back into a
    // change of m_panels.
    const QList<JXCommentReplyPanel *> panels = m_panels.values();
    for (JXCommentReplyPanel *panel : panels)
        panel->measureInView();
}

// Brings a row in line with its record: isExpanding decides whether a reply panel is made, filled
// again or deleted. Call it after changing a record, as the row's height is then measured anew
// even if it was known.
void JXCommentListView::refreshRow(int row)
{
    if (row < 0 || row >= m_rows.count())
        return;
    const std::shared_ptr<JXCommentObject> &record = m_model->comment(row);
    JXCommentReplyPanel *panel = m_panels.value(row);
    const bool opening = record->isExpanding() && !panel;
    if (opening) {
        panel = new JXCommentReplyPanel(m_seams, this);
        // Entered in the map before setComment, so that a height change reported while it is
        // filled already finds its row.
        m_panels.insert(row, panel);
        connect(panel, &JXCommentReplyPanel::heightChanged, this,
                [this, panel] { panelResized(panel); });
        connect(panel, &JXCommentReplyPanel::replySent, this,
                [this, panel](bool keyed) { replySent(m_panels.key(panel, -1), keyed); });
    }
    if (record->isExpanding()) {
        panel->setComment(record);
        m_rows.setExtra(row, panel->heightAt(m_width));
    } else if (panel) {
        m_panels.remove(row);
        m_rows.setExtra(row, 0);
        delete panel;
    }
    // Forced, because the record's content may have changed since the row was last measured.
    if (m_width > 0)
        m_rows.measure(row, true);
    heightsChanged();
    if (opening) {
        // A child made after its parent was shown stays hidden until it is told to show. That
        // comes after heightsChanged, so the panel fades in at its final place.
        panel->show();
        JXFade::fade(panel, 0.0, 1.0, JXDetailCommendCell::kReplyFadeMs);
    }
    measureInView();
}

// Scrolls to the reply count and the reply field as one rectangle. The field's position is mapped
// into the list's coordinates first, since it lies inside the panel.
void JXCommentListView::showReplies(int row)
{
    if (row < 0 || row >= count())
        return;
    QRect shown = partRect(row, Part::Replies);
    const JXCommentReplyPanel *panel = m_panels.value(row);
    if (panel && panel->replyInput()) {
        const QWidget *box = panel->replyInput();
        shown |= QRect(box->mapTo(this, QPoint(0, 0)), box->size());
    }
    KeyboardFocus::bringIntoView(this, shown);
}

// Moves the focus from the reply field to the count that opened it once a reply is sent. A row of
// -1, from a panel that has since gone, finds no panel and ends here.
void JXCommentListView::replySent(int row, bool keyed)
{
    JXCommentReplyPanel *panel = m_panels.value(row);
    if (!panel)
        return;
    // The box's keys (or none: its button let them go while it waited) come back;
    // keys the user put elsewhere meanwhile stay there.
    QWidget *focus = QApplication::focusWidget();
    const QWidget *origin = KeyboardFocus::origin();
    if (focus && !panel->isAncestorOf(focus) && !KeyboardFocus::cameUnbidden(focus)
        && !(origin && panel->isAncestorOf(origin)))
        return;
    // Set before setFocus: focusInEvent picks a row of its own when none is set.
    m_focusRow = row;
    m_focusPart = Part::Replies;
    setFocus(Qt::OtherFocusReason);
    if (keyed)
        KeyboardFocus::markAsKeyed(this);
    showFocused();
}

void JXCommentListView::refreshOpenRows()
{
    // A copy of the keys, as refreshRow removes a panel from the map when its record is no longer
    // expanded.
    const QList<int> open = m_panels.keys();
    for (int row : open)
        refreshRow(row);
    update();
}

void JXCommentListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScrollArea();
    measureInView();
}

QScrollArea *JXCommentListView::scrollAreaAround(const QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area;
    }
    return nullptr;
}

// Called on each show, because the list may be put into its scroll area after it was made. Once an
// area is found the connection is made and not repeated.
void JXCommentListView::watchScrollArea()
{
    if (m_scrollArea)
        return;
    m_scrollArea = scrollAreaAround(this);
    if (!m_scrollArea)
        return;
    // Rows coming into view are measured before they are painted.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &JXCommentListView::measureInView);
}

void JXCommentListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the text anew, so each height is void; a new height leaves the measured
    // rows as they are.
    if (width() != m_width) {
        m_width = width();
        remeasure();
    } else {
        measureInView(); // rows appended lie in sight once the list is as tall as they are
    }
}

void JXCommentListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = JXRowHeights::paintedPart(this, event->rect());
    painter.fillRect(exposed, JXColor::backgroundColor());
    // Rows in sight are measured before they show; one that was not (a window grown
    // taller) is measured here, and the reply lists under it follow on the next turn.
    if (m_width > 0 && m_rows.measureBetween(exposed.top(), exposed.bottom()) >= 0)
        QMetaObject::invokeMethod(this, &JXCommentListView::heightsChanged, Qt::QueuedConnection);
    const int first = rowAt(exposed.top());
    if (first < 0)
        return;
    // Starts at the first exposed row and stops past the last, so a long list costs no more to
    // paint than the part in sight.
    for (int row = first; row < m_rows.count() && m_rows.top(row) <= exposed.bottom(); ++row) {
        const std::shared_ptr<JXCommentObject> &record = m_model->comment(row);
        m_cell->paintComment(&painter, bodyRect(row), *record, m_cell->isLikeShown(*record));
        // The last pixel line of the row with its replies, so the divider lies under an open
        // panel: a top of 200 and a height of 200 give 399.
        const int bottom = m_rows.top(row) + m_rows.height(row) - 1;
        painter.setPen(JXColor::selectionColor());
        painter.drawLine(10, bottom, width() - 10, bottom);
        if (row == m_focusRow && KeyboardFocus::shows(this))
            KeyboardFocus::paintRing(&painter, partRect(row, m_focusPart));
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

// Accepted here so that the press does not travel on to the parent widgets; the action itself
// waits for the release.
void JXCommentListView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

// The cell decides what was hit: it gets the row's body as its rectangle and answers through
// likeClicked or repliesClicked. A release it does not use goes on to QWidget.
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

// Shows the like at once through the cell's pending mark and sends it afterwards. A success is
// written into the record; a failure just takes the mark away, so the row shows its former state
// again.
void JXCommentListView::pressLikeComment(int row)
{
    if (row < 0 || row >= count())
        return;
    if (!m_seams.user.checkIsLogin()) {
        JXCommentText::showLoginAlert(m_seams.navigator, QStringLiteral("You are not login"),
                                      QStringLiteral("Please login to like this comment"));
        return;
    }
    std::shared_ptr<JXCommentObject> record = m_model->comment(row);
    // canLike has to refuse a record without an id, because the id is dereferenced below.
    if (m_cell->isLikeShown(*record) || !JXDetailCommendCell::canLike(*record))
        return; // a like cannot be withdrawn, nor sent twice
    m_cell->setLikePending(record.get(), true);
    update(bodyRect(row));
    // The count as it was at the press; a like that went through stores one more, so "12" becomes
    // "13".
    const QString before = record->getLikes();
    QPointer<JXCommentListView> self(this);
    JXCommentPosting::postLike(
        m_seams, *record->getCommentID(),
        [self, record, before](const JXCommentPosting::Outcome &outcome) {
            // Written before the check for the view: the callback holds the record itself, so the
            // like is kept even if the list is gone by then.
            if (outcome.sent) {
                record->setIs_like(QStringLiteral("1"));
                record->setLikes(QString::number(JsonValue::textIntegerValue(before) + 1));
            }
            if (!self)
                return;
            self->m_cell->setLikePending(record.get(), false);
            // Looked up again, as the list may have been cleared or filled anew while the like was
            // on its way.
            const int at = self->m_model->rowOf(record.get());
            if (at >= 0)
                self->update(self->bodyRect(at));
        });
}

// Flips the record's expanded state first and acts on the result. Closing refreshes the row
// straight away; opening fetches the replies and posts the notification when the fetch has
// answered. A second press during the fetch therefore takes the closing branch.
void JXCommentListView::clickShowReply(int row)
{
    if (row < 0 || row >= count())
        return;
    if (!m_seams.user.checkIsLogin()) {
        JXCommentText::showLoginAlert(m_seams.navigator, QStringLiteral("You are not login"),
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

// Remembers the focused row, its id and its part before a reset, so that takeFocusPlaceBack can
// find the place in the new rows. Focus inside a reply panel counts as its row's Replies part.
// With the focus elsewhere nothing is noted.
void JXCommentListView::keepFocusPlace()
{
    QWidget *focus = QApplication::focusWidget();
    int row = hasFocus() ? m_focusRow : -1;
    Part part = m_focusPart;
    for (auto panel = m_panels.cbegin(); panel != m_panels.cend(); ++panel) {
        if (focus && panel.value()->isAncestorOf(focus)) {
            row = panel.key();
            part = Part::Replies;
        }
    }
    if (row < 0 || row >= count())
        return;
    m_keptId = m_model->comment(row)->getCommentID();
    m_keptRow = row;
    m_keptPart = part;
    if (!hasFocus()) {
        // Out of the reply list before it goes, onto the count that opened it, with the
        // mark when the keys had brought the focus there.
        const bool keyed = KeyboardFocus::byKeyboard(focus);
        // Set before setFocus, so that focusInEvent keeps this row instead of choosing one in
        // sight.
        m_focusRow = row;
        m_focusPart = Part::Replies;
        setFocus(Qt::OtherFocusReason);
        if (keyed)
            KeyboardFocus::markAsKeyed(this);
    }
}

// Runs after each insert but uses a kept place once, as the exchange clears it. If the focus has
// left the list, or a row was chosen meanwhile, the place is dropped.
void JXCommentListView::takeFocusPlaceBack()
{
    if (m_keptRow < 0)
        return;
    const int kept = std::exchange(m_keptRow, -1);
    if (!hasFocus() || m_focusRow >= 0)
        return;
    int row = m_keptId ? m_model->rowOf(*m_keptId) : -1;
    // With row 7 kept and 5 rows now listed, this gives row 4.
    if (row < 0)
        row = qMin(kept, count() - 1); // gone: the row that took its place
    m_focusRow = row;
    // The new record may not offer a like, in which case the focus falls on Replies, the part each
    // row has as a stop.
    m_focusPart = m_keptPart == Part::Like && JXDetailCommendCell::canLike(*m_model->comment(row))
        ? Part::Like
        : Part::Replies;
    update();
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
    // Only its own keys: a Return the reply field let through after posting is no
    // press of the count that opened it.
    if (hasFocus() && m_focusRow >= 0
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        activate(m_focusRow, m_focusPart);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Chooses a row when none is set, as on first entry or after Tab left the list. Coming forwards it
// starts at the top row in sight on its first part, coming backwards at the bottom row on Replies.
// A row already set is kept, so focus handed back returns to the same part.
void JXCommentListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    KeyboardFocus::noteFocusIn(this, event);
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

// QScrollArea uses this rectangle to bring a focused child into view; with the focused part named,
// it need not go by the whole tall list.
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

// Steps through the painted parts: Like, then Replies, then the next row, with Like left out where
// canLike refuses. From Replies of row 3 the next stop is Like of row 4, and back from there is
// Replies of row 3. At either end it answers false and changes nothing, so the caller can let the
// focus leave.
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

// The stops of an open row's replies (the reply field, its Post, More), in Tab's order.
QList<QWidget *> JXCommentListView::panelStops(int row) const
{
    QList<QWidget *> stops;
    JXCommentReplyPanel *panel = m_panels.value(row);
    if (!panel)
        return stops;
    // Round the whole chain: a screen that orders its parts' stops again (the phone's
    // film page) takes the panel's own out from behind it.
    for (QWidget *widget = panel->nextInFocusChain(); widget && widget != panel;
         widget = widget->nextInFocusChain()) {
        if (panel->isAncestorOf(widget) && KeyboardFocus::isReachable(widget))
            stops.append(widget);
    }
    return stops;
}

// Tab goes through an open row's replies after the row's own parts, and back.
bool JXCommentListView::moveThroughPanels(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    // The focus is in a child of the list: Tab pressed there climbs the parents'
    // focusNextPrevChild and so arrives here.
    if (focus && focus != this && isAncestorOf(focus)) {
        for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
            if (!it.value()->isAncestorOf(focus))
                continue;
            const QList<QWidget *> stops = panelStops(it.key());
            const qsizetype at = stops.indexOf(focus);
            const qsizetype to = at + (next ? 1 : -1);
            // Past either end of the stops, or on a widget that is not one of them, the focus
            // leaves the panel below.
            if (at >= 0 && to >= 0 && to < stops.size()) {
                stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            // Out of the replies: to the next row, or back to this row's own parts.
            const int row = next ? it.key() + 1 : it.key();
            if (row >= count())
                return false;
            m_focusRow = row;
            m_focusPart = !next || !JXDetailCommendCell::canLike(*m_model->comment(row))
                ? Part::Replies
                : Part::Like;
            setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        return false;
    }
    if (!hasFocus() || m_focusRow < 0)
        return false;
    const bool firstPart
        = m_focusPart == Part::Like || !JXDetailCommendCell::canLike(*m_model->comment(m_focusRow));
    // The row whose panel comes next, or -1 for none: forwards from Replies it is the same row,
    // backwards from a row's first part the row above. Shift+Tab on Like of row 4 enters the
    // replies of row 3 at their last stop.
    const int into = next ? (m_focusPart == Part::Replies ? m_focusRow : -1)
                          : (firstPart ? m_focusRow - 1 : -1);
    const QList<QWidget *> stops = into >= 0 ? panelStops(into) : QList<QWidget *>();
    if (stops.isEmpty())
        return false;
    QWidget *stop = next ? stops.first() : stops.last();
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Panels are asked first, because moveFocus goes from Replies straight to the next row and would
// pass over an open panel. What neither step takes leaves the list in Qt's usual order.
bool JXCommentListView::focusNextPrevChild(bool next)
{
    if (moveThroughPanels(next))
        return true;
    if (hasFocus() && moveFocus(next))
        return true;
    if (hasFocus())
        m_focusRow = -1; // leaving: coming back starts from the rows in sight
    return QWidget::focusNextPrevChild(next);
}

// Repaints for the focus ring and scrolls the focused part into sight. Without a chosen row or a
// scroll area around the list, the repaint is all that happens.
void JXCommentListView::showFocused()
{
    update();
    QScrollArea *area = scrollAreaAround(this);
    if (m_focusRow < 0 || !area || !area->widget())
        return;
    // The whole of the part, clear of the bars over the list.
    KeyboardFocus::bringIntoView(this, partRect(m_focusRow, m_focusPart));
}
