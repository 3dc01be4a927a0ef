/*
 * An id passes on its length first, then on plain ASCII characters alone, so accented letters
 * fail.
 */
#include "core/base/SafeId.h"

#include <algorithm>

bool SafeId::isValid(QStringView id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_' || c == u'-';
    });
}
