#pragma once

// Puts the catalogue screens in place: the roots of tabs 0 to 2, the bars'
// search results screen and genre menu, and the search field's suggestions.
class BrowseScreens
{
public:
    static void install();
};
