#pragma once

#include "ui/BaseViewController.h"

#include <QElapsedTimer>
#include <QPointer>

class QTimer;

// The splash over the first screen while the launch checks run.
class LoadingViewController : public BaseViewController
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 500;

    explicit LoadingViewController(QWidget *parent = nullptr);

    // Starts the spinner.
    void setupView();
    // Fades out over 0.5 s and removes itself; later calls change nothing.
    void hiddenView();
    bool isHiding() const { return m_hiding; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_spin = nullptr;
    QElapsedTimer m_clock;
    bool m_hiding = false;
};
