/*
 * Turns user actions into named app events on the shared analytics tracker, where they wait for
 * its next batch, and handles sharing of a film's link. Sharing checks the addresses and passes
 * them to the current navigator; building the web share page is a separate step that only returns
 * a URL. The class keeps no state of its own, so its calls may come in any order.
 */
#include "core/analytics/JXFacebookHelper.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/base/AppConfig.h"
#include "core/base/Logging.h"
#include "core/base/Navigator.h"

namespace {

// A host is required too, since a URL can carry the right scheme and still name no server.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

GaiTrackManager &tracker()
{
    return GaiTrackManager::sharedTracker();
}

} // namespace

JXFacebookHelper &JXFacebookHelper::sharedInstance()
{
    static JXFacebookHelper instance;
    return instance;
}

void JXFacebookHelper::trackEventRateWithContentType(const QString &contentType,
                                                     const QString &contentId, const QString &rate)
{
    // With nullopt the event has no value_to_sum at all; the rating travels as a text parameter
    // instead.
    tracker().sendAppEvent(QStringLiteral("fb_mobile_rate"), std::nullopt,
                           { { QStringLiteral("fb_content_type"), contentType },
                             { QStringLiteral("fb_content_id"), contentId },
                             { QStringLiteral("fb_max_rating_value"), rate } });
}

void JXFacebookHelper::trackEventPlayWithFilm(const QString &film, int value)
{
    Q_UNUSED(value) // the event always counts one play
    tracker().sendAppEvent(QStringLiteral("fb_mobile_content_view"), 1,
                           { { QStringLiteral("Play"), film } });
}

void JXFacebookHelper::trackEventFavoriteWithFilm(const QString &film)
{
    // The film is part of the event's name, not a parameter, so each film yields a distinct event:
    // "Favorite-X" for film X.
    tracker().sendAppEvent(QStringLiteral("Favorite-%1").arg(film), std::nullopt);
}

void JXFacebookHelper::trackEventShowInforWithView(const QString &view)
{
    tracker().sendAppEvent(QStringLiteral("%1-View").arg(view), 1);
}

void JXFacebookHelper::trackEventActionInView(const QString &view)
{
    tracker().sendAppEvent(QStringLiteral("%1-Click").arg(view), std::nullopt);
}

void JXFacebookHelper::trackEventClickBanner(const QString &name)
{
    tracker().sendAppEvent(QStringLiteral("%1-Banner-Click").arg(name), 1);
}

void JXFacebookHelper::trackEventClickCategory(const QString &name)
{
    tracker().sendAppEvent(QStringLiteral("%1-Category-Click").arg(name), 1);
}

void JXFacebookHelper::activateApp()
{
    tracker().sendAppEvent(QStringLiteral("fb_mobile_activate_app"), std::nullopt);
}

void JXFacebookHelper::shareFacebookWithURL(const QString &url, const QString &title,
                                            const QString &imageLink, QObject *inViewController,
                                            const QString &description)
{
    const QUrl link(url);
    if (!isWebAddress(link)) {
        qCWarning(lcServices) << "share: not a web address, nothing shared";
        return;
    }
    const QUrl image(imageLink);
    // An unusable image doesn't stop the share; it is replaced by an empty URL.
    Navigator::current().share(link, title, isWebAddress(image) ? image : QUrl(), description,
                               inViewController);
}

QUrl JXFacebookHelper::webSharePage(const QUrl &link, const QString &title)
{
    QUrl page(AppConfig::value(QStringLiteral("social/share_page"),
                               QStringLiteral("https://www.facebook.com/sharer/sharer.php"))
                  .toString());
    if (!isWebAddress(page) || !isWebAddress(link))
        return {};
    // Values are fully percent-encoded: a "+" or "&" in the link must reach the page as is.
    QByteArray query = page.query(QUrl::FullyEncoded).toUtf8();
    // Keeps a query the configured page already has: "a=1" becomes "a=1&u=...", and without one
    // the query starts at "u=".
    if (!query.isEmpty())
        query += '&';
    // The link is encoded a second time on purpose. A "%20" inside it becomes "%2520", which the
    // page decodes once back to "%20".
    query += "u=" + QUrl::toPercentEncoding(link.toString(QUrl::FullyEncoded));
    if (!title.isEmpty())
        query += "&quote=" + QUrl::toPercentEncoding(title);
    // The query is pure ASCII by now, so Latin-1 loses nothing. StrictMode takes the encoded text
    // as it stands, without trying to correct it.
    page.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return page;
}
