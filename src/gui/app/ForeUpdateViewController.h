#pragma once

#include "core/application/UpdateNotice.h"
#include "gui/ui/ground/BackTarget.h"
#include "gui/ui/screens/BaseViewController.h"

#include <QJsonObject>
#include <QPixmap>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTextEdit;

// The update and announcement screen laid over the whole window when the service
// announces a new version or a notice. The markers of the service's text choose
// the buttons (UpdateNotice); the text is shown as plain text.
class ForeUpdateViewController : public BaseViewController, public BackTarget
{
    Q_OBJECT
public:
    static constexpr int kRevealDelayMs = 500;
    static constexpr int kFadeMs = 500;
    static constexpr int kRotateFadeMs = 250;
    static constexpr int kHideSplashAfterMs = 1000;
    // Between the screen's own toast and its title.
    static constexpr int kToastGap = 12;

    ForeUpdateViewController(const QJsonObject &client, bool force, QWidget *parent = nullptr);
    ~ForeUpdateViewController() override;

    // Lays the screen over the container (the main window when null) unless one
    // shows already; returns the new screen, or null.
    static ForeUpdateViewController *showUpdateView(const QJsonObject &client, bool force,
                                                    QWidget *container = nullptr);
    // The screen showing now, or null.
    static ForeUpdateViewController *current();

    bool isForce() const { return m_isForce; }
    QJsonObject objectDic() const { return m_objectDic; }
    // The decision, once the content is revealed.
    const std::optional<UpdateNotice> &notice() const { return m_notice; }

    QPushButton *btnUpdate() const { return m_btnUpdate; }
    QPushButton *btnDismiss() const { return m_btnDismiss; }
    QTextEdit *txtAlert() const { return m_txtAlert; }
    QLabel *lbTitle() const { return m_lbTitle; }
    QWidget *viewControl() const { return m_viewControl; }
    QString backgroundImageName() const { return m_backgroundImageName; }

    void clickUpdate();
    // Escape and the other back keys dismiss a notice that offers it; a forced update
    // stays and says why.
    bool goBack() override;
    void clickDismiss();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateBackGroundImage();
    // Decides once per presentation, then shows the text and the buttons.
    void updateView();
    void layoutViews();
    void relayoutAfterTurn();
    void close(std::function<void()> then);

    bool m_isForce = false;
    QJsonObject m_objectDic;
    std::optional<UpdateNotice> m_notice;
    QWidget *m_viewTitle = nullptr;
    QLabel *m_lbTitle = nullptr;
    QTextEdit *m_txtAlert = nullptr;
    QWidget *m_viewControl = nullptr;
    QPushButton *m_btnUpdate = nullptr;
    QPushButton *m_btnDismiss = nullptr;
    QString m_backgroundImageName;
    QPixmap m_backGroundImage;
    bool m_closing = false;
};
