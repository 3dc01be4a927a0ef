#pragma once

#include <QString>
#include <QVariant>

// Deployment settings: read from the INI file named by VOD_CONFIG, else the
// bundled demo settings. Keys and pass phrases live only there, never in code.
class AppConfig
{
public:
    // Group "service".
    static QString serviceOrigin(); // scheme://host[:port], no path
    static QString passPhrase(); // signature pass phrase shared with the service
    static QString clientId(); // 24 lowercase hex characters
    // Group "hosted" (push installation and remote settings backend).
    static QString hostedOrigin();
    static QString hostedApplicationId();
    static QString hostedRestKey();

    // Any other setting, as "group/key".
    static QVariant value(const QString &key, const QVariant &fallback = {});

    // The file the settings were read from.
    static QString path();
    // Forgets the loaded file so the next read takes VOD_CONFIG again (tests).
    static void reload();
};
