#include "gui/ui/seams/UiEvents.h"

#include <atomic>

namespace {

std::atomic<UiEvents *> g_sink { nullptr };

UiEvents &dropAll()
{
    static UiEvents none;
    return none;
}

} // namespace

UiEvents &UiEvents::current()
{
    UiEvents *installed = g_sink.load();
    return installed ? *installed : dropAll();
}

UiEvents *UiEvents::install(UiEvents *sink)
{
    return g_sink.exchange(sink);
}

void UiEvents::screenShown(const QString &)
{
}

void UiEvents::controlUsed(const QString &, const QString &, const QString &, const QString &)
{
}
