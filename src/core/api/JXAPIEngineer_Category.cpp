/*
 * Requests the genre list with an empty parameter map; the answer is not cached here.
 */
#include "core/api/JXAPIEngineer.h"

void JXAPIEngineer::getListCategoryFilmWithCompleteBlock(JXCompletion complete, JXErrorBlock error)
{
    requestWithLink(withTokenLangBuild("/content/genres"), QStringLiteral("POST"), {},
                    std::move(complete), std::move(error));
}
