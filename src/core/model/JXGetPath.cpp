/*
 * Static helpers that build paths below the documents folder, format durations, sizes and times as
 * text, and choose the API language and the picture width for the device. They keep no state of
 * their own, and input they can't use gives a fallback text instead of an error.
 */
#include "core/model/JXGetPath.h"

#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "core/model/FilmObject.h"

#include <QDir>

#include <cmath>
#include <limits>

// Works on the text of the path alone: the file need not exist, and links are not resolved.
QString JXGetPath::databasePathWithPathComponent(const QString &component)
{
    const QString folder = QDir::cleanPath(DataRoot::documentsPath());
    if (component.isEmpty() || QDir::isAbsolutePath(component) || component.contains(QChar(0))
        || component.contains(QLatin1Char('\\')))
        return {};
    QString path = QDir::cleanPath(folder + QLatin1Char('/') + component);
    // The slash is part of the test, otherwise a sibling folder whose name merely begins with this
    // folder's name would pass. It also refuses ".", which cleans to the folder itself.
    if (!path.startsWith(folder + QLatin1Char('/')))
        return {};
    return path;
}

// Splits off the hours, then the minutes, dropping fractions: 3725.9 leaves 125.9 after 1 hour,
// then 2 minutes and 5 seconds, so "1:02:05".
QString JXGetPath::durationToString(float seconds)
{
    // Single precision, as the player's clock hands it over.
    float x = seconds;
    if (!std::isfinite(x) || x < 0.0f)
        x = 0.0f;
    const float hoursF = std::trunc(x / 3600.0f);
    // Converting a float beyond the range of int is undefined behaviour, so hours from 2^31 up are
    // capped first.
    const int hours
        = hoursF >= 2147483648.0f ? std::numeric_limits<int>::max() : static_cast<int>(hoursF);
    x = x - hoursF * 3600.0f;
    if (!(x >= 0.0f && x < 3600.0f)) // precision lost on very long values
        x = 0.0f;
    const int minutes = static_cast<int>(x / 60.0f);
    const int secs = static_cast<int>(x - static_cast<float>(minutes) * 60.0f);
    return QString::asprintf("%d:%02d:%02d", hours, minutes, secs);
}

QString JXGetPath::getNumberFormattedWithSize(qint64 bytes)
{
    // For a whole number this is true at 0 and below, so both show as "--".
    if (static_cast<double>(bytes) < 2.2204460492503131e-16)
        return QStringLiteral("--");
    if (bytes < 1024)
        return QString::asprintf("%lld Bytes", static_cast<long long>(bytes));
    // Units are powers of 1024 and are chosen before rounding: 1536 gives "1.5 KB", and 1048575,
    // one byte short of a megabyte, gives "1024.0 KB".
    const float n = static_cast<float>(bytes);
    if (bytes < 1048576)
        return QString::asprintf("%.1f KB", static_cast<double>(n * 0x1p-10f));
    if (bytes < 1073741824)
        return QString::asprintf("%.1f MB", static_cast<double>(n * 0x1p-20f));
    return QString::asprintf("%.1f G", static_cast<double>(n * 0x1p-30f));
}

namespace {

// One or two digits up to the next ':' (or the end); false otherwise.
bool readField(const QString &text, int *pos, int maximum, int *value)
{
    int digits = 0;
    int result = 0;
    // QChar::isDigit accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value, hence the limit to ASCII.
    while (*pos < text.size() && text.at(*pos).isDigit() && text.at(*pos).unicode() < 128) {
        if (++digits > 2)
            return false;
        result = result * 10 + (text.at(*pos).unicode() - '0');
        ++*pos;
    }
    if (digits == 0 || result > maximum)
        return false;
    *value = result;
    return true;
}

} // namespace

// Single digits are accepted: "1:2:3" gives "3723.000000". A text that fails to parse gives the
// same result as midnight, so callers can't tell the two apart.
QString JXGetPath::timeToStringValue(const QString &time)
{
    int pos = 0;
    int h = 0, m = 0, s = 0;
    // The order matters: each size check guards the at() after it, and pos++ steps over the colon
    // for the next field. The final test refuses trailing text such as "12:30:45x".
    const bool ok = readField(time, &pos, 23, &h) && pos < time.size()
        && time.at(pos++) == QLatin1Char(':') && readField(time, &pos, 59, &m) && pos < time.size()
        && time.at(pos++) == QLatin1Char(':') && readField(time, &pos, 59, &s)
        && pos == time.size();
    const double seconds = ok ? h * 3600.0 + m * 60.0 + s : 0.0;
    return QString::asprintf("%f", seconds);
}

// Seconds are dropped and minutes don't roll over into hours: 59 gives "00" and 3725 gives "62".
QString JXGetPath::valueToTime(int seconds)
{
    return QString::asprintf("%02d", seconds / 60);
}

// No language set counts as Vietnamese; any value other than the two Vietnamese forms gives "en".
QString JXGetPath::getLangFromDefault()
{
    const QString language = LocalizationSystem::sharedLocalSystem().getLanguage();
    if (language.isEmpty() || language == QLatin1String("Vietnamese")
        || language == QLatin1String("vi"))
        return QStringLiteral("vi");
    return QStringLiteral("en");
}

QString JXGetPath::getLinkImageFromArray(const QJsonValue &images)
{
    // Each list leaves out one width: a tablet never takes 480 and a phone never takes 960, even
    // when it is the only one present.
    if (DeviceHelper::isDeviceIPad())
        return FilmObject::imageByWidth(images,
                                        { QLatin1String("960"), QLatin1String("640"),
                                          QLatin1String("320"), QLatin1String("original") });
    return FilmObject::imageByWidth(images,
                                    { QLatin1String("640"), QLatin1String("480"),
                                      QLatin1String("320"), QLatin1String("original") });
}
