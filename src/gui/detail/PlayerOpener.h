#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class DetailFilmObject;
class LinkDownloadObject;
class Navigator;
class QWidget;

// The one hand-off from the film screens to the player, through the navigator the
// asking screen was handed. Two
// requests: play the film's current episode (the player resolves its link), or play
// an episode whose stream is already resolved. Trailers open in the trailer screen
// (or the browser). The addresses are checked here, before anything opens.
class PlayerOpener
{
public:
    // The film's currentEpisoderObject, from its download when it has one.
    static void openEpisode(Navigator &navigator, const std::shared_ptr<DetailFilmObject> &film,
                            QWidget *from);
    // A resolved link; refused (with an alert) unless its address is http or https or
    // a file inside the documents folder.
    static void openLink(Navigator &navigator, const std::shared_ptr<LinkDownloadObject> &link,
                         const std::shared_ptr<DetailFilmObject> &film, QWidget *from);
    // A trailer: a video-site link in the browser, any other address in the trailer
    // screen; refused (with an alert) unless it is http or https.
    static void openTrailer(Navigator &navigator, const QUrl &trailer, const QString &title,
                            QWidget *from);

    // Whether the player may be given this address.
    static bool isPlayableAddress(const QString &address);
    // Hands a video-site address to the system's URL opener (http and https only);
    // false when none took it.
    static bool openInBrowser(Navigator &navigator, const QUrl &link);
    // A video-site trailer leaves for the browser; a toast says so when none took it.
    static void openTrailerInBrowser(Navigator &navigator, const QUrl &trailer);
};
