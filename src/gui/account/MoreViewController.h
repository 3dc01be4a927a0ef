#pragma once

#include "ui/JXBaseViewController.h"

#include <functional>

class AccountRow;
class QLabel;
class QPushButton;

// A second, sectioned More screen: an account header, then personal, system and
// about entries and the login or logout row. Only its tests open it.
class MoreViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit MoreViewController(QWidget *parent = nullptr);

    // Opens the list of films registered for new-episode notices.
    using Opener = std::function<void(BaseViewController *owner)>;
    static void setRegisteredFilmsOpener(Opener opener);

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    // The section titles and each section's row titles, in order.
    QStringList sectionTitles() const;
    QList<QStringList> rowTitles() const;
    AccountRow *row(int section, int row) const;
    void didSelectItem(int section, int row);

    QLabel *labelNameUser() const { return m_labelName; }
    QPushButton *buttonLogin() const { return m_buttonLogin; }

protected:
    void viewDidLoad() override;

private:
    void reloadDataUserInfor();
    void setupData();

    QList<QLabel *> m_sectionHeaders;
    QList<QList<AccountRow *>> m_rows;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelEmail = nullptr;
    QPushButton *m_buttonLogin = nullptr;
};
