#pragma once

#include "gui/ui/screens/BaseViewController.h"
#include "gui/ui/screens/JXSegmentView.h"

class JXNavigationBar;

// The base of every screen with the navigation bar: it makes the bar and the
// segment strip once, when the screen loads, puts the strip into the bar's centre
// area and lets the screen choose its titles and bar kinds through hooks. Each
// appearance brings the tab bar back.
class JXBaseViewController : public BaseViewController, public JXSegmentViewDelegate
{
    Q_OBJECT
public:
    explicit JXBaseViewController(QWidget *parent = nullptr);

    JXNavigationBar *navigationBar() const { return m_navigationBar; }
    JXSegmentView *segmentView() const { return m_segmentView; }
    QStringList listTitle() const { return m_listTitle; }

    // The strip's titles; the base gives three empty ones.
    virtual QStringList setListTitle();
    // Builds and places the bar. Screens call the base first, then choose the
    // bar's kinds, title and delegate; they may call it again to change them.
    virtual void setCustomNavigationBarInViewController(QWidget *controller);
    // Makes the strip.
    virtual void drawSegmentView();
    // Whether the screen marks its own page of the strip (the library does); the
    // others start on the first.
    virtual bool selectsOwnSegment() const { return false; }
    void didSelectSegmentViewButtonAtIndex(int index) override { Q_UNUSED(index) }

    void setSegmentView();
    // Centres the strip in the bar's centre area.
    void constrainSegmentView();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    JXNavigationBar *m_navigationBar = nullptr;
    JXSegmentView *m_segmentView = nullptr;
    QStringList m_listTitle;
};
