#pragma once

#include <QWidget>

// The window's first screen until the tab frame is in place.
class PlaceholderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderWindow(QWidget *parent = nullptr);
};
