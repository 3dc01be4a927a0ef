#pragma once

#include "core/base/Navigator.h"
#include "gui/seams/AppSeams.h"

// Who opens what, for the whole program: every request of a screen or a service
// lands here and goes to the screen that answers it. The application delegate
// installs it at launch; a test may hand the delegate a subclass.
class AppNavigator : public Navigator
{
public:
    // Alerts and toasts may come from any thread; they show on the GUI thread.
    void showAlert(const QString &title, const QString &message, const QStringList &buttons,
                   Dismissed dismissed) override;
    void showToast(const QString &text) override;

    // A film's detail: pushed through the shell's push guard on the phone; on the
    // tablet pushed inside the open popover, else in a new one.
    void openFilm(const QString &filmId) override;
    void openCategory(const QString &categoryId) override;
    void openLogin(QObject *from) override;
    void openRegisteredFilms(QObject *from) override;
    void openFilmRequest(QObject *from) override;
    void showUpdate(const QJsonObject &client, bool force) override;

    void openEpisode(const std::shared_ptr<DetailFilmObject> &film, QObject *from) override;
    void openLink(const std::shared_ptr<LinkDownloadObject> &link,
                  const std::shared_ptr<DetailFilmObject> &film, QObject *from) override;
    void openTrailer(const QUrl &trailer, const QString &title, QObject *from) override;

    void share(const QUrl &url, const QString &title, const QUrl &image, const QString &description,
               QObject *from) override;
    bool openBrowser(const QUrl &url) override;
    bool openMail(const QUrl &mail) override;
    void quit() override;

private:
    // What the screens it opens are handed: the installed state and shell, and itself.
    AppSeams seams();
};
