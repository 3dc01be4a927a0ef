#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The social network's side of the app: app events (sent with the analytics
// batches) and sharing a film. There is no social client here; sharing copies the
// film's link and offers the network's web share page.
class JXFacebookHelper
{
public:
    struct ShareContent
    {
        QUrl url; // the film's public address
        QString title;
        QUrl imageLink; // may be empty
        QString description = {}; // plain text, may be empty
    };

    static JXFacebookHelper &sharedInstance();

    // App events. Names and parameters are the social client's standard ones.
    void trackEventRateWithContentType(const QString &contentType, const QString &contentId,
                                       const QString &rate);
    void trackEventPlayWithFilm(const QString &film, int value);
    void trackEventFavoriteWithFilm(const QString &film);
    void trackEventShowInforWithView(const QString &view);
    void trackEventActionInView(const QString &view);
    void trackEventClickBanner(const QString &name);
    void trackEventClickCategory(const QString &name);
    // The application became active.
    void activateApp();
    // The launch hand-off of the social client: nothing to do without one.
    void applicationDidFinishLaunching() { }

    // Shares a film: hands it to the navigator's share offer. Nothing happens for an
    // address that is not http or https.
    static void shareFacebookWithURL(const QString &url, const QString &title,
                                     const QString &imageLink, QObject *inViewController,
                                     const QString &description = QString());
    // The network's web share page for the link ("social/share_page" of the
    // deployment settings, else the network's public sharer). Empty unless both
    // the page and the link are http or https.
    static QUrl webSharePage(const QUrl &link, const QString &title);

private:
    JXFacebookHelper() = default;
};
