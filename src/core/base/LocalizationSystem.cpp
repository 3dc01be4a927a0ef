/*
 * Looks texts up in one translation table, shared by the whole program and guarded by m_mutex.
 * setLanguage loads a table, swaps it in and then stores the code; with no table, lookups return
 * the caller's default or the key.
 */
#include "core/base/LocalizationSystem.h"

#include "core/base/Logging.h"
#include "core/base/UserDefaults.h"

#include <QFile>
#include <QTranslator>

namespace {
const char kContext[] = "Localizable";
const QString kLanguagesKey = QStringLiteral("AppleLanguages");

QString tablePath(const QString &code)
{
    return QStringLiteral(":/i18n/%1.qm").arg(code);
}
} // namespace

LocalizationSystem::LocalizationSystem() = default;
LocalizationSystem::~LocalizationSystem() = default;

LocalizationSystem &LocalizationSystem::sharedLocalSystem()
{
    static LocalizationSystem instance;
    return instance;
}

QString LocalizationSystem::localizedStringForKey(const QString &key, const QString &value) const
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_table) {
            const QString text = m_table->translate(kContext, key.toUtf8().constData());
            // translate() answers an unknown key with empty text, which falls through to the
            // default below.
            if (!text.isEmpty())
                return text;
        }
    }
    return value.isEmpty() ? key : value;
}

void LocalizationSystem::setLanguage(const QString &code)
{
    qCInfo(lcServices).noquote() << "preferredLang:" << code;
    const QString path = tablePath(code);
    // Loaded into a separate object first, so lookups keep using the old table meanwhile and the
    // lock is held just for the swap.
    auto table = std::make_unique<QTranslator>();
    if (code.isEmpty() || !QFile::exists(path) || !table->load(path)) {
        // Takes m_mutex itself, which is not recursive, so it must be called without the lock.
        resetLocalization();
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_table = std::move(table);
    }
    UserDefaults::setValue(kLanguagesKey, QStringList { code });
    UserDefaults::synchronize();
}

QString LocalizationSystem::getLanguage() const
{
    const QVariant stored = UserDefaults::value(kLanguagesKey);
    const QStringList codes = stored.toStringList();
    return codes.isEmpty() ? stored.toString() : codes.first();
}

void LocalizationSystem::resetLocalization()
{
    QMutexLocker lock(&m_mutex);
    m_table.reset();
}
