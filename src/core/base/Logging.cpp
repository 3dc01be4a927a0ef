/*
 * Defines the logging categories; the QtInfoMsg threshold lets info and warnings through and keeps
 * debug output off by default.
 */
#include "core/base/Logging.h"

Q_LOGGING_CATEGORY(lcApi, "vod.api", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "vod.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDevice, "vod.device", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServices, "vod.services", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDownloads, "vod.downloads", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayer, "vod.player", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModel, "vod.model", QtInfoMsg)
