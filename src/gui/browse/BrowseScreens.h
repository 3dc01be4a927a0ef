#pragma once

struct AppSeams;
class ImageLoader;
class JXAPIEngineer;
class QWidget;

// The catalogue screens: the roots of tabs 0 to 2, and what the kit gets from this
// area once installed (the bars' search results screen and genre menu, and the
// search field's suggestions).
class BrowseScreens
{
public:
    static void install(const AppSeams &seams);
    // Starts fetching the first banner of the stored answer Home shows at once, so
    // that it can be ready by Home's first paint; nothing when no answer is stored.
    static void prefetchHomePictures(JXAPIEngineer &api, ImageLoader &images);
    // The root screen of a catalogue tab, handed the seams; null for the other tabs.
    static QWidget *rootScreen(int index, const AppSeams &seams);
};
