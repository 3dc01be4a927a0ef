/*
 * Holds the installed fetch in one atomic pointer; install swaps it and returns the previous one.
 */
#include "gui/ui/pictures/ImageFetch.h"

#include <atomic>

namespace {
std::atomic<ImageFetch *> g_fetch { nullptr };
} // namespace

ImageFetch *ImageFetch::current()
{
    return g_fetch.load();
}

ImageFetch *ImageFetch::install(ImageFetch *fetch)
{
    return g_fetch.exchange(fetch);
}
