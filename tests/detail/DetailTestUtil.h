#pragma once

#include "core/account/JXUserObject.h"
#include "gui/detail/JXFilmDetailViewController.h"
#include "support/widgets/InstalledSeams.h"

#include <QJsonObject>

// A film's page filling the window, loading as it shows.
inline JXFilmDetailViewController *openFilm(QWidget *window, const QString &filmId,
                                            bool first = false)
{
    auto *detail = new JXFilmDetailViewController(filmId, installedSeams(), window);
    detail->setIsFirstViewController(first);
    detail->setGeometry(window->rect());
    detail->show();
    return detail;
}

// The demo service's user, signed in without the sign-in screens.
inline void logIn()
{
    JXUserObject::sharedInstance().setUserIsLoginWithDict(QJsonObject {
        { "access_token", "tok-demo-101" }, { "userId", "101" }, { "username", "demo" } });
}
