/*
 * Searches the widget tree depth first, from the last child, which is stacked in front, back to
 * the first, for the widget that takes a back key. Children that are hidden, transparent to the
 * mouse or windows of their own are skipped with everything inside them.
 */
#include "gui/ui/ground/BackTarget.h"

#include <QWidget>

namespace {

bool counts(const QWidget *child)
{
    return child && !child->isWindow() && child->isVisible()
        && !child->testAttribute(Qt::WA_TransparentForMouseEvents);
}

bool covers(const QWidget *child, const QWidget *parent)
{
    return child->geometry().contains(parent->rect());
}

// The frontmost target among parent's children, deepest first. A child that
// covers its parent and holds no target hides everything behind it.
BackTarget *frontmost(QWidget *parent, QWidget **cover)
{
    const QObjectList &children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (!(*it)->isWidgetType())
            continue;
        auto *child = static_cast<QWidget *>(*it);
        if (!counts(child))
            continue;
        // Null keeps covers found deeper out of the report. One that ends the search inside this
        // child doesn't end it among the siblings behind.
        if (BackTarget *inner = frontmost(child, nullptr))
            return inner;
        if (auto *target = dynamic_cast<BackTarget *>(child))
            return target;
        if (covers(child, parent)) {
            if (cover)
                *cover = child;
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

BackTarget *BackTarget::topmostIn(QWidget *window, QWidget **cover)
{
    if (cover)
        *cover = nullptr;
    return window ? frontmost(window, cover) : nullptr;
}
