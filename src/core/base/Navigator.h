#pragma once

#include "core/base/Installed.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class DetailFilmObject;
class LinkDownloadObject;
class QObject;

// What a screen or a service asks the rest of the program to do: open a film, a
// category, the player, the login overlay or another area's screen; show an alert,
// a toast or the update screen; share; hand a page to the browser; quit. The
// application installs the navigator that does it (gui/app/AppNavigator), tests one
// that records. Alerts, toasts, update offers and quit have a default that logs them;
// any other request with no navigator installed is a fault of the set-up: it stops a
// debug build and is logged and not done in a release build.
// `from` is the asking screen (a widget) or null; requests come on the GUI thread,
// except alerts and toasts, which may come from any thread.
class Navigator : public Installed<Navigator>
{
public:
    using Dismissed = std::function<void(int buttonIndex)>;

    Navigator() = default;
    virtual ~Navigator() = default;
    Navigator(const Navigator &) = delete;
    Navigator &operator=(const Navigator &) = delete;

    // The installed navigator, or the defaults.
    static Navigator &current();

    // An alert with its buttons; `dismissed` runs with the index of the button
    // that closed it. A logged alert is never dismissed.
    virtual void showAlert(const QString &title, const QString &message, const QStringList &buttons,
                           Dismissed dismissed);
    // A short notice that goes by itself.
    virtual void showToast(const QString &text);

    // Screens of the program.
    virtual void openFilm(const QString &filmId);
    virtual void openCategory(const QString &categoryId);
    virtual void openLogin(QObject *from);
    virtual void openRegisteredFilms(QObject *from);
    virtual void openFilmRequest(QObject *from);
    // The update screen for a client description; force leaves no way past it.
    virtual void showUpdate(const QJsonObject &client, bool force);

    // The player: the film's current episode, a resolved stream, a trailer.
    virtual void openEpisode(const std::shared_ptr<DetailFilmObject> &film, QObject *from);
    virtual void openLink(const std::shared_ptr<LinkDownloadObject> &link,
                          const std::shared_ptr<DetailFilmObject> &film, QObject *from);
    virtual void openTrailer(const QUrl &trailer, const QString &title, QObject *from);

    // Outside the program; nothing else in it opens the browser, the mail client or
    // the share target. share offers a film's public address; its description is
    // plain text and may be empty. openBrowser hands a web page (http or https) to
    // the system browser, openMail a "mailto:" address to the mail client; each says
    // whether one took it and refuses any other scheme.
    virtual void share(const QUrl &url, const QString &title, const QUrl &image,
                       const QString &description, QObject *from);
    virtual bool openBrowser(const QUrl &url);
    virtual bool openMail(const QUrl &mail);
    // Ends the program (the forced update's way out).
    virtual void quit();
};
