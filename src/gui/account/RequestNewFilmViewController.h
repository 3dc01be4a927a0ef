#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

#include "core/base/LocalizationSystem.h"

class QLineEdit;
class QPlainTextEdit;

// Asks the service for a film: a title and a text of at least six characters.
class RequestNewFilmViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    static constexpr int kMinimumLength = 6;
    // The most a request (title and text together) may take once encoded (UTF-8);
    // the service turns larger ones away as a failure the user cannot act on.
    static constexpr qsizetype kMaxEncodedBytes = qsizetype(8) * 1024;
    // A key: what the form says when the request passes that size.
    static inline const QString kTooLongMessage
        = QStringLiteral(JX_LOCALIZABLE("The request is too long, please shorten it"));

    explicit RequestNewFilmViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didPressSend() override { submit(); }
    void submit();
    // True while a request is checked or on its way; further presses are ignored.
    bool isSubmitting() const { return m_startSubmit; }

    QLineEdit *textTitle() const { return m_textTitle; }
    QPlainTextEdit *textView() const { return m_textView; }

    // The text's length in characters (a character outside the BMP counts once).
    static int characterCount(const QString &text);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    AppSeams m_seams;
    void alert(const QString &message, const std::function<void()> &done = {});

    QLineEdit *m_textTitle = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    bool m_startSubmit = false;
};
