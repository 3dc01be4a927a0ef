#pragma once

#include "core/api/ApiAnswer.h"

#include <QStringList>

// Deleting films from the signed-in user's Recent or Favorite list: the stored rows
// go at once (the page shows the store), then the service is told. A refusal or a
// failure is logged and leaves the films on the service's list, so a refresh brings
// them back. An accepted recent delete posts "JX_NOTIFICATION_POST_DELETE_RECENT".
// done, when given, runs once, later, on the GUI thread.
namespace LibraryDeletes {

void deleteRecents(const QStringList &filmIds, ApiOutcome::Done done = {});
void deleteFavorites(const QStringList &filmIds, ApiOutcome::Done done = {});

} // namespace LibraryDeletes
