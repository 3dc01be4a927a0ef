#pragma once

#include "gui/ui/ground/BackTarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class JXDimView;
class QLabel;
class QPushButton;

// The question or error shown to the user: a title, a message, an optional
// cancel button and other buttons, over a dimmed window. Pressing a button
// closes the alert and runs one callback: the cancel button runs onCancel (so
// does Escape), any other button runs onDismiss with its index among the other
// buttons (0 for the first). Title and message are plain text.
class JXAlertView : public QWidget, public BackTarget
{
    Q_OBJECT
public:
    using DismissBlock = std::function<void(int buttonIndex)>;
    using CancelBlock = std::function<void()>;

    static constexpr int kFadeMs = 150;

    // Shows the alert over the container (the key window when null) and returns it;
    // null when there is no window to show it in. Call on the GUI thread.
    static JXAlertView *showAlertViewWithTitle(const QString &title, const QString &message,
                                               const QString &cancelButtonTitle,
                                               const QStringList &otherButtonTitles,
                                               DismissBlock onDismiss, CancelBlock onCancel,
                                               QWidget *container = nullptr);

    QString title() const;
    QString message() const;
    // The other buttons in order, then the cancel button when there is one.
    QList<QPushButton *> buttons() const { return m_buttons; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    // What Return presses when no button has the focus, the one focused first and the
    // one drawn as the default.
    QPushButton *defaultButton() const;

    // Presses the other button at the index, or the cancel button for -1.
    void pressButtonAtIndex(int index);
    // The back keys are Escape's: the cancel button (or the answer reading
    // "Cancel"), or a lone answer.
    bool goBack() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab goes round the alert's buttons only.
    bool focusNextPrevChild(bool next) override;

private:
    JXAlertView(QWidget *container);
    void build(const QString &title, const QString &message, const QString &cancelTitle,
               const QStringList &otherTitles);
    void layoutCard();
    void close(const std::function<void()> &callback);

    QPointer<QWidget> m_container;
    JXDimView *m_dim = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QList<QPushButton *> m_buttons;
    QPushButton *m_cancelButton = nullptr;
    DismissBlock m_onDismiss;
    CancelBlock m_onCancel;
    bool m_closing = false;
};
