#pragma once

#include <QString>
#include <QVariantMap>

// Video-site links: whether a text holds one, and the video id of a watch
// address. The site's host comes from the settings ("video_site/host").
namespace JXYoutubeParser {
QString videoSiteHost();
// True when the text holds an http or https address of the site, with or
// without "www." before the host.
bool checkAvaiableLinkYoutube(const QString &text);
// The text after the last "=" ("...watch?v=abc" -> "abc"); the whole address
// when it has none.
QString videoIdFromLink(const QString &link);
// A new map holding the value under the key.
QVariantMap setQuality(const QString &key, const QVariant &value);
} // namespace JXYoutubeParser
