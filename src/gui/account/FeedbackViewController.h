#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include <QUrl>

class Navigator;
class QLineEdit;
class QPlainTextEdit;

// The feedback form: a subject and a message that become a mail to the service's
// feedback address, opened through the system's mailto: handler. The mail names
// the user, the device, its system and the program's version.
class FeedbackViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    explicit FeedbackViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didPressSend() override;

    QLineEdit *textSubject() const { return m_textSubject; }
    QPlainTextEdit *textCommnet() const { return m_textComment; }

    // The mail's plain-text body.
    static QString mailBody(const QString &userName, const QString &device,
                            const QString &systemVersion, const QString &message);
    // The mailto: address; a recipient that is no plain address is left out.
    static QUrl mailUrl(const QString &recipient, const QString &subject, const QString &body);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    AppSeams m_seams;
    Navigator &m_navigator;
    QLineEdit *m_textSubject = nullptr;
    QPlainTextEdit *m_textComment = nullptr; // textCommnet
};
