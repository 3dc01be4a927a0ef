/*
 * Sets up a fixed-size window and keeps one root widget stretched over all of it: setRootWidget
 * fits it once and resizeEvent again after each size change.
 */
#include "gui/ui/screens/AppWindow.h"

#include "core/base/FormFactor.h"
#include "gui/ui/style/JXColor.h"

#include <QShortcut>

AppWindow::AppWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("VOD"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(p);
    auto *rotate = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), this);
    connect(rotate, &QShortcut::activated, this, &AppWindow::rotateRequested);
    applyDeviceSize();
}

void AppWindow::setRootWidget(QWidget *root)
{
    m_root = root;
    if (m_root) {
        m_root->setParent(this);
        m_root->setGeometry(rect());
        // setParent hides the widget, so it has to be shown again.
        m_root->show();
    }
}

void AppWindow::applyDeviceSize()
{
    // A changed size comes back through resizeEvent, which refits the root.
    setFixedSize(FormFactor::windowSize());
}

void AppWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
}
