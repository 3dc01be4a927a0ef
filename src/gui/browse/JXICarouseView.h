#pragma once

#include "core/model/JXBannerObject.h"
#include "gui/seams/AppSeams.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The banner strip and carousel. With one or two banners it is a still strip of
// banner-sized items; with three or more a carousel that wraps around, advances
// every 4 s and resumes 2 s after a drag. Timers run only while it is shown.
// A tap opens the banner's film or collection. From the keyboard: Tab reaches it
// (the banner under the mark stays put), Left and Right move, Return or Space opens.
class JXICarouseView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAutoScrollMs = 4000;
    static constexpr int kResumeAfterTouchMs = 2000;
    static constexpr int kScrollAnimationMs = 400;
    static constexpr int kCarouselFrom = 3;

    explicit JXICarouseView(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXICarouseView() override;

    // Replaces the banners and restarts the 4 s period.
    void setUpiCarouseViewWithObject(const QList<JXBannerObject> &banners);
    const QList<JXBannerObject> &listItems() const { return m_listItems; }
    // A grid page's banner row is a carousel whatever the count (Home's shows one
    // or two banners as a still strip).
    void setAlwaysCarousel(bool always) { m_alwaysCarousel = always; }
    bool isCarousel() const
    {
        return m_alwaysCarousel ? !m_listItems.isEmpty() : m_listItems.size() >= kCarouselFrom;
    }
    // The pager's own: banners open in a popover on the tablet (home's strip pushes).
    void setOpensCategoryInPopover(bool popover) { m_categoryPopover = popover; }

    int currentItemIndex() const;
    void autoScrollCarousel();
    void scrollToItemIndex(int index, bool animated);
    bool isTimerRunning() const { return m_timerGeneration > 0 && m_timerArmed; }
    // Item width: the view's width minus 40 on the phone, the banner width on the tablet.
    double itemWidth() const;

    void setUpTimerCarousel();
    void invalidateTimerCarousel();
    void setUpTimerTouch();
    void invalidateTimerTouch();
    // The carousel's drag callbacks.
    void carouselWillBeginDragging();
    void carouselDidEndDragging();
    // Opens the banner at an index (selection).
    void didSelectItemAtIndex(int index);

    // Where a point of the view falls: the banner index, or -1.
    int itemIndexAt(const QPointF &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AppSeams m_seams;
    // A carousel banner as a frame draws it: where, which, and how dark its veil.
    struct Placed
    {
        QRect rect;
        int index = 0;
        int shade = 0; // 0 for the current banner
        bool operator==(const Placed &other) const = default;
    };
    QList<Placed> placedItems(double offset) const;
    void scheduleTick(int generation);
    double stripItemWidth() const;
    double spacing() const;
    double maxStripOffset() const;
    double stripLeft() const;
    void setOffset(double offset);
    // Where the banners lie (the page dots below them change only with the page).
    QRect bannerArea() const;
    QRect dotsArea() const;
    // A banner drawn once at its size, with its corners and placeholder, so a frame of
    // the slide only copies it.
    QPixmap tile(int index, const QSize &size);
    void dropTile(const QString &address);

    QList<JXBannerObject> m_listItems;
    // Carousel: position in items (fractional while moving); strip: pixels.
    double m_offset = 0;
    QHash<int, QPixmap> m_tiles; // by banner index
    bool m_buildingTile = false;
    QPointer<QVariantAnimation> m_animation;
    int m_timerGeneration = 0;
    int m_touchGeneration = 0;
    bool m_timerArmed = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_pressOffset = 0;
    bool m_categoryPopover = true;
    bool m_alwaysCarousel = false;
    // The strip's banner under the keyboard's mark.
    int m_keyIndex = 0;
    bool m_heldByKeyboard = false;
};
