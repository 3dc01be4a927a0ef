#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

#include <QPointer>
#include <QUrl>

class JXAboutBrowser;
class Navigator;
class QLabel;
class QNetworkReply;
class QTextBrowser;

// The service's About page, fetched as text and shown as simple rich text: no
// script runs; its pictures load through the image loader and its links open in
// the system browser. Only http and https addresses load.
class JXAboutViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit JXAboutViewController(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXAboutViewController() override;

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    // The page to show: the settings' about address, else the app address; empty
    // when neither is an http or https address.
    static QUrl pageAddress(const QString &aboutLink, const QString &appUrl);

    QTextBrowser *webView() const { return m_webView; }
    // True once the page has loaded or failed.
    bool isFinished() const { return m_finished; }
    // Pictures of the page loaded and shown so far.
    int imagesShown() const;

protected:
    void viewDidLoad() override;

private:
    void finish(const QString &html);

    AppSeams m_seams;
    Navigator &m_navigator;
    QTextBrowser *m_webView = nullptr;
    QLabel *m_status = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_pageUrl;
    bool m_finished = false;
};
