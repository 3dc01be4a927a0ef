#pragma once

#include <QMutex>
#include <QString>

#include <memory>

class QTranslator;

// The in-app language ("vi" or "en"), chosen independently of the system's, and
// the lookup of user-facing texts by their English wording.
class LocalizationSystem
{
public:
    static LocalizationSystem &sharedLocalSystem();

    // The chosen table's text for the key; else `value` when not empty; else the key.
    QString localizedStringForKey(const QString &key, const QString &value = {}) const;
    // Switches to the code's table and keeps the code in the defaults store under
    // "AppleLanguages". A code without a table shows the keys and keeps the stored code.
    void setLanguage(const QString &code);
    // The first element of "AppleLanguages"; empty when unset.
    QString getLanguage() const;
    // Back to no table: lookups answer the keys.
    void resetLocalization();

    ~LocalizationSystem();

private:
    LocalizationSystem();
    mutable QMutex m_mutex;
    std::unique_ptr<QTranslator> m_table;
};

// The lookup every screen uses.
inline QString JXLocalizedString(const QString &key)
{
    return LocalizationSystem::sharedLocalSystem().localizedStringForKey(key);
}

// Marks a key that reaches JXLocalizedString through a variable (a table of titles),
// so the string tables' check finds it. Expands to the literal itself.
#define JX_LOCALIZABLE(key) key
