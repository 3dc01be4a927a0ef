#include "core/base/Navigator.h"

#include "core/base/Logging.h"

#include <atomic>

namespace {

std::atomic<Navigator *> g_navigator { nullptr };

Navigator &defaults()
{
    static Navigator instance;
    return instance;
}

} // namespace

Navigator &Navigator::current()
{
    Navigator *installed = g_navigator.load();
    return installed ? *installed : defaults();
}

Navigator *Navigator::install(Navigator *navigator)
{
    return g_navigator.exchange(navigator);
}

void Navigator::showAlert(const QString &title, const QString &message, const QStringList &buttons,
                          Dismissed)
{
    qCInfo(lcServices).noquote() << "alert:" << title << "-" << message << buttons;
}

void Navigator::showToast(const QString &text)
{
    qCInfo(lcServices).noquote() << "toast:" << text;
}

void Navigator::openFilm(const QString &)
{
}

void Navigator::openCategory(const QString &)
{
    qCInfo(lcServices) << "no screen opens category links yet";
}

void Navigator::openLogin(QObject *)
{
}

void Navigator::openRegisteredFilms(QObject *)
{
}

void Navigator::openFilmRequest(QObject *)
{
}

void Navigator::showUpdate(const QJsonObject &, bool force)
{
    qCInfo(lcServices) << "update available; force:" << force;
}

void Navigator::openEpisode(const std::shared_ptr<DetailFilmObject> &, QObject *)
{
}

void Navigator::openLink(const std::shared_ptr<LinkDownloadObject> &,
                         const std::shared_ptr<DetailFilmObject> &, QObject *)
{
}

void Navigator::openTrailer(const QUrl &, const QString &, QObject *)
{
}

void Navigator::share(const QUrl &, const QString &, const QUrl &, const QString &, QObject *)
{
}

bool Navigator::openBrowser(const QUrl &)
{
    return false;
}

void Navigator::quit()
{
    qCInfo(lcServices) << "quit asked with no application to end";
}
