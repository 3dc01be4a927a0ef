#pragma once

#include <QWidget>

// The main window: a device-sized frame around the root screen. On the tablet
// profile Ctrl+R turns it between portrait and landscape.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);

    void setRootWidget(QWidget *root);
    QWidget *rootWidget() const { return m_root; }
    // Sets the window to the device profile's current size.
    void applyDeviceSize();

Q_SIGNALS:
    void rotateRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_root = nullptr;
};
