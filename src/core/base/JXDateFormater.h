#pragma once

#include <QString>

// Dates as the screens show them.
class JXDateFormater
{
public:
    // The UTC calendar date of the instant: kind 1 "yyyy-MM-dd", kind 0
    // "dd-MM-yyyy", any other kind "yyyy-MM-dd HH:mm:ss". An instant that is not a
    // date gives the localised "Can not load your information".
    static QString dateFormat(int kind, double secondsSince1970);
    // "HH:mm:ss dd/MM/yyyy" in the device's time zone (comment times).
    static QString timeStampToTimezone(double secondsSince1970);
};
