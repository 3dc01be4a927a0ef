#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/ground/JXBaseView.h"

#include <QAbstractButton>

class QVariantAnimation;

// Told the star count once a tap has lit its stars.
class JXRateDelegate
{
public:
    virtual ~JXRateDelegate() = default;
    virtual void didRateStar(int stars) { Q_UNUSED(stars) }
};

// One star of the control: lit when checked; it can pop (grow and shrink back).
class JXRateStarButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kPopMs = 125;

    explicit JXRateStarButton(int tag, QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    void pop();
    QSize sizeHint() const override { return { 34, 34 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag;
    double m_scale = 1.0;
    QVariantAnimation *m_pop = nullptr;
};

// Five stars. A tap checks the network and the login, lights the stars up to the
// tapped one 50 ms apart, and 0.2 s after the last one tells the delegate the
// count. From the tap on, taps are ignored until the owner turns them on again.
class JXRateView : public JXBaseView
{
    Q_OBJECT
public:
    static constexpr int kStepMs = 50;
    static constexpr int kReportMs = 200;

    explicit JXRateView(const AppSeams &seams, QWidget *parent = nullptr);
    void setupLayout() override;

    // The tap on the star of that count (1 to 5).
    void pressRate(int tag);
    // Lights stars 1 to n (n clamped to 0..5), nothing else.
    void setRateStar(int stars);
    // The number of lit stars.
    int litStars() const;

    bool isUserInteractionEnabled() const { return m_interaction; }
    // Off, the stars take no taps and are no Tab stops (a locked rating).
    void setUserInteractionEnabled(bool enabled);

    JXRateDelegate *delegate() const { return m_delegate; }
    void setDelegate(JXRateDelegate *delegate) { m_delegate = delegate; }
    QList<JXRateStarButton *> listButtonRate() const { return m_listButtonRate; }

private:
    AppSeams m_seams;
    QList<JXRateStarButton *> m_listButtonRate;
    JXRateDelegate *m_delegate = nullptr;
    bool m_interaction = true;
};
