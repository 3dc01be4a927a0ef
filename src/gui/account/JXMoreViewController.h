#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

#include <functional>

class AccountRow;
class Navigator;
class QLabel;
class QPushButton;

// The More tab: the account header (name, e-mail, the package's start date, or the
// login button), then About, Setting and Login or Logout. It follows the login, the
// logout and the language change.
class JXMoreViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    enum Row { RowHeader = 0, RowExpired = 1, RowAbout = 2, RowSetting = 3, RowLogin = 4 };

    explicit JXMoreViewController(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXMoreViewController() override;

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    // The action of a row, as a tap on it.
    void selectRowAtIndex(int row);
    // The header's avatar and login button.
    void pressLogin();
    // Signs out: the session and the user's data go, observers are told, the
    // package dates are forgotten.
    void logout();

    // Titles of the rows About, Setting and Login/Logout.
    QStringList rowTitles() const { return m_listNameCell; }
    AccountRow *rowAt(int row) const;
    QLabel *labelNameUser() const { return m_labelName; }
    QLabel *labelEmail() const { return m_labelEmail; }
    QLabel *labelCreatingDate() const { return m_labelDate; }
    QPushButton *buttonLogin() const { return m_buttonLogin; }
    QPushButton *buttonAvatar() const { return m_avatar; }
    double fromDate() const { return m_fromDate; }
    double toDate() const { return m_toDate; }
    // A date of the package as the header shows it: "dd-MM-yyyy", or "0" when unset.
    static QString dateText(double secondsSince1970);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void reloadDataUserInfor();
    void notificationChangeLanguage();
    void callAPIGesUserInfo();
    void forgetPackage();

    AppSeams m_seams;
    Navigator &m_navigator;
    QString m_nameUser;
    QString m_email;
    QStringList m_listNameCell;
    double m_fromDate = 0;
    double m_toDate = 0;
    int m_packageRequest = 0; // the answer of an older request is dropped

    QPushButton *m_avatar = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelEmail = nullptr;
    QLabel *m_labelDate = nullptr;
    QPushButton *m_buttonLogin = nullptr;
    QList<AccountRow *> m_rows;
};
