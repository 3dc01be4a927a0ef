#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

class AccountRow;
class Navigator;
class AccountSwitch;
class QLabel;

// Settings: the program's version, the interface language, play only on Wi-Fi, the
// player's gestures, clearing the downloaded films, and the feedback mail.
class JXSettingViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    enum SystemRow { RowVersion, RowLanguage, RowWifi, RowGesture, RowClearCache };

    explicit JXSettingViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    // A tap on a row; section 0 is "System", section 1 "Feed back".
    void didSelectRow(int section, int row);
    // After the confirmation: stops the transfers, empties Documents and the rows.
    void clearCache();
    void sendEmail();

    AccountRow *systemRow(int row) const { return m_systemRows.value(row); }
    AccountSwitch *wifiSwitch() const { return m_wifiSwitch; }
    AccountSwitch *gestureSwitch() const { return m_gestureSwitch; }

    // The version row's detail: "<short version>-Build <build index>".
    static QString versionText();

    static const QString kPlayWithWifiKey;
    static const QString kGestureKey;

protected:
    void viewDidLoad() override;

private:
    void setLanguage();

    AppSeams m_seams;
    Navigator &m_navigator;
    QLabel *m_headerSystem = nullptr;
    QLabel *m_headerFeedback = nullptr;
    QList<AccountRow *> m_systemRows;
    AccountRow *m_feedbackRow = nullptr;
    AccountSwitch *m_wifiSwitch = nullptr;
    AccountSwitch *m_gestureSwitch = nullptr;
};
