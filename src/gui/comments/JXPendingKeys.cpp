#include "gui/comments/JXPendingKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

JXPendingKeys::JXPendingKeys(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    // Before any filter of the window's widgets: the keys reach none of them.
    qApp->installEventFilter(this);
}

JXPendingKeys::~JXPendingKeys()
{
    if (m_holding)
        qApp->removeEventFilter(this);
}

bool JXPendingKeys::isOfWindow(QObject *receiver) const
{
    if (!m_window)
        return false;
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window() == m_window;
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return window == m_window->windowHandle();
    return false;
}

void JXPendingKeys::hold(const QKeyEvent &event)
{
    if (m_holding)
        m_keys.emplace_back(static_cast<QKeyEvent *>(event.clone()));
}

bool JXPendingKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && isOfWindow(watched)) {
        // The presses type; a release alone does nothing in a text box.
        if (type == QEvent::KeyPress)
            hold(*static_cast<QKeyEvent *>(event));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void JXPendingKeys::deliverTo(QWidget *box)
{
    if (!m_holding)
        return;
    m_holding = false;
    qApp->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(m_keys);
    QPointer<QWidget> target(box);
    for (const std::unique_ptr<QKeyEvent> &key : keys) {
        // A held Tab or Escape may move the focus on, or close the box.
        QWidget *to = QApplication::focusWidget();
        if (!to || (target && to->window() != target->window()))
            to = target;
        if (!to)
            return;
        key->setAccepted(false);
        QCoreApplication::sendEvent(to, key.get());
    }
}
