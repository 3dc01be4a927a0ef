#include "gui/detail/PlayerOpener.h"

#include "gui/player/JXPlayerViewController.h"
#include "gui/player/PlayerTrailerViewController.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/device/DeviceHelper.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/LinkDownloadObject.h"
#include "core/player/CloudPageParser.h"
#include "core/player/JXYoutubeParser.h"
#include "gui/detail/DetailTexts.h"
#include "gui/detail/EpisodeLinkResolver.h"
#include "gui/ui/JXAlertView.h"

#include <QDir>
#include <QFileInfo>

namespace {

PlayerOpener::EpisodeOpener &episodeOpener()
{
    static PlayerOpener::EpisodeOpener value;
    return value;
}

PlayerOpener::LinkOpener &linkOpener()
{
    static PlayerOpener::LinkOpener value;
    return value;
}

PlayerOpener::TrailerOpener &trailerOpener()
{
    static PlayerOpener::TrailerOpener value;
    return value;
}

QWidget *windowOf(QWidget *from)
{
    return from ? from->window() : nullptr;
}

void refuse(QWidget *from)
{
    JXAlertView::showAlertViewWithTitle(
        JXLocalizedString(QStringLiteral("Tevra")),
        JXLocalizedString(QStringLiteral("Can not play video. Please try again later")), QString(),
        { QStringLiteral("OK") }, {}, {}, windowOf(from));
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
    const QString path = file.canonicalFilePath();
    return !folder.isEmpty() && !path.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

void PlayerOpener::openEpisode(const std::shared_ptr<DetailFilmObject> &film, QWidget *from)
{
    if (episodeOpener())
        episodeOpener()(film, from);
    else if (film)
        JXPlayerViewController::presentWithDetailFilm(film);
}

void PlayerOpener::openLink(const std::shared_ptr<LinkDownloadObject> &link,
                            const std::shared_ptr<DetailFilmObject> &film, QWidget *from)
{
    if (!link || !isPlayableAddress(link->getLink())) {
        qCWarning(lcPlayer).noquote()
            << "player refused an address that is not http(s) or a download";
        refuse(from);
        return;
    }
    if (linkOpener())
        linkOpener()(link, film, from);
    else
        JXPlayerViewController::presentWithLinkDownloadObject(link, film);
}

void PlayerOpener::openTrailer(const QUrl &trailer, const QString &title, QWidget *from)
{
    if (!CloudPageParser::isWebAddress(trailer)) {
        refuse(from);
        return;
    }
    // Video-site links always leave for the browser.
    if (trailerOpener() && !JXYoutubeParser::checkAvaiableLinkYoutube(trailer.toString()))
        trailerOpener()(trailer, title, from);
    else
        PlayerTrailerViewController::openTrailer(trailer, title, from);
}

void PlayerOpener::setEpisodeOpener(EpisodeOpener opener)
{
    episodeOpener() = std::move(opener);
}

void PlayerOpener::setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

void PlayerOpener::setTrailerOpener(TrailerOpener opener)
{
    trailerOpener() = std::move(opener);
}
