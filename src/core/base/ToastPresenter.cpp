#include "core/base/ToastPresenter.h"

#include "core/base/Logging.h"

#include <QMutex>

namespace {
QMutex g_mutex;

ToastPresenter::Handler &handlerSlot()
{
    static ToastPresenter::Handler handler;
    return handler;
}
} // namespace

void ToastPresenter::show(const QString &text)
{
    ToastPresenter::Handler handler;
    {
        QMutexLocker lock(&g_mutex);
        handler = handlerSlot();
    }
    if (handler) {
        handler(text);
        return;
    }
    qCInfo(lcServices).noquote() << "toast:" << text;
}

void ToastPresenter::setHandler(Handler handler)
{
    QMutexLocker lock(&g_mutex);
    handlerSlot() = std::move(handler);
}
