#include "gui/app/LoadingViewController.h"

#include "core/base/BackgroundWork.h"
#include "core/base/Clock.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/overlays/JXActivityIndicatorView.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The picture drawBackgroundAhead started, and what it is drawn for.
struct BackgroundAhead
{
    QString name;
    QSize size;
    qreal devicePixelRatio = 0;
    QFuture<QImage> picture;
};

// An opaque picture as RGB32: a pixmap then takes it as it is, where one with an alpha
// channel is scanned and converted on the GUI thread.
QImage opaqueAsRgb32(QImage image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return image;
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

BackgroundAhead &backgroundAhead()
{
    static BackgroundAhead ahead;
    return ahead;
}

} // namespace

LoadingViewController::LoadingViewController(QWidget *parent)
    : BaseViewController(parent)
    , m_indicatorView(new JXActivityIndicatorView(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_indicatorView->resize(m_indicatorView->sizeHint());
    m_fadeTicks.setTimerType(Qt::PreciseTimer);
    connect(&m_fadeTicks, &QTimer::timeout, this, [this] {
        if (m_fadeTime.elapsed() >= kFadeMs)
            removeView();
        else
            update();
    });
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

void LoadingViewController::drawBackgroundAhead(const QSize &windowSize, bool pad,
                                                qreal devicePixelRatio)
{
    const QString name = backgroundImageName(windowSize, pad);
    if (name.isEmpty())
        return;
    backgroundAhead()
        = { name, windowSize, devicePixelRatio,
            QtConcurrent::run(&BackgroundWork::pool(), [name, windowSize, devicePixelRatio] {
                return opaqueAsRgb32(JXImage::rendered(name, windowSize, devicePixelRatio));
            }) };
}

void LoadingViewController::setupView()
{
    updateBackGroundImage();
    placeIndicator();
    m_indicatorView->startAnimating();
}

void LoadingViewController::updateBackGroundImage()
{
    const QString name = backgroundImageName(size(), DeviceHelper::isDeviceIPad());
    // The first show's resize asks again for the picture the setup has just drawn.
    if (!m_backGroundImage.isNull() && name == m_backgroundImageName
        && m_backGroundImage.deviceIndependentSize().toSize() == size()
        && m_backGroundImage.devicePixelRatio() == devicePixelRatioF()) {
        update();
        return;
    }
    m_backgroundImageName = name;
    BackgroundAhead ahead = std::exchange(backgroundAhead(), {});
    if (m_backgroundImageName.isEmpty())
        m_backGroundImage = {};
    else if (ahead.name == m_backgroundImageName && ahead.size == size()
             && ahead.devicePixelRatio == devicePixelRatioF())
        m_backGroundImage = QPixmap::fromImage(ahead.picture.result());
    else
        m_backGroundImage = JXImage::named(m_backgroundImageName, size(), {}, devicePixelRatioF());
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
    if (!m_hiding)
        m_fadeTo = {}; // taken for the old size
    m_frameOpacity = 0;
    if (m_indicatorView->isAnimating()) {
        updateBackGroundImage();
        placeIndicator();
    }
}

void LoadingViewController::prepareFade()
{
    if (m_hiding)
        return;
    m_fadeTo = underneath();
}

void LoadingViewController::hiddenView()
{
    if (m_hiding)
        return;
    // Two pictures, the splash with its spinner and what lies under it; each frame
    // blends them, so the splash stays opaque and nothing under it repaints until it
    // has gone. The splash is taken before it counts as hiding: its own paint draws
    // the fade from then on.
    m_fadeFrom = grab();
    m_hiding = true;
    m_indicatorView->stopAnimating();
    m_indicatorView->hide();
    if (m_fadeTo.isNull())
        m_fadeTo = underneath();
    const QScreen *shown = screen();
    const qreal rate = shown && shown->refreshRate() >= 10 ? shown->refreshRate() : 60.0;
    m_fadeTicks.setInterval(qMax(1, int(1000.0 / rate)));
    m_fadeTime.start();
    m_fadeTicks.start();
    update();
    // It takes clicks until it has gone, so it goes as soon as it looks gone: at the
    // fade's end, or when the fade's time has passed on the clock if that is first.
    Clock::shared().singleShot(kFadeMs, this, [this] { removeView(); });
}

QPixmap LoadingViewController::underneath() const
{
    // What the parent shows in the splash's place: its background and the siblings
    // below the splash.
    QWidget *parent = parentWidget();
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(JXColor::backgroundColor());
    if (!parent)
        return picture;
    parent->render(&picture, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    for (QObject *object : parent->children()) {
        auto *sibling = qobject_cast<QWidget *>(object);
        if (sibling == this)
            break;
        if (!sibling || !sibling->isVisible() || sibling->isWindow()
            || !sibling->geometry().intersects(geometry()))
            continue;
        const QRect shared = sibling->geometry() & geometry();
        sibling->render(&picture, shared.topLeft() - pos(),
                        QRegion(shared.translated(-sibling->pos())));
    }
    return picture;
}

qreal LoadingViewController::fadeOpacity() const
{
    if (!m_hiding)
        return 1.0;
    return qBound(0.0, 1.0 - double(m_fadeTime.elapsed()) / kFadeMs, 1.0);
}

void LoadingViewController::removeView()
{
    if (m_removed)
        return;
    m_removed = true;
    m_fadeTicks.stop();
    m_fadeFrom = {};
    m_fadeTo = {};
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

bool LoadingViewController::coveredByAnother() const
{
    // A widget drawn over the splash (an alert at launch) is in the screen's pixels
    // too, so they are not the last frame alone.
    const QWidget *widget = this;
    for (const QWidget *parent = parentWidget(); parent && !widget->isWindow();
         widget = parent, parent = parent->parentWidget()) {
        const QRect area(mapTo(parent, QPoint()), size());
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
            if (sibling && sibling->isVisible() && !sibling->isWindow()
                && sibling->geometry().intersects(area))
                return true;
        }
    }
    return false;
}

void LoadingViewController::paintFade(QPainter &painter, const QPaintEvent &event)
{
    const qreal opacity = fadeOpacity();
    QBackingStore *store = window()->backingStore();
    const bool onScreen = store && painter.paintEngine()
        && painter.paintEngine()->paintDevice() == store->paintDevice();
    const bool whole = QRegion(rect()).subtracted(event.region()).isEmpty();
    // A screen of another size was made afresh and no longer holds the last frame.
    if (!onScreen || store->size() != m_frameScreen)
        m_frameOpacity = 0;
    if (onScreen && whole && m_frameOpacity > opacity && !coveredByAnother()) {
        // The screen holds the last frame, the splash at m_frameOpacity over what it
        // uncovers: what it uncovers, drawn over that at the share the splash lost
        // since, makes this frame in one pass instead of two.
        painter.setOpacity(1.0 - opacity / m_frameOpacity);
        painter.drawPixmap(0, 0, m_fadeTo);
        m_frameOpacity = opacity;
        return;
    }
    // A part of the last frame drawn again (something under or over it changed)
    // keeps that frame's opacity, so the next frame can still build on it.
    const qreal drawn = onScreen && !whole && m_frameOpacity > 0 ? m_frameOpacity : opacity;
    painter.drawPixmap(0, 0, m_fadeTo);
    painter.setOpacity(drawn);
    painter.drawPixmap(0, 0, m_fadeFrom);
    if (onScreen && whole) {
        m_frameOpacity = coveredByAnother() ? 0 : drawn;
        m_frameScreen = store->size();
    }
}

void LoadingViewController::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_hiding) {
        paintFade(painter, *event);
        return;
    }
    if (m_backGroundImage.isNull())
        painter.fillRect(rect(), JXColor::backgroundColor());
    else
        painter.drawPixmap(rect(), m_backGroundImage);
}
