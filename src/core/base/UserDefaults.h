#pragma once

#include <QString>
#include <QVariant>

// The defaults store: small settings and markers kept in an INI file under the
// data root. Safe to use from any thread.
class UserDefaults
{
public:
    static QVariant value(const QString &key, const QVariant &fallback = {});
    static QString string(const QString &key); // empty when absent
    static bool boolValue(const QString &key, bool fallback = false);
    static bool contains(const QString &key);
    static void setValue(const QString &key, const QVariant &value);
    static void remove(const QString &key);
    static void synchronize();
    // Drops the open file so the next call reads the (possibly new) data root (tests).
    static void reload();
};
