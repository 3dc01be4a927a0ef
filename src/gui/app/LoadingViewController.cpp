#include "gui/app/LoadingViewController.h"

#include "core/base/Clock.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/JXActivityIndicatorView.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXImage.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

LoadingViewController::LoadingViewController(QWidget *parent)
    : BaseViewController(parent)
    , m_indicatorView(new JXActivityIndicatorView(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_indicatorView->resize(m_indicatorView->sizeHint());
}

QString LoadingViewController::backgroundImageName(const QSize &windowSize, bool pad)
{
    if (pad) {
        return windowSize.width() > windowSize.height() ? QStringLiteral("splash-ipad-ngang.png")
                                                        : QStringLiteral("splash-ipad-doc.png");
    }
    switch (qMax(windowSize.width(), windowSize.height())) {
    case 480:
        return QStringLiteral("splash-film-iphone4.png");
    case 568:
        return QStringLiteral("splash-film.png");
    case 667:
        return QStringLiteral("splash-iphone6.png");
    case 736:
        return QStringLiteral("splash-1242x2208.png");
    default:
        return {};
    }
}

void LoadingViewController::setupView()
{
    updateBackGroundImage();
    placeIndicator();
    m_indicatorView->startAnimating();
}

void LoadingViewController::updateBackGroundImage()
{
    m_backgroundImageName = backgroundImageName(size(), DeviceHelper::isDeviceIPad());
    m_backGroundImage = m_backgroundImageName.isEmpty()
        ? QPixmap()
        : JXImage::named(m_backgroundImageName, size(), {}, devicePixelRatioF());
    update();
}

void LoadingViewController::placeIndicator()
{
    m_indicatorView->move(width() / 2 - 10, height() * 2 / 3);
}

void LoadingViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    placeIndicator();
}

void LoadingViewController::resizeEvent(QResizeEvent *event)
{
    BaseViewController::resizeEvent(event);
    if (m_indicatorView->isAnimating()) {
        updateBackGroundImage();
        placeIndicator();
    }
}

void LoadingViewController::hiddenView()
{
    if (m_hiding)
        return;
    m_hiding = true;
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // It takes clicks until it has gone, so it goes as soon as it looks gone: at the
    // fade's end, or when the fade's time has passed on the clock if that is first.
    connect(fade, &QAbstractAnimation::finished, this, &LoadingViewController::removeView);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    Clock::shared().singleShot(kFadeMs, this, [this] { removeView(); });
}

void LoadingViewController::removeView()
{
    if (m_removed)
        return;
    m_removed = true;
    m_indicatorView->stopAnimating();
    hide();
    deleteLater();
}

void LoadingViewController::mousePressEvent(QMouseEvent *event)
{
    // Nothing under the splash answers a click while it shows, fading or not.
    event->accept();
}

void LoadingViewController::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void LoadingViewController::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void LoadingViewController::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void LoadingViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backGroundImage.isNull())
        painter.fillRect(rect(), JXColor::backgroundColor());
    else
        painter.drawPixmap(rect(), m_backGroundImage);
}
