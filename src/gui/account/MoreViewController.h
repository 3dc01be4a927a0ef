#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

#include <functional>

class BaseCollectionView;
class MoreController;
class Navigator;
class QLabel;
class QPushButton;

// A second, sectioned More screen: an account header, then personal, system and
// about entries and the login or logout row.
// Nothing in the program opens this screen; it is kept whole, unreachable (README, Layout).
class MoreViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit MoreViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    // The section titles and each section's row titles, in order.
    QStringList sectionTitles() const;
    QList<QStringList> rowTitles() const;
    void didSelectItem(int section, int row);

    QLabel *labelNameUser() const;
    QPushButton *buttonAvatar() const;
    QPushButton *buttonLogin() const;
    MoreController *controller() const { return m_controller; }
    BaseCollectionView *collectionView() const { return m_collectionView; }

protected:
    void viewDidLoad() override;

private:
    void reloadDataUserInfor();
    void setupData();

    AppSeams m_seams;
    Navigator &m_navigator;
    BaseCollectionView *m_collectionView = nullptr;
    MoreController *m_controller = nullptr;
};
