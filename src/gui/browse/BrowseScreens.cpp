#include "BrowseScreens.h"

#include "JXCategoryFilmView.h"
#include "JXFeatureViewController.h"
#include "JXMovieViewController.h"
#include "JXSearchViewController.h"
#include "SuggestSearchView.h"

#include "app/JXTabarViewController.h"
#include "ui/JXNavigationBar.h"

void BrowseScreens::install()
{
    JXTabarViewController::setRootFactory([](int index) -> QWidget * {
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
    });
    JXNavigationBar::setSearchScreenFactory([](const QString &keyword) -> QWidget * {
        auto *screen = new JXSearchViewController;
        screen->setKeyword(keyword);
        return screen;
    });
    JXCategoryFilmView::install();
    JXSearchField::install();
}
