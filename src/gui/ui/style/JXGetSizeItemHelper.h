#pragma once

#include <QSizeF>

#include <functional>

// Cell, row and banner sizes by device: fixed values for the four phone heights
// (480, 568, 667, 736) and, on the tablet, by orientation. Callers ask on every
// layout, so a turned tablet gets the new sizes.
class JXGetSizeItemHelper
{
public:
    static JXGetSizeItemHelper &sharedInstance();

    QSizeF getSizeTopCollectionView() const; // poster cell
    double getSizeTableFeatureTop() const; // home row of top films
    QSizeF getSizeTopCollectionViewIpad() const; // tablet poster cell
    QSizeF getSizeRecentCollectionView() const; // recently watched cell
    double getSizeTableFeatureRecent() const; // home row of recent films (0 when hidden)
    double getHeightFeatureHeaderBanner() const;
    QSizeF getSizeFeatureHeaderBanner() const;
    double getHeightListCateFeature() const; // row of category banners
    QSizeF getSizeListCateFeature() const; // category banner

    // Whether home shows its row of recent films, as the application says at the
    // moment of asking; without an answer it does.
    void setRecentRowShown(std::function<bool()> shown) { m_recentRowShown = std::move(shown); }

private:
    JXGetSizeItemHelper() = default;

    std::function<bool()> m_recentRowShown;
};
