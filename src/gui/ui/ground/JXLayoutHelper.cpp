/*
 * Turns each pinning call into constants kept on a small QObject child of the view, one for each
 * container it is pinned to, and works out the view's geometry from them. The public methods go
 * through pin(), which finds or creates that object and sets the values one by one. Values from
 * earlier calls stay, so separate calls combine. The object also filters the container's events
 * and computes the geometry again when the container moves or resizes.
 */
#include "gui/ui/ground/JXLayoutHelper.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

enum Attribute { Leading, Trailing, CenterX, Width, Top, Bottom, CenterY, Height, AttributeCount };

const char kConstraintsName[] = "jx_constraints";

// The constraints of one view against one container.
class Constraints : public QObject
{
public:
    // The view owns this object, the container doesn't: if the container is deleted first, its
    // QPointer turns null and apply() does nothing.
    Constraints(QWidget *view, QWidget *container)
        : QObject(view)
        , m_view(view)
        , m_container(container)
    {
        // Without Q_OBJECT the class can't be told from other QObjects by findChildren, so
        // constraintsOf() relies on this name.
        setObjectName(QLatin1String(kConstraintsName));
        container->installEventFilter(this);
    }

    QWidget *container() const { return m_container; }

    void set(Attribute attribute, double constant)
    {
        m_values[attribute] = constant;
        apply();
    }

    void apply()
    {
        if (!m_view || !m_container)
            return;
        QWidget *parent = m_view->parentWidget();
        QRectF box(QPointF(0, 0), QSizeF(m_container->size()));
        // The container may be elsewhere in the tree, so its origin goes through global
        // coordinates into those of the view's parent, which setGeometry expects.
        if (parent && parent != m_container)
            box.moveTopLeft(QPointF(parent->mapFromGlobal(m_container->mapToGlobal(QPoint(0, 0)))));
        const QRect frame = m_view->geometry();
        const auto [x, width] = solve(box.left(), box.width(), frame.x(), frame.width(), Leading,
                                      Trailing, CenterX, Width);
        const auto [y, height] = solve(box.top(), box.height(), frame.y(), frame.height(), Top,
                                       Bottom, CenterY, Height);
        // Insets larger than the container give a negative length, which becomes 0 here.
        m_view->setGeometry(qRound(x), qRound(y), qMax(0, qRound(width)), qMax(0, qRound(height)));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_container
            && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            apply();
        return false;
    }

private:
    std::pair<double, double> solve(double origin, double extent, double current,
                                    double currentSize, Attribute start, Attribute end,
                                    Attribute centre, Attribute size) const
    {
        const auto &s = m_values[start];
        const auto &e = m_values[end];
        const auto &c = m_values[centre];
        const double length = m_values[size] ? *m_values[size] : currentSize;
        // Two edges decide the length and override a stored size: origin 0, extent 400, start 10
        // and end -10 give position 10, length 380. The order of these tests sets the precedence,
        // so a centre counts only when no edge is set.
        if (s && e)
            return { origin + *s, extent + *e - *s };
        if (s)
            return { origin + *s, length };
        // With extent 400, constant -20 and length 100, the view starts at 400 - 20 - 100 = 280.
        if (e)
            return { origin + extent + *e - length, length };
        if (c)
            return { origin + extent / 2 + *c - length / 2, length };
        return { current, length };
    }

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_container;
    // An empty value means not pinned, which differs from a constant of 0.
    std::optional<double> m_values[AttributeCount];
};

Constraints *constraintsOf(QWidget *view, QWidget *container)
{
    const auto existing = view->findChildren<Constraints *>(QLatin1String(kConstraintsName),
                                                            Qt::FindDirectChildrenOnly);
    for (Constraints *constraints : existing) {
        if (constraints->container() == container)
            return constraints;
    }
    return new Constraints(view, container);
}

void pin(QWidget *view, QWidget *container,
         std::initializer_list<std::pair<Attribute, double>> values)
{
    if (!view || !container)
        return;
    Constraints *constraints = constraintsOf(view, container);
    // Each set() applies at once, so the view can pass through intermediate frames before the last
    // value is in.
    for (const auto &[attribute, constant] : values)
        constraints->set(attribute, constant);
}

} // namespace

void JXLayoutHelper::centerHoriView(QWidget *view, QWidget *container, double bot)
{
    if (!view)
        return;
    // The size is read once, before any pin moves the view, and stays fixed: a later resize of the
    // view itself is undone the next time the constraints apply.
    pin(view, container,
        { { CenterX, 0 }, { Bottom, bot }, { Width, view->width() }, { Height, view->height() } });
}

void JXLayoutHelper::centerView(QWidget *view, QWidget *container)
{
    if (!view)
        return;
    pin(view, container,
        { { CenterX, 0 }, { CenterY, 0 }, { Width, view->width() }, { Height, view->height() } });
}

void JXLayoutHelper::alightTopBotLeftRight(QWidget *view, QWidget *container)
{
    alightTopBotLeftRightWithConstrainTop(view, container, 0, 0, 0, 0);
}

void JXLayoutHelper::alightTopBotLeftRightWithConstrainTop(QWidget *view, QWidget *container,
                                                           double top, double bot, double right,
                                                           double left)
{
    pin(view, container, { { Top, top }, { Bottom, bot }, { Leading, left }, { Trailing, right } });
}

void JXLayoutHelper::alightTopLeft(QWidget *view, QWidget *container, double top, double left,
                                   double width, double height)
{
    pin(view, container, { { Leading, left }, { Top, top }, { Width, width }, { Height, height } });
}

void JXLayoutHelper::alightRight(QWidget *view, QWidget *container, double right)
{
    pin(view, container, { { Trailing, right } });
}

void JXLayoutHelper::alightTop(QWidget *view, QWidget *container, double top)
{
    pin(view, container, { { Top, top } });
}

void JXLayoutHelper::alightBot(QWidget *view, QWidget *container, double bot)
{
    pin(view, container, { { Bottom, bot } });
}

void JXLayoutHelper::centerX(QWidget *view, QWidget *container)
{
    pin(view, container, { { CenterX, 0 } });
}

// Has no effect while both top and bottom are pinned, since solve() then takes the height from the
// edges.
void JXLayoutHelper::pinHeight(QWidget *view, QWidget *container, double height)
{
    pin(view, container, { { Height, height } });
}

void JXLayoutHelper::pinWidght(QWidget *view, QWidget *container, double width)
{
    pin(view, container, { { Width, width } });
}
