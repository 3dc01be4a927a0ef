#include "gui/browse/BrowseScreens.h"

#include "gui/browse/JXCategoryFilmView.h"
#include "gui/browse/JXFeatureViewController.h"
#include "gui/browse/JXMovieViewController.h"
#include "gui/browse/JXSearchViewController.h"
#include "gui/browse/SuggestSearchView.h"

#include "core/store/JXDatabaseHelper.h"
#include "gui/ui/JXNavigationBar.h"

void BrowseScreens::install()
{
    JXNavigationBar::setSearchScreenFactory([](const QString &keyword) -> QWidget * {
        auto *screen = new JXSearchViewController;
        screen->setKeyword(keyword);
        return screen;
    });
    // What is searched for comes back among the field's suggestions.
    JXNavigationBar::setSearchRecorder(
        [](const QString &keyword) { JXDatabaseHelper::createNewSuggestSearchWithKey(keyword); });
    JXCategoryFilmView::install();
    JXSearchField::install();
}

QWidget *BrowseScreens::rootScreen(int index)
{
    switch (index) {
    case 0:
        return new JXFeatureViewController;
    case 1:
        return new JXTopChartViewController;
    case 2:
        return new JXMovieViewController;
    default:
        return nullptr;
    }
}
