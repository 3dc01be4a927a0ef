#pragma once

#include <QWidget>

// A layer over the whole of a window (login, forms, loading boxes): it takes the
// window's size and keeps it when the window turns or resizes. Deleted on close.
class JXWindowOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit JXWindowOverlay(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
