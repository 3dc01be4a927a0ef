/*
 * Turns catalogue data into what the screens show, and opens screens from it. An advertise answer
 * becomes banner objects, a banner's schema becomes a typed link, and a film's names and year
 * become one line of text. Opening a film is left to the navigator, while a collection screen is
 * built here and handed to the popover or the shell. The functions are static and keep no state
 * between calls.
 */
#include "gui/browse/BrowseHelper.h"

#include "gui/browse/JXCategoryDetailViewController.h"

#include "core/base/Navigator.h"
#include "core/device/DeviceHelper.h"
#include "core/model/ServiceText.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/seams/Shell.h"

#include <QJsonArray>
#include <QJsonObject>

BrowseHelper::Link BrowseHelper::parseBannerLink(const QString &schema)
{
    static const QString movie = QStringLiteral("movie://");
    static const QString category = QStringLiteral("category://");
    const QString text = schema.trimmed();
    if (text.startsWith(movie) && text.size() > movie.size())
        return { LinkKind::Movie, text.mid(movie.size()) };
    if (text.startsWith(category) && text.size() > category.size())
        return { LinkKind::Category, text.mid(category.size()) };
    return {};
}

QList<JXBannerObject> BrowseHelper::bannersFromAnswer(const QJsonValue &data)
{
    QList<JXBannerObject> banners;
    // A value that is not an array converts to an empty one, so a malformed answer gives no
    // banners instead of an error.
    const QJsonArray items = data.toArray();
    for (const auto &item : items) {
        JXBannerObject banner = JXBannerObject::bannerFromObject(item);
        if (banner.image().isEmpty())
            continue;
        banners.append(banner);
    }
    return banners;
}

QString BrowseHelper::nameLine(const QString &en, const QString &vi, const QString &year,
                               bool bothPresentAndEmpty)
{
    if (bothPresentAndEmpty)
        return {};
    // The checks run from the fullest form to the barest, so their order matters: with a
    // Vietnamese name and a year but no English name, the first test fails and the second gives
    // "VI (year)".
    const bool hasEn = !en.isEmpty(), hasVi = !vi.isEmpty(), hasYear = !year.isEmpty();
    using ServiceText::isolated;
    if (hasEn && hasVi)
        return QStringLiteral("%1 - %2 (%3)").arg(isolated(en), isolated(vi), isolated(year));
    if (hasVi && hasYear)
        return QStringLiteral("%1 (%2)").arg(isolated(vi), isolated(year));
    if (hasEn && hasYear)
        return QStringLiteral("%1 (%2)").arg(isolated(en), isolated(year));
    if (hasVi)
        return vi;
    if (hasEn)
        return en;
    return QStringLiteral("No name");
}

QString BrowseHelper::nameLine(const FilmObject &film)
{
    const QJsonObject &dict = film.objectDict();
    // Testing isString tells a name that is present but empty from one that is missing. A film
    // with both keys empty gets an empty line, and one without the keys ends at "No name".
    const bool bothEmpty = dict.value(QLatin1String("name_en")).isString()
        && dict.value(QLatin1String("name_vi")).isString() && film.getFilmNameEN().isEmpty()
        && film.getFilmNameVI().isEmpty();
    return nameLine(film.getFilmNameEN(), film.getFilmNameVI(), film.getYear(), bothEmpty);
}

void BrowseHelper::openFilm(Navigator &navigator, const QString &filmId)
{
    // One opener for every place a film opens from: pushed on the phone, in the
    // centred popover (or inside an open one) on the tablet.
    if (!filmId.isEmpty())
        navigator.openFilm(filmId);
}

void BrowseHelper::openCategory(const AppSeams &seams, const QString &categoryId,
                                const QString &name, bool asPopoverOnPad)
{
    auto *screen = new JXCategoryDetailViewController(seams);
    screen->setCategoryId(categoryId);
    screen->setCategoryName(name);
    if (asPopoverOnPad && DeviceHelper::isDeviceIPad()) {
        seams.popover.createPopViewControllerCenterWithViewController(screen, QSize(600, 600));
        return;
    }
    seams.shell.pushScreen(screen);
}
