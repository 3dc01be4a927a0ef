#pragma once

#include "gui/comments/JXReplyCells.h"
#include "gui/comments/JXRowHeights.h"

#include <QWidget>

class JXReplyListModel;

// The shown replies of an open comment as one widget over a JXReplyListModel, painted
// by SubCommentCell. It is as tall as its rows; a row is estimated until it comes into
// view and measured then, once per width, so "See more" costs a page of rows however
// many are shown already.
class JXReplyListView : public QWidget
{
    Q_OBJECT
public:
    using Part = SubCommentCell::Part;

    explicit JXReplyListView(ImageLoader &images, QWidget *parent = nullptr);

    JXReplyListModel *model() const { return m_model; }
    int count() const { return m_rows.count(); }
    // The height of the rows at that width (estimated again at a new width).
    int heightAt(int width);
    // A row (measured now), a part of it, and what the part shows.
    QRect rowRect(int row) const;
    QRect partRect(int row, Part part) const;
    QString partText(int row, Part part) const;
    // Measures the rows in sight.
    void measureInView();
    // The text layouts paid for so far.
    qint64 measurements() const { return m_rows.measurements(); }

Q_SIGNALS:
    // The rows' height changed (rows added, measured or estimated anew).
    void heightChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setWidth(int width);

    JXReplyListModel *m_model = nullptr;
    SubCommentCell *m_cell = nullptr;
    int m_width = 0;
    mutable JXRowHeights m_rows;
};
