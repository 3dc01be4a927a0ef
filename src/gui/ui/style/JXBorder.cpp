/*
 * Rounds and borders a view through one child widget laid over it, and fades views with an opacity
 * effect. That child holds the radius, width and colour: the setters write into it and call
 * follow(), and the getters look it up and read it back. From then on it watches the view's
 * resizes and new children to stay fitted and on top. The fades share nothing with the border;
 * each puts its own graphics effect on the view in place of the one there.
 */
#include "gui/ui/style/JXBorder.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace {

const char kDecorationName[] = "jx_border";

// Draws the border over the view and keeps the rounded mask in step with its size.
class BorderDecoration : public QWidget
{
public:
    // The first follow() runs while radius is still 0, so making a decoration clears a mask the
    // view already had. The caller then sets the fields and calls follow() again.
    explicit BorderDecoration(QWidget *view)
        : QWidget(view)
    {
        setObjectName(QLatin1String(kDecorationName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        view->installEventFilter(this);
        follow();
    }

    double radius = 0;
    double width = 0;
    QColor color;

    // Call it after changing radius, width or color: they are plain fields and refresh nothing by
    // themselves.
    void follow()
    {
        QWidget *view = parentWidget();
        setGeometry(view->rect());
        raise();
        if (radius > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(view->rect()), radius, radius);
            view->setMask(QRegion(path.toFillPolygon().toPolygon()));
        } else {
            view->clearMask();
        }
        // A child added to a parent already on screen starts hidden.
        show();
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget()) {
            // A new child lands above the border. Raising waits for the event loop, because
            // ChildAdded arrives while the child is still being constructed.
            if (event->type() == QEvent::Resize)
                follow();
            else if (event->type() == QEvent::ChildAdded)
                QTimer::singleShot(0, this, [this] { raise(); });
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (width <= 0 || !color.isValid())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, width);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half of it would fall outside the view. With width 2
        // and radius 6 the path moves in by 1 and takes radius 5, which leaves the outer edge at
        // 6.
        const qreal inset = width / 2.0;
        const qreal r = qMax(0.0, radius - inset);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), r, r);
    }
};

BorderDecoration *decorationOf(QWidget *view, bool create)
{
    auto *decoration = view->findChild<BorderDecoration *>(QLatin1String(kDecorationName),
                                                           Qt::FindDirectChildrenOnly);
    if (!decoration && create)
        decoration = new BorderDecoration(view);
    return decoration;
}

} // namespace

void JXBorder::addBorderForImage(QWidget *view, double radius, const QColor &color)
{
    addBorderForImage(view, radius, 1.0, color);
}

void JXBorder::addBorderForImage(QWidget *view, double radius, double borderWidth,
                                 const QColor &color)
{
    if (!view)
        return;
    BorderDecoration *decoration = decorationOf(view, true);
    decoration->radius = radius;
    decoration->width = borderWidth;
    decoration->color = color;
    decoration->follow();
}

void JXBorder::bounceView(QWidget *view, double radius)
{
    if (!view)
        return;
    BorderDecoration *decoration = decorationOf(view, true);
    decoration->radius = radius;
    // A border set earlier keeps its width and colour; a fresh decoration has width 0 and paints
    // nothing.
    decoration->follow();
}

double JXBorder::cornerRadius(const QWidget *view)
{
    BorderDecoration *decoration
        = view ? decorationOf(const_cast<QWidget *>(view), false) : nullptr;
    return decoration ? decoration->radius : 0.0;
}

double JXBorder::borderWidth(const QWidget *view)
{
    BorderDecoration *decoration
        = view ? decorationOf(const_cast<QWidget *>(view), false) : nullptr;
    return decoration ? decoration->width : 0.0;
}

void JXBorder::addAnimationFateForView(QWidget *view, double duration,
                                       const std::function<void(bool)> &complete)
{
    if (view) {
        auto *effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(0.0);
        view->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity");
        // Seconds become milliseconds, 0.3 giving 300; a negative duration counts as 0.
        fade->setDuration(qMax(0, int(duration * 1000)));
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QObject::connect(fade, &QPropertyAnimation::finished, view, [view, effect] {
            // A finished fade leaves no effect behind: effects make every repaint costly.
            QMetaObject::invokeMethod(
                view,
                [view, effect] {
                    // Another fade may have put its own effect on the view by now, and that one
                    // has to stay.
                    if (view->graphicsEffect() == effect)
                        view->setGraphicsEffect(nullptr);
                },
                Qt::QueuedConnection);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Runs for a null view as well, so a caller's next step is not lost.
    if (complete)
        complete(true);
}

void JXBorder::fadeOutView(QWidget *view, int ms, const std::function<void()> &done)
{
    auto *effect = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", view);
    fade->setDuration(qMax(0, ms));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The view is the context of the connection: if it is destroyed before the fade ends, done
    // does not run.
    QObject::connect(fade, &QPropertyAnimation::finished, view, [done] {
        if (done)
            done();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
