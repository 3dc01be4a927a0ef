#include "core/base/BackgroundWork.h"

#include <QCoreApplication>

namespace {
Q_GLOBAL_STATIC(QThreadPool, g_pool)
}

QThreadPool &BackgroundWork::pool()
{
    static const bool endsWithTheApplication = [] {
        // Its threads end as the application does, as Qt's own pool's do: one that
        // outlived it could no longer let go of what it cached of the fonts.
        qAddPostRoutine([] { g_pool->waitForDone(); });
        return true;
    }();
    Q_UNUSED(endsWithTheApplication);
    return *g_pool;
}
