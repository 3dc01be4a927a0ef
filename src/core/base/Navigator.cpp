#include "core/base/Navigator.h"

#include "core/base/Logging.h"

namespace {

Navigator &defaults()
{
    static Navigator instance;
    return instance;
}

// A request that only an installed navigator can carry out reached the defaults:
// a fault of the set-up (the application or the test installs one first), never
// of the user. A subclass that leaves a request to the base does so on purpose.
void unanswered(const Navigator *navigator, const char *request)
{
    if (navigator != &defaults())
        return;
    qCWarning(lcServices) << "no navigator installed; not done:" << request;
    Q_ASSERT_X(false, request, "no navigator installed: the application or the test installs one");
}

} // namespace

Navigator &Navigator::current()
{
    return installedOr(defaults());
}

// By value, as the navigators that show the alert keep the callback.
void Navigator::showAlert(const QString &title, const QString &message, const QStringList &buttons,
                          Dismissed) // NOLINT(performance-unnecessary-value-param)
{
    qCInfo(lcServices).noquote() << "alert:" << title << "-" << message << buttons;
}

void Navigator::showToast(const QString &text)
{
    qCInfo(lcServices).noquote() << "toast:" << text;
}

void Navigator::openFilm(const QString &)
{
    unanswered(this, "openFilm");
}

void Navigator::openCategory(const QString &)
{
    unanswered(this, "openCategory");
}

void Navigator::openLogin(QObject *)
{
    unanswered(this, "openLogin");
}

void Navigator::openRegisteredFilms(QObject *)
{
    unanswered(this, "openRegisteredFilms");
}

void Navigator::openFilmRequest(QObject *)
{
    unanswered(this, "openFilmRequest");
}

void Navigator::showUpdate(const QJsonObject &, bool force)
{
    qCInfo(lcServices) << "update available; force:" << force;
}

void Navigator::openEpisode(const std::shared_ptr<DetailFilmObject> &, QObject *)
{
    unanswered(this, "openEpisode");
}

void Navigator::openLink(const std::shared_ptr<LinkDownloadObject> &,
                         const std::shared_ptr<DetailFilmObject> &, QObject *)
{
    unanswered(this, "openLink");
}

void Navigator::openTrailer(const QUrl &, const QString &, QObject *)
{
    unanswered(this, "openTrailer");
}

void Navigator::share(const QUrl &, const QString &, const QUrl &, const QString &, QObject *)
{
    unanswered(this, "share");
}

bool Navigator::openBrowser(const QUrl &)
{
    unanswered(this, "openBrowser");
    return false;
}

bool Navigator::openMail(const QUrl &)
{
    unanswered(this, "openMail");
    return false;
}

void Navigator::quit()
{
    qCInfo(lcServices) << "quit asked with no application to end";
}
