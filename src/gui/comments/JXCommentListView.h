#pragma once

#include "gui/comments/JXDetailCommendCell.h"
#include "gui/comments/JXRowHeights.h"

#include "gui/seams/AppSeams.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class JXCommentListModel;
class JXCommentReplyPanel;
class QScrollArea;

// The comment rows of a film as one widget over a JXCommentListModel: a row is
// painted by JXDetailCommendCell, estimated from its text's length until it comes
// into view, measured then and kept per width, so a page of thousands of comments
// costs a screenful of text layouts. The widget is as tall as its rows; the
// screen's scroll area moves it, and only the rows in sight are painted. An open
// comment shows its reply list, a widget of its own, under its row.
class JXCommentListView : public QWidget
{
    Q_OBJECT
public:
    using Part = JXDetailCommendCell::Part;

    explicit JXCommentListView(const AppSeams &seams, QWidget *parent = nullptr);

    JXCommentListModel *model() const { return m_model; }
    int count() const;
    // The whole row (with its reply list), the comment itself, and one part of it;
    // the row is measured first when it was only estimated.
    QRect rowRect(int row) const;
    QRect bodyRect(int row) const;
    QRect partRect(int row, Part part) const;
    // The keyboard's control, for whoever follows the focus inside this one widget.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QString partText(int row, Part part) const;
    bool isLikeShown(int row) const;
    // -1 past the rows.
    int rowAt(int y) const;
    // The open row's reply list; null while the row is closed.
    JXCommentReplyPanel *replyPanel(int row) const { return m_panels.value(row); }
    // The control with the keyboard focus (row -1: none).
    int focusRow() const { return m_focusRow; }
    Part focusPart() const { return m_focusPart; }

    // The like: once per comment, at once on screen; a failure puts it back.
    void pressLikeComment(int row);
    // Opens or closes the row's replies (fetched on every opening).
    void clickShowReply(int row);
    // The row's reply list follows its comment: opened, filled again or closed.
    void refreshRow(int row);
    // Scrolls the row's reply count, and its reply box when open, into view clear
    // of the bars; the count comes first where both do not fit.
    void showReplies(int row);
    // A reply was sent from the row's box: the editing ends there and the keys go
    // back to the row's reply count, which opened the box (marked when keyed), unless
    // the user has taken them elsewhere meanwhile.
    void replySent(int row, bool keyed);
    // Every open row's reply list again, and every row painted again.
    void refreshOpenRows();
    // Measures the rows in sight (and the replies in sight of open rows).
    void measureInView();
    // The text layouts paid for so far measuring comment rows.
    qint64 measurements() const { return m_rows.measurements(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The scroll area that moves a widget; null when there is none.
    static QScrollArea *scrollAreaAround(const QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    AppSeams m_seams;
    QList<QWidget *> panelStops(int row) const;
    bool moveThroughPanels(bool next);
    void rowsInserted(int first, int last);
    void remeasure();
    // Heights changed: the reply lists follow their rows, the list its height.
    void heightsChanged();
    void placePanels();
    void panelResized(JXCommentReplyPanel *panel);
    // Measures the row when it was only estimated.
    void settleRow(int row) const;
    void watchScrollArea();
    // A reload (the rows go and come again) keeps the keyboard's comment and part.
    void keepFocusPlace();
    void takeFocusPlaceBack();
    void activate(int row, Part part);
    bool moveFocus(bool next);
    void showFocused();
    QModelIndex indexOf(int row) const;

    JXCommentListModel *m_model = nullptr;
    JXDetailCommendCell *m_cell = nullptr;
    int m_width = 0;
    mutable JXRowHeights m_rows; // a row's extra height is its open reply list
    QHash<int, JXCommentReplyPanel *> m_panels;
    QPointer<QScrollArea> m_scrollArea;
    int m_focusRow = -1;
    Part m_focusPart = Part::None;
    // Where the keys were when the rows went: the comment, its row then and the part.
    std::optional<QString> m_keptId;
    int m_keptRow = -1;
    Part m_keptPart = Part::None;
};
