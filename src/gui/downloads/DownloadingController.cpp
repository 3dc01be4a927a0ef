/*
 * Passes the tapped row's episode to clickInfo and ignores a row outside the current list.
 */
#include "gui/downloads/DownloadingController.h"

void DownloadingController::didSelectItemAtIndexPath(const JXIndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < listItem().size())
        clickInfo(listItem().at(indexPath.row));
}
