#pragma once

#include "ui/BaseViewController.h"

class QLabel;
class QPushButton;

// The More tab's root: who is logged in, the interface language and the version.
// The account screens (login, profile, settings, feedback, payments) open from here
// once they exist.
class JXMoreViewController : public BaseViewController
{
    Q_OBJECT
public:
    explicit JXMoreViewController(QWidget *parent = nullptr);

    // Switches the interface between Vietnamese and English and tells every screen.
    void toggleLanguage();
    // The account header was pressed.
    void pressUserCard();

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadDataUserInfor();

    QWidget *m_userCard = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_userName = nullptr;
    QLabel *m_userHint = nullptr;
    QLabel *m_languageTitle = nullptr;
    QPushButton *m_languageValue = nullptr;
    QLabel *m_version = nullptr;
};
