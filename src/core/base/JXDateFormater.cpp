/*
 * Turns seconds since 1970 into date text, in UTC for dateFormat and in local time for
 * timeStampToTimezone. Both first pass the value through instant(), which refuses NaN, infinities
 * and years outside 1 to 9999, so QDateTime gets a whole second in range.
 */
#include "core/base/JXDateFormater.h"

#include "core/base/LocalizationSystem.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace {

// Whole seconds, as the platform's date text writes them; nothing outside the years
// a four-digit date can show.
bool instant(double seconds, qint64 *whole)
{
    // 0001-01-01 to 9999-12-31 in UTC.
    if (!std::isfinite(seconds) || seconds < -62135596800.0 || seconds >= 253402300800.0)
        return false;
    *whole = static_cast<qint64>(std::floor(seconds));
    return true;
}

} // namespace

QString JXDateFormater::dateFormat(int kind, double secondsSince1970)
{
    qint64 whole = 0;
    if (!instant(secondsSince1970, &whole))
        return JXLocalizedString(QStringLiteral("Can not load your information"));
    // The second was rounded down, not towards zero: -0.5 becomes -1 and reads 1969-12-31 with
    // kind 1.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(whole, QTimeZone::utc());
    switch (kind) {
    case 1:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case 0:
        return date.toString(QStringLiteral("dd-MM-yyyy"));
    default:
        return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

QString JXDateFormater::timeStampToTimezone(double secondsSince1970)
{
    qint64 whole = 0;
    // Fails with empty text, where dateFormat gives a message.
    if (!instant(secondsSince1970, &whole))
        return {};
    return QDateTime::fromSecsSinceEpoch(whole, Qt::LocalTime)
        .toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"));
}
