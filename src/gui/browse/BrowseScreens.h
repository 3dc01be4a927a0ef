#pragma once

class QWidget;

// The catalogue screens: the roots of tabs 0 to 2, and what the kit gets from this
// area once installed (the bars' search results screen and genre menu, and the
// search field's suggestions).
class BrowseScreens
{
public:
    static void install();
    // The root screen of a catalogue tab; null for the other tabs.
    static QWidget *rootScreen(int index);
};
