/*
 * Declares the screen controller that keeps its own AppSeams value and a single table view, and
 * also acts as the delegate of a navigation bar, for which its list title is empty.
 */
#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

class JXFeatureTableView;

// The home tab: banners, recents, curated collections and the information row.
class JXFeatureViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    static constexpr int kRecentDelayMs = 1000;

    explicit JXFeatureViewController(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXFeatureViewController() override;

    // Null until a table has been assigned, since the member starts as nullptr, so a caller that
    // may run early has to check it.
    JXFeatureTableView *tableView() const { return m_tableView; }
    void setCustomNavigationBarInViewController(QWidget *controller) override;
    QStringList setListTitle() override { return {}; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void registerNotification();
    void getRecentData();

    AppSeams m_seams;
    JXFeatureTableView *m_tableView = nullptr;
};
