#pragma once

#include <QString>
#include <QUrl>

class RemoteNotificationObject;

// Opens what a push payload or a service answer names. Web pages (http and https
// only) go to the system browser; "movie://<film id>" and "category://<id>" open
// inside the app through the navigator; anything else is ignored, since these
// addresses come from outside the program.
class OpenURLHelper
{
public:
    enum class Target { None, Web, Film, Category };

    // A payload's address opens (on the next turn of the event loop) and nothing
    // else; otherwise its film opens when it names exactly one.
    static void handleRemoteNotificationWithParseObject(const RemoteNotificationObject &record);
    // What handling the payload would open.
    static Target targetOfPayload(const RemoteNotificationObject &record);

    // What the address would open; web receives the page, id the in-app id.
    static Target targetOfAddress(const QString &address, QUrl *web = nullptr,
                                  QString *id = nullptr);
    // Opens the address by the rules above; returns what it opened.
    static Target openAddress(const QString &address);
    // Opens a film's detail screen; false for an id that is not a plain id.
    static bool openFilm(const QString &filmId);

    // Ids from outside, by SafeId's rule (no dots).
    static bool isPlainId(const QString &id);
};
