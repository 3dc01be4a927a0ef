/*
 * Supplies a shared sink with empty handlers, so callers can report without checking for an
 * installed one.
 */
#include "gui/ui/seams/UiEvents.h"

namespace {

UiEvents &dropAll()
{
    static UiEvents none;
    return none;
}

} // namespace

UiEvents &UiEvents::current()
{
    return installedOr(dropAll());
}

void UiEvents::screenShown(const QString &)
{
}

void UiEvents::controlUsed(const QString &, const QString &, const QString &, const QString &)
{
}
