#pragma once

#include <QString>

// Crash reporting of our own: on a fatal signal a short report (signal, build,
// user id) is written under the data root, then the process dies as it would have.
// Nothing is sent anywhere.
class CrashReporter
{
public:
    static CrashReporter &sharedInstance();

    // Installs the handlers once; later calls only refresh the report's text.
    void start();
    bool isStarted() const { return m_started; }
    // The user the reports name. The name is taken as the reporting client takes it,
    // but a report carries only the id.
    void setUser(const QString &name, const QString &identifier);

    // The folder reports go to.
    static QString reportsPath();

private:
    CrashReporter() = default;
    void prepare();

    bool m_started = false;
    QString m_userId;
    QString m_file;
};
