#pragma once

#include "gui/ui/screens/JXBaseViewController.h"

class QGridLayout;
class QLabel;
class QPushButton;

// Nothing in the program opens these screens; they are kept whole, unreachable (README, Layout).

// Step 2 of buying a subscription: mobile-card networks and banks, three a row.
class JXBankViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit JXBankViewController(QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    QStringList listMobileCard() const { return m_listMobileCard; }
    QStringList listBanking() const { return m_listBanking; }
    QStringList headerTitles() const;
    // An item's side for a window width: a third of it, less 10.
    static double itemSide(int windowWidth) { return windowWidth / 3.0 - 10; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_listMobileCard;
    QStringList m_listBanking;
    QList<QLabel *> m_headers;
    QList<QPushButton *> m_items;
};

// Step 3 of buying a subscription; what follows a chosen method is not built.
class JXPaymentViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit JXPaymentViewController(QWidget *parent = nullptr);
    void setCustomNavigationBarInViewController(QWidget *controller) override;

protected:
    void viewDidLoad() override;
};

// The invitation screen; the social network's invitation dialog is not available.
class InviteViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit InviteViewController(QWidget *parent = nullptr);
    void setCustomNavigationBarInViewController(QWidget *controller) override;

protected:
    void viewDidLoad() override;
};

// The gift-code form: a field, "Confirm" and "Cancel"; nothing is sent.
class JXGiftcodeViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit JXGiftcodeViewController(QWidget *parent = nullptr);
    void setCustomNavigationBarInViewController(QWidget *controller) override;

    QPushButton *buttonSend() const { return m_buttonSend; }
    QPushButton *buttonCancel() const { return m_buttonCancel; }

protected:
    void viewDidLoad() override;

private:
    void notificationChangeLanguage();

    class QLineEdit *m_textFieldGiftCode = nullptr;
    QPushButton *m_buttonSend = nullptr;
    QPushButton *m_buttonCancel = nullptr;
};
