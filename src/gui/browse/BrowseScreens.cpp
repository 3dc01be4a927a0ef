/*
 * Connects the catalogue screens to the navigation bar and the search field, and builds the root
 * screens of the first three tabs. Installing hands factories and a recorder to the kit, which can
 * then open search results and the genre menu without naming these classes. The picture prefetch
 * works from the stored header answer alone and uses the same banner parsing as the helper.
 */
#include "gui/browse/BrowseScreens.h"

#include "gui/browse/JXCategoryFilmView.h"
#include "gui/browse/JXFeatureViewController.h"
#include "gui/browse/JXMovieViewController.h"
#include "gui/browse/JXSearchViewController.h"
#include "gui/browse/SuggestSearchView.h"

#include "gui/browse/BrowseHelper.h"
#include "gui/browse/JXFeatureTableView.h"

#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/screens/JXNavigationBar.h"

void BrowseScreens::install(const AppSeams &seams)
{
    // The seams are captured by value because the factory runs long after install has returned;
    // the copy holds references to the same long-lived objects.
    JXNavigationBar::setSearchScreenFactory([seams](const QString &keyword) -> QWidget * {
        auto *screen = new JXSearchViewController(seams);
        screen->setKeyword(keyword);
        return screen;
    });
    // What is searched for comes back among the field's suggestions.
    JXNavigationBar::setSearchRecorder(
        [](const QString &keyword) { JXDatabaseHelper::createNewSuggestSearchWithKey(keyword); });
    JXCategoryFilmView::install(seams);
    JXSearchField::install();
}

void BrowseScreens::prefetchHomePictures(JXAPIEngineer &api, ImageLoader &images)
{
    // Home's banner row asks for the same picture as soon as it is built; asked now,
    // it comes in while the window is built.
    const ApiAnswer stored(api.storedDiscoverHeader(JXFeatureTableView::kBannerPosition,
                                                    JXFeatureTableView::kBannerPage,
                                                    JXFeatureTableView::kBannerType));
    // With nothing stored, or a stored refusal, there is no picture to ask for.
    if (stored.raw().isNull() || !stored.isAccepted())
        return;
    const QList<JXBannerObject> banners = BrowseHelper::bannersFromAnswer(stored.data());
    // Banners without an image were dropped while parsing, so the first one left has an address to
    // fetch.
    if (!banners.isEmpty())
        images.prefetch(banners.first().image(), true);
}

QWidget *BrowseScreens::rootScreen(int index, const AppSeams &seams)
{
    switch (index) {
    case 0:
        return new JXFeatureViewController(seams);
    case 1:
        return new JXTopChartViewController(seams);
    case 2:
        return new JXMovieViewController(seams);
    default:
        return nullptr;
    }
}
