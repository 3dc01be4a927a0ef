#pragma once

#include <QPointer>
#include <QWidget>

// A layer over the whole of a window (login, forms, loading boxes): it takes the
// window's size and keeps it when the window turns or resizes. Deleted on close.
// Tab goes round its own fields and buttons, never to the screens under it, and
// when it goes the focus goes back to where it was before it came.
class JXWindowOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit JXWindowOverlay(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_focusBefore;
};
