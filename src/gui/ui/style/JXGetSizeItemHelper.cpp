/*
 * Answers layout questions from fixed tables, picked by the device class found at the moment of
 * the call. Nothing about the window is remembered, so a resized or turned window gets other
 * values on the next call. The one piece of state is the callback that says whether the recent row
 * shows.
 */
#include "gui/ui/style/JXGetSizeItemHelper.h"

#include "core/base/FormFactor.h"

namespace {

enum class Device { Pad, Phone480, Phone667, Phone736, Other };

// The device class of the table: the tablet, one of the known phone heights
// (480 and 568 share their values), or anything else.
Device device()
{
    if (FormFactor::isDeviceIPad())
        return Device::Pad;
    const QSize size = FormFactor::windowSize();
    // The longer side counts, so turning a phone keeps its class: 375 by 667 and 667 by 375 are
    // both Phone667.
    switch (qMax(size.width(), size.height())) {
    case 480:
    case 568:
        return Device::Phone480;
    case 667:
        return Device::Phone667;
    case 736:
        return Device::Phone736;
    default:
        return Device::Other;
    }
}

// Methods without a tablet column treat the tablet as "other".
Device phoneDevice()
{
    const Device d = device();
    // The tablet then falls into the default branch of the callers' switches, together with phones
    // of an unlisted height.
    return d == Device::Pad ? Device::Other : d;
}

bool isLandscape()
{
    const QSize size = FormFactor::windowSize();
    // A square window counts as portrait.
    return size.width() > size.height();
}

} // namespace

JXGetSizeItemHelper &JXGetSizeItemHelper::sharedInstance()
{
    // Made on the first call and kept until the program ends; the private constructor keeps
    // callers from making another.
    static JXGetSizeItemHelper instance;
    return instance;
}

QSizeF JXGetSizeItemHelper::getSizeTopCollectionView() const
{
    switch (phoneDevice()) {
    case Device::Phone480:
        return { 95, 180 };
    case Device::Phone667:
        return { 110, 208 };
    case Device::Phone736:
        return { 119, 225 };
    default:
        return getSizeTopCollectionViewIpad();
    }
}

double JXGetSizeItemHelper::getSizeTableFeatureTop() const
{
    // The row leaves room above its poster cell, 210 against 180 on the smallest phones and 335
    // against 303 on a tablet in landscape. Change the two tables together.
    switch (device()) {
    case Device::Pad:
        return isLandscape() ? 335 : 310;
    case Device::Phone480:
        return 210;
    case Device::Phone667:
        return 244;
    default:
        return 260;
    }
}

QSizeF JXGetSizeItemHelper::getSizeTopCollectionViewIpad() const
{
    return isLandscape() ? QSizeF(160, 303) : QSizeF(145, 275);
}

QSizeF JXGetSizeItemHelper::getSizeRecentCollectionView() const
{
    switch (phoneDevice()) {
    case Device::Phone480:
        return { 147, 128 };
    case Device::Phone667:
        return { 170, 155 };
    case Device::Phone736:
        return { 187, 162 };
    default:
        return { 242, 170 };
    }
}

double JXGetSizeItemHelper::getSizeTableFeatureRecent() const
{
    // Without a callback the row counts as shown; only an answer of false brings the height to 0.
    if (m_recentRowShown && !m_recentRowShown())
        return 0;
    switch (device()) {
    case Device::Pad:
        return 215;
    case Device::Phone480:
        return 165;
    case Device::Phone667:
        return 195;
    default:
        return 205;
    }
}

double JXGetSizeItemHelper::getHeightFeatureHeaderBanner() const
{
    // On the listed phones the row is 2 to 3 pixels taller than its banner, 130 against 128 for
    // instance; on the tablet both are 240.
    switch (device()) {
    case Device::Pad:
        return 240;
    case Device::Phone480:
        return 130;
    case Device::Phone667:
        return 152.658447;
    default:
        return 168.450714;
    }
}

QSizeF JXGetSizeItemHelper::getSizeFeatureHeaderBanner() const
{
    switch (phoneDevice()) {
    case Device::Phone480:
        return { 203, 128 };
    case Device::Phone667:
        return { 237.890625, 150.309860 };
    case Device::Phone736:
        return { 262.631260, 165.859161 };
    default:
        return { 550, 240 };
    }
}

double JXGetSizeItemHelper::getHeightListCateFeature() const
{
    switch (device()) {
    case Device::Pad:
        return 170;
    case Device::Phone480:
        return 114;
    case Device::Phone667:
        return 133.59375;
    default:
        return 147.487505;
    }
}

QSizeF JXGetSizeItemHelper::getSizeListCateFeature() const
{
    // Banners are twice as wide as high. The 667 values are those of the first row times 1.171875,
    // so 200 by 100 gives 234.375 by 117.1875.
    switch (phoneDevice()) {
    case Device::Phone480:
        return { 200, 100 };
    case Device::Phone667:
        return { 234.375, 117.1875 };
    case Device::Phone736:
        return { 258.750010, 129.375005 };
    default:
        return { 300, 150 };
    }
}
