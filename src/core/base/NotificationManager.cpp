/*
 * Generates the post and register methods from one macro, a line for each event, and forwards them
 * to NotificationCenter::defaultCenter(). This class keeps no state: registrations live in the
 * center, and a post runs the handlers on the caller's thread before it returns. Since both
 * methods of a pair are built from the same constant, a poster and its observers cannot drift
 * apart on the event's name.
 */
#include "core/base/NotificationManager.h"

// Each pair is one line: the names live in one place, in the header.
#define VOD_NOTIFICATION_PAIR(postMethod, registerMethod, event)                                   \
    void NotificationManager::postMethod(const QVariant &object)                                   \
    {                                                                                              \
        NotificationCenter::defaultCenter().post(JXNotification::event, object);                   \
    }                                                                                              \
    void NotificationManager::registerMethod(QObject *observer, Handler handler)                   \
    {                                                                                              \
        NotificationCenter::defaultCenter().addObserver(observer, JXNotification::event,           \
                                                        std::move(handler));                       \
    }

// The third argument is placed after JXNotification::, so it must name a constant there, and the
// first two must match declarations in the header; otherwise the line does not compile. This one
// makes the post method send "progress download film" with the object unchanged, and the register
// method add its handler under that same text.
VOD_NOTIFICATION_PAIR(postNotificationWhenDownloadingFilmWithObject,
                      registerNotificationUpdateProgressWhenDownloadingFilmWithObserver,
                      ProgressDownloadFilm)
VOD_NOTIFICATION_PAIR(postNotificationWhenStartDownloadFilmWithObject,
                      registerNotificationWhenStartDownloadFilmWithObserver, StartDownloadFilm)
VOD_NOTIFICATION_PAIR(postNotificationWhenDownloadedFilmWithObject,
                      registerNotificationWhenDownloadedFilmWithObserver, DownloadedFilm)
VOD_NOTIFICATION_PAIR(postNotificationWhenPauseDownloadFilmWithObject,
                      registerNotificationWhenPauseDownloadFilmWithObserver, PauseDownloadFilm)
VOD_NOTIFICATION_PAIR(postNotificationWhenDeleteDownloadFilmWithObject,
                      registerNotificationWhenDeleteDownloadFilmWithObserver, DeleteDownloadFilm)
VOD_NOTIFICATION_PAIR(postNotificationWhenCancelSearchWithObject,
                      registerNotificationWhenCancelSearchWithObserver, CancelSearch)
VOD_NOTIFICATION_PAIR(postNotificationWhenSearchSuggestChangeWithObject,
                      registerNotificationWhenSearchSuggestChangeWithObserver, SearchSuggest)
VOD_NOTIFICATION_PAIR(postNotificationWhenUserDidLoginWithObject,
                      registerNotificationWhenUserDidLoginOnServer, UserLogin)
VOD_NOTIFICATION_PAIR(postNotificationWhenUserDidLogoutWithObject,
                      registerNotificationWhenUserDidLogoutOnServer, UserLogout)
VOD_NOTIFICATION_PAIR(postWhenDidChangeLanguageWithObject, registerWhenDidChangeLanguageOnServer,
                      ChangeLanguage)
VOD_NOTIFICATION_PAIR(postWhenNotifiFilmChangeWithObject, registerNotifiFilmChangeStateOnServer,
                      NotifiFilmChange)
VOD_NOTIFICATION_PAIR(postNotificationWhenPressShowReplyWithObject,
                      registerNotiWhenPressShowReplyOnServer, PressReplyComment)
VOD_NOTIFICATION_PAIR(postNotificationWhenFeatureDidLoadWithObject,
                      registerNotificationWhenFeatureDidLoadWithObserver, FinishFilm)

#undef VOD_NOTIFICATION_PAIR

void NotificationManager::removeObserver(QObject *observer)
{
    // No name is passed, and the center takes the empty default as every name. Registrations the
    // observer made directly with the center, for instance for LibraryChange, therefore go too.
    NotificationCenter::defaultCenter().removeObserver(observer);
}
