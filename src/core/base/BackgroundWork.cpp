#include "core/base/BackgroundWork.h"

#include <QThreadPool>

namespace {
Q_GLOBAL_STATIC(QThreadPool, g_pool)
}

QThreadPool &BackgroundWork::pool()
{
    return *g_pool;
}
