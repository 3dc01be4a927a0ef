/*
 * Records each address in arrival order, repeats included, without opening it.
 */
#include "UrlSink.h"

void UrlSink::open(const QUrl &url)
{
    opened.append(url);
}
