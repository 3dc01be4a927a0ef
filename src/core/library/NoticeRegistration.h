#pragma once

#include "core/api/ApiAnswer.h"

#include <QStringList>

#include <memory>

class FilmObject;

// The new-episode notices ("Notify me") of films on the service, without the
// widgets. Each done runs once, later, on the GUI thread; the screens show the
// outcome. Nothing here is stored: the service keeps the list.
namespace NoticeRegistration {

// Registers the film for notices (on) or cancels its registration.
void setRegistered(const QString &filmId, bool on, const ApiOutcome::Done &done);
// Cancels a listed film's registration; when accepted, the record says so and
// "did Change Notifi Film State" is posted with it before done runs.
void cancelFilm(const std::shared_ptr<FilmObject> &film, const ApiOutcome::Done &done);
// Cancels the registrations of several films in one request.
void cancelAll(const QStringList &filmIds, const ApiOutcome::Done &done);

} // namespace NoticeRegistration
