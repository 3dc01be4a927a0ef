/*
 * Sorts an address or a push payload into web page, film, category or nothing, and opens the
 * result through the navigator. targetOfAddress() holds the address rules and opens nothing;
 * openAddress() acts on its result. targetOfPayload() foretells what
 * handleRemoteNotificationWithParseObject() will do, so both must keep the same order: the address
 * first, then a single film.
 */
#include "core/push/OpenURLHelper.h"

#include "core/base/Logging.h"
#include "core/base/Navigator.h"
#include "core/base/SafeId.h"
#include "core/push/RemoteNotificationObject.h"

#include <QCoreApplication>

bool OpenURLHelper::isPlainId(const QString &id)
{
    return SafeId::isValid(id);
}

OpenURLHelper::Target OpenURLHelper::targetOfAddress(const QString &address, QUrl *web, QString *id)
{
    const QString text = address.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return Target::None;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return Target::None;
        if (web)
            *web = url;
        return Target::Web;
    }
    const bool film = scheme == QLatin1String("movie");
    if (!film && scheme != QLatin1String("category"))
        return Target::None;
    // The id is everything after "scheme://", as the service writes these links.
    const qsizetype start = text.indexOf(QLatin1String("://"));
    const QString inApp = start < 0 ? QString() : text.mid(start + 3);
    if (!isPlainId(inApp))
        return Target::None;
    if (id)
        *id = inApp;
    return film ? Target::Film : Target::Category;
}

OpenURLHelper::Target OpenURLHelper::openAddress(const QString &address)
{
    QUrl web;
    QString id;
    const Target target = targetOfAddress(address, &web, &id);
    switch (target) {
    case Target::Web:
        Navigator::current().openBrowser(web);
        break;
    case Target::Film:
        openFilm(id);
        break;
    case Target::Category:
        Navigator::current().openCategory(id);
        break;
    case Target::None:
        qCInfo(lcServices) << "address not opened: not a web page or an in-app link";
        break;
    }
    return target;
}

bool OpenURLHelper::openFilm(const QString &filmId)
{
    // Checked here too, since film ids from a payload's list do not pass through
    // targetOfAddress().
    if (!isPlainId(filmId))
        return false;
    Navigator::current().openFilm(filmId);
    return true;
}

void OpenURLHelper::handleRemoteNotificationWithParseObject(const RemoteNotificationObject &record)
{
    if (const std::optional<QString> url = record.getUrl()) {
        // The lambda holds its own copy of the address, as the record may be gone when the queued
        // call runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [address = *url] { openAddress(address); },
            Qt::QueuedConnection);
        return;
    }
    const std::optional<QStringList> films = record.getListFilmID();
    // One film only: a push about several films opens none of them.
    if (films && films->size() == 1)
        openFilm(films->first());
}

OpenURLHelper::Target OpenURLHelper::targetOfPayload(const RemoteNotificationObject &record)
{
    // A payload with an address is judged by that alone: a bad address gives None even if a film
    // is listed.
    if (const std::optional<QString> url = record.getUrl())
        return targetOfAddress(*url);
    const std::optional<QStringList> films = record.getListFilmID();
    return films && films->size() == 1 && isPlainId(films->first()) ? Target::Film : Target::None;
}
