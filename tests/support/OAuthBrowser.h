#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// Stands in for the system browser of an OAuth sign-in: loads the provider's
// authorisation page and follows it back to the app's loopback address, without
// blocking the event loop the app's reply handler runs on.
class OAuthBrowser
{
public:
    OAuthBrowser();
    ~OAuthBrowser();

    struct Page
    {
        int status = 0;
        QByteArray body;
        QUrl location; // a redirect's target, or the page's refresh address
    };
    // One GET, waited for (at most 10 s); redirects are not followed.
    Page get(const QUrl &url);
    // Loads the authorisation page and returns where it sends the browser next
    // (the loopback address with the code and state); empty when it sends nowhere.
    QUrl authorise(const QUrl &authorisationUrl);
    // The whole browser step: the authorisation page, then the app's loopback page.
    // The loopback page's status, 0 when it was never reached.
    int follow(const QUrl &authorisationUrl);

    // The PKCE challenge of a verifier (BASE64URL of SHA-256, no padding).
    static QString s256(const QString &verifier);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};
