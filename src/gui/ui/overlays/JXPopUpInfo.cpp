/*
 * Shows short messages near the bottom of a container and keeps them under registered widgets. The
 * public calls queue their work to the application's thread, where show makes a toast and present
 * sizes, places, stacks and fades it. Two static lists, one of keepers and one of live toasts, let
 * either side be restacked when the other grows; both drop dead entries on access. The lists have
 * no lock, so keepAboveToasts belongs on the GUI thread.
 */
#include "gui/ui/overlays/JXPopUpInfo.h"

#include "core/base/Clock.h"
#include "core/base/FormFactor.h"
#include "gui/ui/ground/JXLayoutHelper.h"
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXBorder.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {
constexpr int kPaddingX = 18;
constexpr int kPaddingY = 8;

QWidget *applicationWindow()
{
    if (QWidget *window = Shell::current().window())
        return window;
    return JXWindowController::getKeyWindows();
}

// What stays above toasts, and the toasts showing now.
QList<QPointer<QWidget>> &keepers()
{
    static QList<QPointer<QWidget>> list;
    list.removeAll(nullptr);
    return list;
}

QList<QPointer<JXPopUpInfo>> &liveToasts()
{
    static QList<QPointer<JXPopUpInfo>> list;
    list.removeAll(nullptr);
    return list;
}

// The ancestor of the widget (or the widget) whose parent is the given one.
QWidget *branchUnder(QWidget *parent, QWidget *widget)
{
    // With a page P directly in the parent and the widget deep inside P, this stops at P; a widget
    // outside the parent climbs to null.
    while (widget && widget->parentWidget() != parent)
        widget = widget->parentWidget();
    return widget;
}
} // namespace

void JXPopUpInfo::keepAboveToasts(QWidget *widget)
{
    if (!widget || keepers().contains(widget))
        return;
    keepers().append(widget);
    // Toasts already up move too, since their own restacking ran before this keeper was known.
    for (const QPointer<JXPopUpInfo> &toast : liveToasts())
        toast->stackUnderKeepers();
}

// Under the lowest of the alerts and update screens in the toast's container, and
// under the part of the container that holds one deeper down where the two meet. A
// keeper in a screen under the container's stacking is out of reach (the toast is
// under it already), and one the toast sits inside of is left alone.
void JXPopUpInfo::stackUnderKeepers()
{
    QWidget *container = parentWidget();
    if (!container)
        return;
    // Qt keeps child widgets in stacking order, lowest first, so the smallest index is the
    // bottommost: with keepers at 3 and 5 the toast goes under 3, and so under both.
    const QObjectList &siblings = container->children();
    const QRect mine(mapTo(window(), QPoint(0, 0)), size());
    qsizetype lowest = -1;
    for (const QPointer<QWidget> &keeper : keepers()) {
        if (keeper->window() != window() || keeper == container || keeper->isAncestorOf(container))
            continue;
        QWidget *branch = branchUnder(container, keeper);
        if (!branch)
            continue;
        // A keeper that is a direct child counts wherever it lies. For a deeper one the toast
        // would slip under its whole branch, so that is done only where the two rectangles overlap
        // in window coordinates.
        if (branch != keeper
            && !mine.intersects(QRect(keeper->mapTo(window(), QPoint(0, 0)), keeper->size())))
            continue;
        const qsizetype at = siblings.indexOf(branch);
        if (at >= 0 && (lowest < 0 || at < lowest))
            lowest = at;
    }
    if (lowest >= 0)
        stackUnder(static_cast<QWidget *>(siblings.at(lowest)));
}

JXPopUpInfo::JXPopUpInfo(QWidget *parent)
    : JXBaseView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A QWidget subclass needs this to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    JXStyleSheet::setLook(this, "popUpInfo");
}

void JXPopUpInfo::setupLayout()
{
    m_labelInfo = new QLabel(this);
    m_labelInfo->setTextFormat(Qt::PlainText);
    m_labelInfo->setWordWrap(true);
    m_labelInfo->setAlignment(Qt::AlignCenter);
    m_labelInfo->setFont(JXFontFormat::normalFontWithSize(FormFactor::isDeviceIPad() ? 15 : 14));
    QPalette palette = m_labelInfo->palette();
    palette.setColor(QPalette::WindowText, JXColor::popUpTextColor());
    m_labelInfo->setPalette(palette);
}

void JXPopUpInfo::popInfoViewWithTextOnView(const QString &text, QWidget *onView,
                                            double distanceFromBottom)
{
    // The view may be deleted before the queued call runs; the pointer is then null and show does
    // nothing. On the tablet the view is not used, so its end does not matter.
    QPointer<QWidget> view(onView);
    QMetaObject::invokeMethod(
        qApp,
        [text, view, distanceFromBottom] {
            QWidget *container = FormFactor::isDeviceIPad() ? applicationWindow() : view.data();
            show(text, container, distanceFromBottom);
        },
        Qt::QueuedConnection);
}

void JXPopUpInfo::popInfoViewInsideView(const QString &text, QWidget *view,
                                        double distanceFromBottom)
{
    QPointer<QWidget> container(view);
    QMetaObject::invokeMethod(
        qApp,
        [text, container, distanceFromBottom] {
            if (container)
                show(text, container, distanceFromBottom);
        },
        Qt::QueuedConnection);
}

void JXPopUpInfo::popInfoViewWithText(const QString &text)
{
    QMetaObject::invokeMethod(
        qApp,
        [text] {
            show(text, applicationWindow(),
                 FormFactor::isDeviceIPad() ? kPadDistance : kPhoneDistance);
        },
        Qt::QueuedConnection);
}

void JXPopUpInfo::popInfoViewWithTextWithDistanceFromBottom(const QString &text,
                                                            double distanceFromBottom,
                                                            QWidget *fromView)
{
    popInfoViewWithTextOnView(text, fromView, distanceFromBottom);
}

void JXPopUpInfo::show(const QString &text, QWidget *container, double distance)
{
    if (!container)
        return; // nowhere to show it
    auto *toast = drawJXView<JXPopUpInfo>(container);
    toast->present(text, container, distance);
}

void JXPopUpInfo::present(const QString &text, QWidget *container, double distance)
{
    m_labelInfo->setText(text);
    // Ten points a character, but never so narrow that a word is cut, nor wider
    // than the container: a long text wraps onto more lines instead.
    const int natural = m_labelInfo->fontMetrics().horizontalAdvance(text) + 2 * kPaddingX;
    // In a container 375 wide the limit is 375 - 32 = 343: 50 characters ask for at least 500 and
    // get 343, leaving the label 307. The floor of 56 leaves the text 20 even in a tiny container.
    const int widest = qMax(2 * kPaddingX + 20, container->width() - 2 * kSideMargin);
    const int width = qMin(qMax(kWidthPerCharacter * int(text.size()), natural), widest);
    const int textHeight = m_labelInfo->heightForWidth(width - 2 * kPaddingX);
    // A text 40 high gives 56; one 17 high would give 33 and gets 47.
    const int height = qMax(kHeight, textHeight + 2 * kPaddingY);
    setGeometry(0, 0, width, height);
    m_labelInfo->setGeometry(kPaddingX, 0, width - 2 * kPaddingX, height);

    JXLayoutHelper::centerHoriView(this, container, -distance);
    JXBorder::bounceView(this, qMin<double>(kCornerRadius, height / 2.0));
    // Order matters: the geometry is set by now because the overlap test reads it, and the raise
    // comes before the restacking, which it would otherwise undo.
    raise();
    liveToasts().append(this);
    stackUnderKeepers();
    // Qualified because the static show of this class hides the inherited one.
    QWidget::show();
    JXFade::fade(this, 0.0, 1.0, kFadeMs);

    QPointer<JXPopUpInfo> self(this);
    // The wait counts from here, fade-in included, so the toast is at full opacity for about 1800
    // ms.
    Clock::shared().singleShot(kShowMs, this, [self] {
        if (!self)
            return;
        JXFade::fade(self, 1.0, 0.0, kFadeMs, [self] {
            if (self)
                self->deleteLater();
        });
    });
}
