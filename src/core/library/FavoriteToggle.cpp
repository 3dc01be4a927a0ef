/*
 * Sends one favorite change to the service and repeats it in the local database once the answer is
 * accepted. The answer lambda writes the store, posts the notice and then calls done, so listeners
 * and the screen find the store already changed. It captures copies and not this object, which may
 * be gone by then.
 */
#include "core/library/FavoriteToggle.h"

#include "core/account/LoginState.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/NotificationManager.h"
#include "core/store/JXConvertObjectHelper.h"
#include "core/store/JXDatabaseHelper.h"

bool FavoriteToggle::toggle(const JXMyFavoriteObject &favorite, bool add,
                            const ApiOutcome::Done &done)
{
    // Counts every press, whatever the film or direction. Presses 1 to 3 go through; the fourth
    // stops here, before the trackers and the request.
    if (++m_presses > kPressLimit)
        return false;
    const QString english = favorite.name_en.value_or(QString());
    GaiTrackManager::sharedTracker().trackEventWithView(QStringLiteral("Detail-View"),
                                                        QStringLiteral("Favorite"), english);
    JXFacebookHelper::sharedInstance().trackEventFavoriteWithFilm(english);
    const QString filmId = favorite.id_film.value_or(QString());
    JXAPIEngineer::sharedInstance().postBookmarkWithUserId(
        LoginState::shared().getIdOfUser(), filmId,
        JXConvertObjectHelper::convertMyFavoriteObjectToDictionary(favorite),
        ApiOutcome::completion([favorite, filmId, add, done](const ApiOutcome &outcome) {
            // add is not part of the request's arguments; it only picks which change is made
            // locally.
            if (outcome.isAccepted()) {
                if (add)
                    JXDatabaseHelper::addOneMyFavoriteWithFilmObject(favorite);
                else
                    JXDatabaseHelper::deleteMyFavoriteWithId(filmId);
                NotificationCenter::defaultCenter().post(JXNotification::LibraryChange);
            }
            if (done)
                done(outcome);
        }),
        ApiOutcome::errorBlock(done));
    return true;
}
