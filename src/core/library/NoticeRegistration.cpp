/*
 * Forwards notice registrations to the service, handing the same done to the completion and to the
 * error block. Only cancelFilm() changes anything locally: it updates the film record once the
 * service has accepted.
 */
#include "core/library/NoticeRegistration.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/NotificationManager.h"
#include "core/model/FilmObject.h"

namespace NoticeRegistration {

void setRegistered(const QString &filmId, bool on, const ApiOutcome::Done &done)
{
    JXAPIEngineer &api = JXAPIEngineer::sharedInstance();
    if (on)
        api.registerPushWithFilmID(filmId, ApiOutcome::completion(done),
                                   ApiOutcome::errorBlock(done));
    else
        api.removePushWithFilmID(filmId, ApiOutcome::completion(done),
                                 ApiOutcome::errorBlock(done));
}

void cancelFilm(const std::shared_ptr<FilmObject> &film, const ApiOutcome::Done &done)
{
    // With no film nothing is sent and done does not run.
    if (!film)
        return;
    // The lambda shares ownership of the film, so the record lives until the answer comes, even if
    // the list that showed it is gone.
    JXAPIEngineer::sharedInstance().removePushWithFilmID(
        film->getFilmID().value_or(QString()),
        ApiOutcome::completion([film, done](const ApiOutcome &outcome) {
            if (outcome.isAccepted()) {
                // Changed before the post, which carries this same record, so listeners read the
                // new state from it.
                film->setFilmRegisterNotification(false);
                NotificationManager::postWhenNotifiFilmChangeWithObject(QVariant::fromValue(film));
            }
            if (done)
                done(outcome);
        }),
        ApiOutcome::errorBlock(done));
}

void cancelAll(const QStringList &filmIds, const ApiOutcome::Done &done)
{
    // Ids 4 and 9 are sent as "4,9".
    JXAPIEngineer::sharedInstance().removeListFilmsRegisterNotification(
        filmIds.join(QLatin1Char(',')), ApiOutcome::completion(done), ApiOutcome::errorBlock(done));
}

} // namespace NoticeRegistration
