/*
 * Five star buttons that light up to the one pressed and then report the count to a delegate. A
 * click goes to pressRate, which checks the network and the login, then has the clock light the
 * stars one after another and call didRateStar last. From an accepted press on, further presses
 * are ignored until the owner calls setUserInteractionEnabled(true). setRateStar lights a count at
 * once and reports nothing.
 */
#include "gui/comments/JXRateView.h"

#include "gui/comments/JXCommentText.h"

#include "core/account/JXUserObject.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/base/Clock.h"
#include "core/device/Reachability.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/style/JXColor.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>

JXRateStarButton::JXRateStarButton(int tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_tag(tag)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches each star; Return or Space rates as a tap does.
    KeyboardFocus::enable(this);
    setAccessibleName(QStringLiteral("star %1").arg(tag));
}

void JXRateStarButton::pop()
{
    if (!m_pop) {
        m_pop = new QVariantAnimation(this);
        m_pop->setDuration(2 * kPopMs);
        m_pop->setStartValue(1.0);
        // The star grows to 1.2 times its size by kPopMs and is back at 1.0 after twice that.
        m_pop->setKeyValueAt(0.5, 1.2);
        m_pop->setEndValue(1.0);
        m_pop->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_pop, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_scale = value.toDouble();
            update();
        });
    }
    // start() does nothing on a running animation, so it is stopped first and a second pop begins
    // from the start.
    m_pop->stop();
    m_pop->start();
}

void JXRateStarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = qMin(width(), height()) * 0.42 * m_scale;
    const double inner = outer * 0.45;
    QPainterPath star;
    // Ten corners, outer and inner in turn, 36 degrees apart from the top. A 30-pixel button at
    // scale 1.0 has radii of 12.6 and 5.67.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? inner : outer;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(JXColor::orangeColor());
    } else {
        painter.setPen(QPen(JXColor::grayColor(), 1.5));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(star);
}

JXRateView::JXRateView(const AppSeams &seams, QWidget *parent)
    : JXBaseView(parent)
    , m_seams(seams)
{
}

void JXRateView::setupLayout()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch();
    for (int tag = 1; tag <= 5; ++tag) {
        auto *button = new JXRateStarButton(tag, this);
        // The look follows the taps' own lighting, not the click's toggle.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // A checkable button has already flipped when clicked arrives; flipping it back keeps
            // the old look if pressRate turns the press down.
            button->setChecked(!button->isChecked());
            pressRate(button->tag());
        });
        row->addWidget(button);
        m_listButtonRate.append(button);
    }
    row->addStretch();
}

void JXRateView::setUserInteractionEnabled(bool enabled)
{
    m_interaction = enabled;
    // Tab skips the stars while they are off. pressRate clears only the flag, so the pressed star
    // keeps the focus during the lighting.
    for (JXRateStarButton *button : std::as_const(m_listButtonRate))
        button->setFocusPolicy(enabled ? Qt::TabFocus : Qt::NoFocus);
}

void JXRateView::pressRate(int tag)
{
    if (!m_interaction)
        return;
    m_interaction = false;
    if (!JXNetworkHelper::detectInternet()) {
        JXCommentText::showOfflineAlert();
        m_interaction = true;
        return;
    }
    if (!m_seams.user.checkIsLogin()) {
        JXCommentText::showLoginAlert(m_seams.navigator, QStringLiteral("Login"),
                                      QStringLiteral("You need login to rate this film"));
        m_interaction = true;
        return;
    }
    m_seams.tracker.trackEventWithView(QStringLiteral("Rate View"), QStringLiteral("Rate"),
                                       QStringLiteral("Rate"));
    setRateStar(0);
    for (JXRateStarButton *button : std::as_const(m_listButtonRate)) {
        // The list is in tag order, so no later star can belong to the rating.
        if (button->tag() > tag)
            break;
        // A press on star 3 lights the stars at 1, 2 and 3 times kStepMs; only the third goes on
        // to report, kReportMs later.
        m_seams.clock.singleShot(button->tag() * kStepMs, this, [this, button, tag] {
            button->pop();
            button->setChecked(true);
            if (button->tag() != tag)
                return;
            m_seams.clock.singleShot(kReportMs, this, [this, tag] {
                if (m_delegate)
                    m_delegate->didRateStar(tag);
            });
        });
    }
}

void JXRateView::setRateStar(int stars)
{
    // -1 lights none and 7 lights five. setChecked emits no clicked, so this starts no rating.
    const int lit = qBound(0, stars, 5);
    for (JXRateStarButton *button : std::as_const(m_listButtonRate))
        button->setChecked(button->tag() <= lit);
}

int JXRateView::litStars() const
{
    int lit = 0;
    for (const JXRateStarButton *button : m_listButtonRate)
        lit += button->isChecked() ? 1 : 0;
    return lit;
}
