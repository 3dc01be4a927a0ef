#pragma once

#include "gui/downloads/DownloadListController.h"

// The "Downloading" screen's data source: the download rows; a tap on a row opens
// its film's detail.
class DownloadingController : public DownloadListController
{
    Q_OBJECT
public:
    using DownloadListController::DownloadListController;

    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;
};
