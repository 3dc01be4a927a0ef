#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

class JXUserInfoHeader;
class Shell;
class QTreeWidget;

// A user-information screen with a blurred cover header.
// Nothing in the program opens this screen; it is kept whole, unreachable (README, Layout).
class JXUserInfoViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    // The header is this fraction of the screen's width high.
    static constexpr float kHeaderRatio = 0.571875f;

    explicit JXUserInfoViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;
    JXUserInfoHeader *headerView() const { return m_headerView; }
    QTreeWidget *tableUserInfo() const { return m_tableUserInfo; }
    // Selecting a row: section 1 opens the Library tab; the others do nothing here.
    void didSelectRow(int section, int row);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppSeams m_seams;
    Shell &m_shell;
    JXUserInfoHeader *m_headerView = nullptr;
    QTreeWidget *m_tableUserInfo = nullptr;
};
