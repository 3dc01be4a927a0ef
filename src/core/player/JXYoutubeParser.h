#pragma once

#include "core/model/JXYoutubeObject.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QObject;

// Video-site links: whether a text holds one, the video id of a watch address,
// and the streams of a video. The site's hosts come from the settings
// ("video_site/host", one or more) and its stream information from
// "video_site/info_url".
namespace JXYoutubeParser {
// The first of the site's hosts.
QString videoSiteHost();
QStringList videoSiteHosts();
// True when the text holds an http or https address of one of the site's hosts,
// with or without "www." before it.
bool checkAvaiableLinkYoutube(const QString &text);
// The text after the last "=" ("...watch?v=abc" -> "abc"); the whole address
// when it has none.
QString videoIdFromLink(const QString &link);

using CompleteBlock = std::function<void(const JXYoutubeObject &streams)>;
using ErrorBlock = std::function<void(const QString &error)>;
// Asks the site for the streams of the link's video. complete gets a record with
// at least one stream (a size, else the live one); everything else ends in error.
// Exactly one of the two runs, later, on the context's thread, unless the
// context is gone.
void submitYouTubeURL(const QString &link, QObject *context, const CompleteBlock &complete,
                      const ErrorBlock &error);
// Reads an answer of the site's stream information; false (with why) when it
// names no usable stream. Only http and https addresses are kept.
bool readStreams(const QByteArray &answer, JXYoutubeObject &streams, QString &why);

// A new map holding the value under the key.
QVariantMap setQuality(const QString &key, const QVariant &value);
QVariantMap setQuality(const QString &key, const JXYoutubeObject &streams);
} // namespace JXYoutubeParser
