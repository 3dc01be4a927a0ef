#include "core/base/AlertPresenter.h"

#include "core/base/Logging.h"

#include <QMutex>

namespace {
QMutex g_mutex;

AlertPresenter::Handler &handlerSlot()
{
    static AlertPresenter::Handler handler;
    return handler;
}
} // namespace

void AlertPresenter::show(const QString &title, const QString &message, const QStringList &buttons,
                          Dismissed dismissed)
{
    Handler handler;
    {
        QMutexLocker lock(&g_mutex);
        handler = handlerSlot();
    }
    if (handler) {
        handler(title, message, buttons, std::move(dismissed));
        return;
    }
    // Nothing can answer a logged alert, so its dismissal is not run.
    qCInfo(lcServices).noquote() << "alert:" << title << "-" << message << buttons;
}

void AlertPresenter::setHandler(Handler handler)
{
    QMutexLocker lock(&g_mutex);
    handlerSlot() = std::move(handler);
}
