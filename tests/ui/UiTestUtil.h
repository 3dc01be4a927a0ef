/*
 * Gives the UI tests a screen to drive, a window to show it in and the means to save pictures of
 * it. KindScreen sets up its navigation bar from public fields when the base class calls its hook,
 * and logs what the bar reports as strings in calls, which a test then compares. The free
 * functions make the output folder, join several shots into one sheet and open a window that
 * matches the device profile.
 */
#pragma once

#include "core/device/DeviceProfile.h"
#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <memory>

// A screen with the navigation bar whose kinds, title and strip titles a test
// chooses; it records what its bar tells it.
class KindScreen : public JXBaseViewController, public JXNavigationBarDelegate
{
public:
    KindScreen(int left, int right, int centre, const QString &title = {},
               const QStringList &strip = {}, QWidget *parent = nullptr)
        : JXBaseViewController(parent)
        , left(left)
        , right(right)
        , centre(centre)
        , titleText(title)
        , strip(strip)
    {
    }

    // The kinds, the title and showSearch are read when the bar is set up; a later change shows
    // only after that hook runs again.
    int left;
    int right;
    int centre;
    QString titleText;
    QStringList strip;
    int showSearch = 0;
    // Draws a grid of posters under the bar, so pictures show what the bar covers.
    bool posters = false;
    // Callbacks in the order they came, with their arguments joined on by colons, such as
    // "genre:7:Drama" for id 7 and name Drama.
    QStringList calls;

    QStringList setListTitle() override
    {
        // An empty strip means the test chose none, so the base class's titles stand.
        return strip.isEmpty() ? JXBaseViewController::setListTitle() : strip;
    }
    void setCustomNavigationBarInViewController(QWidget *controller) override
    {
        // The base class goes first: the bar is fetched and changed only after its own set-up has
        // run.
        JXBaseViewController::setCustomNavigationBarInViewController(controller);
        JXNavigationBar *bar = navigationBar();
        // The kinds by the system's numbers.
        bar->drawButtonLeftKind(JXNavigationBar::LeftKind(left));
        bar->drawButtonRightKind(JXNavigationBar::RightKind(right));
        bar->drawCenterViewWithKind(JXNavigationBar::CenterKind(centre));
        bar->title()->setText(titleText);
        bar->setShowSearch(showSearch);
        bar->setDelegate(this);
    }

    void paintEvent(QPaintEvent *event) override
    {
        JXBaseViewController::paintEvent(event);
        if (!posters)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // At a width of 320 there are three columns, and a cell is (320 - 24 - 20) / 3 = 92 wide
        // with a poster 138 high.
        const int columns = width() > 600 ? 5 : 3;
        const qreal margin = 12, gap = 10;
        const qreal cell = (width() - 2 * margin - gap * (columns - 1)) / columns;
        const QColor tints[] = { QColor(92, 58, 48), QColor(44, 70, 96), QColor(70, 84, 52),
                                 QColor(88, 52, 82), QColor(46, 82, 84), QColor(96, 80, 40) };
        int n = 0;
        // The 40 added to each row holds the two caption bars, which end 29 below the poster, and
        // leaves 11 before the next row.
        for (qreal y = JXNavigationBar::kBarHeight + margin; y < height(); y += cell * 1.5 + 40) {
            for (int c = 0; c < columns; ++c, ++n) {
                const QRectF poster(margin + c * (cell + gap), y, cell, cell * 1.5);
                QLinearGradient shade(poster.topLeft(), poster.bottomRight());
                // n runs on across rows, so with five columns the second row starts at tint 5 and
                // equal tints do not line up in columns.
                shade.setColorAt(0, tints[n % 6].lighter(130));
                shade.setColorAt(1, tints[n % 6].darker(160));
                painter.setPen(Qt::NoPen);
                painter.setBrush(shade);
                painter.drawRoundedRect(poster, 6, 6);
                painter.setBrush(QColor(255, 255, 255, 40));
                painter.drawRoundedRect(QRectF(poster.left(), poster.bottom() + 8, cell * 0.8, 8),
                                        4, 4);
                painter.setBrush(QColor(255, 255, 255, 22));
                painter.drawRoundedRect(QRectF(poster.left(), poster.bottom() + 22, cell * 0.5, 7),
                                        3.5, 3.5);
            }
        }
    }

    void didPressEdit() override { calls.append(QStringLiteral("didPressEdit")); }
    void didCancelEdit() override { calls.append(QStringLiteral("didCancelEdit")); }
    void didPressSend() override { calls.append(QStringLiteral("didPressSend")); }
    void didPressShare() override { calls.append(QStringLiteral("didPressShare")); }
    void didPressRemoveAll() override { calls.append(QStringLiteral("didPressRemoveAll")); }
    void didSelectCategoryWithId(const QString &genreId, const QString &name) override
    {
        calls.append(QStringLiteral("genre:%1:%2").arg(genreId, name));
    }
    void showSearchWithKeyWord(const QString &keyword) override
    {
        calls.append(QStringLiteral("search:") + keyword);
    }
};

inline QString uiOutputDir()
{
    const QString dir = QStringLiteral(VOD_TEST_OUTPUT_DIR);
    // An existing folder counts as success, so each picture may ask for the path again.
    QDir().mkpath(dir);
    return dir;
}

// Stacks pictures under small captions on the window colour, for contact sheets.
inline QImage contactSheet(const QList<QPair<QString, QImage>> &shots, const QColor &background)
{
    const int gap = 10;
    const int caption = 18;
    int width = 0;
    // One gap on top, then caption, picture and gap for each shot: two shots 480 high give 10 + 2
    // * 508 = 1026.
    int height = gap;
    for (const auto &shot : shots) {
        // Sizes are in logical pixels, so a 640 by 960 shot at ratio 2 takes 320 by 480.
        const QSize size = shot.second.deviceIndependentSize().toSize();
        width = qMax(width, size.width());
        height += caption + size.height() + gap;
    }
    // The first shot's ratio decides the whole sheet's. An empty list gives ratio 1 and a blank
    // sheet of 20 by 10.
    const qreal dpr = shots.isEmpty() ? 1.0 : shots.first().second.devicePixelRatio();
    QImage sheet(QSize(width + 2 * gap, height) * dpr, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that it draws in logical coordinates on an image allocated
    // in device pixels.
    sheet.setDevicePixelRatio(dpr);
    sheet.fill(background);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    painter.setFont(font);
    int y = gap;
    for (const auto &shot : shots) {
        painter.setPen(QColor(150, 156, 163));
        painter.drawText(QRect(gap, y, width, caption), Qt::AlignLeft | Qt::AlignVCenter,
                         shot.first);
        y += caption;
        painter.drawImage(QPoint(gap, y), shot.second);
        y += shot.second.deviceIndependentSize().toSize().height() + gap;
    }
    return sheet;
}

// A shown window of that size on the phone or tablet profile, made the active one.
inline std::unique_ptr<QWidget> makeDeviceWindow(QSize size, bool tablet = false)
{
    // The profile is set before the window exists, so whatever reads it while the window comes up
    // finds the right kind and size. It is static and outlives the returned window.
    DeviceProfile::setKind(tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone);
    DeviceProfile::setWindowSize(size);
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->show();
    // Keyboard focus belongs to the active window, so tests that type need this.
    QApplication::setActiveWindow(window.get());
    return window;
}
