#pragma once

#include "core/analytics/JXFacebookHelper.h"
#include "gui/ui/ground/BackTarget.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// Sharing a film: the film's link is copied to the clipboard, which the sheet
// confirms, and the social network's web share page is offered. It covers its
// host window with a dimmed backdrop; a tap outside the card closes it.
class JXShareSheet : public QWidget, public BackTarget
{
    Q_OBJECT
public:
    // Shows the sheet over the host's window (the active window when host is null).
    static JXShareSheet *present(const JXFacebookHelper::ShareContent &content, QWidget *host);

    QUrl sharePage() const { return m_sharePage; }
    // Opens the share page in the system browser (http and https only) and closes.
    void openSharePage();
    void dismiss();
    // The back keys close the sheet, and nothing under it.
    bool goBack() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    JXShareSheet(const JXFacebookHelper::ShareContent &content, QWidget *host);
    void layoutCard();
    void loadPicture(const QUrl &image);

    JXFacebookHelper::ShareContent m_content;
    QUrl m_sharePage;
    QWidget *m_card = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_description = nullptr;
};
