#pragma once

#include "support/widgets/JourneyDriver.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <initializer_list>

// Steps several journeys share, each as a user takes it in the Vietnamese interface
// the program starts in. Use them with QVERIFY: false means a step did not happen
// (the driver has said what it saw instead).
namespace JourneySteps {

// The demo service's user.
inline const QString kUser = QStringLiteral("demo");
inline const QString kPassword = QStringLiteral("demo123");
inline const QString kUserName = QStringLiteral("Demo User");

// The row of the first episode a film's page shows (season 2's for the demo series),
// or null.
inline QWidget *firstEpisodeRow(JourneyDriver &app, QWidget *detail)
{
    const Sighting episode = app.waitFor(Target::text(QStringLiteral("Tập 1")), detail);
    return episode ? episode.widget->parentWidget() : nullptr;
}

// Opens a tab by its title in the bar and waits for its first screen.
inline bool openTab(JourneyDriver &app, const QString &title, const char *screenClass)
{
    return app.click(Target::text(title)) && app.waitForScreen(screenClass);
}

// More › Đăng nhập, the user name and password, Đăng nhập: back on More with the
// user's name in its header.
inline bool signIn(JourneyDriver &app)
{
    if (!openTab(app, QStringLiteral("Thêm"), "JXMoreViewController"))
        return false;
    if (!app.click(Target::text(QStringLiteral("Đăng nhập"))))
        return false;
    QWidget *login = app.waitForScreen("LoginView");
    if (!login || !app.click(Target::text(QStringLiteral("Tên đăng nhập/Email")), login))
        return false;
    app.type(kUser);
    if (!app.click(Target::text(QStringLiteral("Mật khẩu")), login))
        return false;
    app.type(kPassword);
    if (!app.click(Target::text(QStringLiteral("Đăng nhập")), login))
        return false;
    return app.waitForScreen("JXMoreViewController") && app.waitFor(Target::text(kUserName));
}

// Home › a film of its rows, scrolled to as needed (the name starts its poster's
// caption): the film's page, or null.
inline QWidget *openFilmFromHome(JourneyDriver &app, const QString &name)
{
    if (!openTab(app, QStringLiteral("Nổi bật"), "JXFeatureViewController"))
        return nullptr;
    QWidget *home = app.currentScreen();
    const Sighting rows = app.waitFor(Target::className("JXFeatureTableView"), home);
    if (!app.scrollTo(Target::textContaining(name), rows)
        || !app.click(Target::textContaining(name), rows.widget))
        return nullptr;
    QWidget *page = app.waitForScreen("JXFilmDetailViewController");
    return page && app.waitFor(Target::textContaining(name), page) ? page : nullptr;
}

// Whether every text shows; a warning lists the missing ones and what shows.
inline bool sees(const JourneyDriver &app, std::initializer_list<const char *> texts)
{
    QStringList missing;
    for (const char *text : texts) {
        if (!app.find(Target::text(QString::fromUtf8(text))))
            missing << QString::fromUtf8(text);
    }
    if (!missing.isEmpty())
        qWarning("not shown: %s; shown: %s", qPrintable(missing.join(QStringLiteral(", "))),
                 qPrintable(app.visibleTexts().join(QStringLiteral(" | "))));
    return missing.isEmpty();
}

// Whether none of the texts shows; a warning lists those that do.
inline bool seesNone(const JourneyDriver &app, std::initializer_list<const char *> texts)
{
    QStringList shown;
    for (const char *text : texts) {
        if (app.find(Target::text(QString::fromUtf8(text))))
            shown << QString::fromUtf8(text);
    }
    if (!shown.isEmpty())
        qWarning("still shown: %s", qPrintable(shown.join(QStringLiteral(", "))));
    return shown.isEmpty();
}

} // namespace JourneySteps
