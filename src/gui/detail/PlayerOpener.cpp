/*
 * Checks an address before handing it to the Navigator, which opens the player or the browser.
 * Episode links may be web addresses or downloaded files, while trailers must be web addresses and
 * go to the browser when they are video-site links. A refused link or trailer ends in an alert
 * over the caller's window; a browser that can't be opened for a trailer ends in a toast. No state
 * is kept between calls.
 */
#include "gui/detail/PlayerOpener.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/Navigator.h"
#include "core/base/ToastPresenter.h"
#include "core/device/DeviceHelper.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/net/NetworkPolicy.h"
#include "core/player/CloudPageParser.h"
#include "core/player/JXYoutubeParser.h"
#include "gui/detail/DetailTexts.h"
#include "gui/detail/EpisodeLinkResolver.h"
#include "gui/ui/overlays/JXAlertView.h"

#include <QDir>
#include <QFileInfo>

namespace {

QWidget *windowOf(QWidget *from)
{
    // A null widget gives a null window, so the alert is then requested without one.
    return from ? from->window() : nullptr;
}

void refuse(QWidget *from)
{
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Tevra")),
        JXLocalizedString(QStringLiteral("Can not play video. Please try again later")), QString(),
        { JXLocalizedString(QStringLiteral("OK")) }, {}, {}, windowOf(from));
}

} // namespace

bool PlayerOpener::isPlayableAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    const QUrl url(address);
    if (CloudPageParser::isWebAddress(url))
        return true;
    if (!url.scheme().isEmpty() && !url.isLocalFile())
        return false;
    // Our own downloads: a file that stays inside the documents folder.
    const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : address);
    const QString folder = QFileInfo(DeviceHelper::pathFile()).canonicalFilePath();
    // The canonical path resolves symlinks and "..", so a link leading out of the folder fails the
    // prefix test. It is empty for a missing file, which is refused too.
    const QString path = file.canonicalFilePath();
    // The added slash keeps out sibling folders: with /a/docs as the folder, /a/docs/x.mp4 passes
    // and /a/docs2/x.mp4 does not.
    return !folder.isEmpty() && !path.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

bool PlayerOpener::openInBrowser(Navigator &navigator, const QUrl &link)
{
    if (!NetworkPolicy::isAllowedScheme(link))
        return false;
    return navigator.openBrowser(link);
}

void PlayerOpener::openTrailerInBrowser(Navigator &navigator, const QUrl &trailer)
{
    // False means either a disallowed scheme or a failed browser launch; both give the same toast.
    if (!openInBrowser(navigator, trailer))
        ToastPresenter::show(
            JXLocalizedString(QStringLiteral("The trailer could not be opened in a browser")));
}

void PlayerOpener::openEpisode(Navigator &navigator, const std::shared_ptr<DetailFilmObject> &film,
                               QWidget *from)
{
    navigator.openEpisode(film, from);
}

void PlayerOpener::openLink(Navigator &navigator, const std::shared_ptr<LinkDownloadObject> &link,
                            const std::shared_ptr<DetailFilmObject> &film, QWidget *from)
{
    // The null test must come first, since the address is read through the link.
    if (!link || !isPlayableAddress(link->getLink())) {
        qCWarning(lcPlayer).noquote()
            << "player refused an address that is not http(s) or a download";
        refuse(from);
        return;
    }
    navigator.openLink(link, film, from);
}

void PlayerOpener::openTrailer(Navigator &navigator, const QUrl &trailer, const QString &title,
                               QWidget *from)
{
    if (!CloudPageParser::isWebAddress(trailer)) {
        refuse(from);
        return;
    }
    // Video-site links always leave for the browser.
    if (JXYoutubeParser::checkAvaiableLinkYoutube(trailer.toString()))
        openTrailerInBrowser(navigator, trailer);
    else
        navigator.openTrailer(trailer, title, from);
}
