/*
 * Maps an error kind to a fixed lowercase word, which PlaybackQuirks logs when playback fails.
 */
#include "core/player/MoviePlayer.h"

QString MoviePlayerError::kindName(Kind kind)
{
    switch (kind) {
    case NoError:
        return QStringLiteral("none");
    case ResourceError:
        return QStringLiteral("resource");
    case FormatError:
        return QStringLiteral("format");
    case NetworkError:
        return QStringLiteral("network");
    case AccessDenied:
        return QStringLiteral("access");
    case LinkFailure:
        return QStringLiteral("link");
    }
    // Reached by a value matching no case; with no default label, compilers can warn about a kind
    // left out.
    return QStringLiteral("unknown");
}
