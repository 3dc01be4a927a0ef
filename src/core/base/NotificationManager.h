/*
 * Fixes the texts that identify in-app events and wraps many of them in pairs of static methods,
 * one to post and one to observe. The constants are the keys NotificationCenter matches on; the
 * methods add nothing but the right key. An observer has to register before the post, as the
 * center keeps no event for later. The object travels as a QVariant whose content the compiler
 * does not check, so poster and handlers must agree on it.
 */
#pragma once

#include "core/base/NotificationCenter.h"

// The names of the in-app events, spelled as the system spells them.
namespace JXNotification {
// The center compares these texts exactly, so they must stay distinct: two constants with equal
// text would deliver each other's events.
inline const QString ProgressDownloadFilm = QStringLiteral("progress download film");
inline const QString StartDownloadFilm = QStringLiteral("update when start download film");
// The text is spelled differently from its constant, so a hand-written "Downloaded Film" would
// reach no observer registered under it.
inline const QString DownloadedFilm = QStringLiteral("Downloaded Flim");
inline const QString PauseDownloadFilm = QStringLiteral("Pause Downloaded Flim");
inline const QString CancelSearch = QStringLiteral("Cancel Search Flim");
inline const QString SearchSuggest = QStringLiteral("Search suggest Flim");
inline const QString UserLogin = QStringLiteral("JX_NOTIFICATION_POST_USER_LOGIN");
inline const QString UserLogout = QStringLiteral("JX_NOTIFICATION_POST_USER_LOGOUT");
inline const QString ChangeLanguage = QStringLiteral("JX_NOTIFICATION_POST_CHANGE_LANGUAGE");
inline const QString NotifiFilmChange = QStringLiteral("did Change Notifi Film State");
inline const QString PressReplyComment = QStringLiteral("did Press Reply Comment");
inline const QString FinishFilm = QStringLiteral("JX_NOTIFICATION_POST_FINISH_FILM");
// A downloaded (or partly downloaded) episode's file and row were deleted: {"epid",
// "id_film"}; no "epid" when every download went at once.
inline const QString DeleteDownloadFilm = QStringLiteral("JX_NOTIFICATION_POST_DELETE_DOWNLOAD");
// Posted and observed directly, without a NotificationManager pair.
inline const QString DeleteRecent = QStringLiteral("JX_NOTIFICATION_POST_DELETE_RECENT");
inline const QString Comment = QStringLiteral("JX_NOTIFICATION_POST_COMMENT");
// A separate event from Comment: an observer that wants both registers twice, once under each
// name.
inline const QString CommentFromPlayer = QStringLiteral("JX_NOTIFICATION_POST_COMMENT_FROM_PLAYER");
inline const QString OffsetAvailable = QStringLiteral("JX_NOTIFICATION_POST_OFFSET_AVAIABLE");
inline const QString OffsetUnavailable = QStringLiteral("JX_NOTIFICATION_POST_OFFSET_UNAVAIABLE");
inline const QString LibraryChange = QStringLiteral("library_change");
} // namespace JXNotification

// Post and register pairs, so that callers never spell a name themselves. A
// handler stands for the observer's selector; it is never called after the
// observer is destroyed.
class NotificationManager
{
public:
    using Handler = NotificationCenter::Handler;

    // Returns once the handlers have run, so a slow handler holds up the poster.
    static void postNotificationWhenDownloadingFilmWithObject(const QVariant &object);
    // Each call adds a registration, so registering the same observer twice runs its handler twice
    // per post. A null observer or an empty handler is ignored without a message.
    static void registerNotificationUpdateProgressWhenDownloadingFilmWithObserver(QObject *observer,
                                                                                  Handler handler);

    static void postNotificationWhenStartDownloadFilmWithObject(const QVariant &object);
    static void registerNotificationWhenStartDownloadFilmWithObserver(QObject *observer,
                                                                      Handler handler);

    static void postNotificationWhenDownloadedFilmWithObject(const QVariant &object);
    static void registerNotificationWhenDownloadedFilmWithObserver(QObject *observer,
                                                                   Handler handler);

    static void postNotificationWhenPauseDownloadFilmWithObject(const QVariant &object);
    static void registerNotificationWhenPauseDownloadFilmWithObserver(QObject *observer,
                                                                      Handler handler);

    // The object may lack "epid", when all downloads went at once, so a handler must check for it
    // before looking for a single episode.
    static void postNotificationWhenDeleteDownloadFilmWithObject(const QVariant &object);
    static void registerNotificationWhenDeleteDownloadFilmWithObserver(QObject *observer,
                                                                       Handler handler);

    static void postNotificationWhenCancelSearchWithObject(const QVariant &object);
    static void registerNotificationWhenCancelSearchWithObserver(QObject *observer,
                                                                 Handler handler);

    static void postNotificationWhenSearchSuggestChangeWithObject(const QVariant &object);
    static void registerNotificationWhenSearchSuggestChangeWithObserver(QObject *observer,
                                                                        Handler handler);

    static void postNotificationWhenUserDidLoginWithObject(const QVariant &object);
    // Despite the suffix, this registers with the in-process center like the other pairs; no
    // server is contacted.
    static void registerNotificationWhenUserDidLoginOnServer(QObject *observer, Handler handler);

    static void postNotificationWhenUserDidLogoutWithObject(const QVariant &object);
    static void registerNotificationWhenUserDidLogoutOnServer(QObject *observer, Handler handler);

    // LocalizationSystem::setLanguage does not post this event itself. When it is posted after
    // that call returns, handlers already get their texts from the new table through
    // JXLocalizedString.
    static void postWhenDidChangeLanguageWithObject(const QVariant &object);
    static void registerWhenDidChangeLanguageOnServer(QObject *observer, Handler handler);

    static void postWhenNotifiFilmChangeWithObject(const QVariant &object);
    static void registerNotifiFilmChangeStateOnServer(QObject *observer, Handler handler);

    static void postNotificationWhenPressShowReplyWithObject(const QVariant &object);
    static void registerNotiWhenPressShowReplyOnServer(QObject *observer, Handler handler);

    // This pair carries FinishFilm, which its method names do not show; code that uses the center
    // directly needs that constant to meet it.
    static void postNotificationWhenFeatureDidLoadWithObject(const QVariant &object);
    static void registerNotificationWhenFeatureDidLoadWithObserver(QObject *observer,
                                                                   Handler handler);

    // Removes every registration of the observer (also done for it on destruction).
    static void removeObserver(QObject *observer);
};
