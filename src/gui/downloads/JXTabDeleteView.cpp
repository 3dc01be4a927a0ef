/*
 * Builds the edit bar with its select and delete buttons and slides it in and out at the bottom of
 * its parent. setupLayout has to run first: it makes the buttons, starts listening for language
 * changes and leaves the bar hidden. Presses go out through the delegate; the bar itself touches
 * no items and knows nothing of the page's list. Each call of setTabDeleteViewHidden puts the
 * toggle back to "Select all", so one edit session does not inherit the toggle of the last.
 */
#include "gui/downloads/JXTabDeleteView.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPropertyAnimation>
#include <QPushButton>

JXTabDeleteView::JXTabDeleteView(QWidget *parent)
    : JXBaseView(parent)
{
}

JXTabDeleteView::~JXTabDeleteView()
{
    // The language callback holds a bare pointer to this bar, so it must be gone before the bar
    // is.
    NotificationManager::removeObserver(this);
}

bool JXTabDeleteView::goBack()
{
    // Sliding out, edit mode is already over: the key goes no further.
    if (m_isEditing && m_delegate)
        m_delegate->didAskToLeaveEdit();
    return m_isEditing;
}

int JXTabDeleteView::barHeight()
{
    // The layout's margins take 2 pixels above and 2 below, which leaves the buttons 40 of 44
    // pixels, or 52 of 56 on an iPad.
    return DeviceHelper::isDeviceIPad() ? 56 : 44;
}

void JXTabDeleteView::setupLayout()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::selectionColor());
    setPalette(palette);
    m_buttonSelectAll = new QPushButton(this);
    m_buttonDeleteAll = new QPushButton(this);
    m_buttonSelectAll->setIconSize(QSize(kCheckSide, kCheckSide));
    // Under the mouse or pressed, a button shows a fill that keeps its text clear of
    // the edges; the keyboard's mark shows on it as on the app's other buttons.
    for (QPushButton *button : { m_buttonSelectAll, m_buttonDeleteAll }) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(JXMetrics::buttonHeight);
        KeyboardFocus::enable(button);
    }
    JXStyleSheet::setLook(m_buttonSelectAll, "selectAll");
    JXStyleSheet::setLook(m_buttonDeleteAll, "deleteAll");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    // Each button is as wide as its text and its margins, so a fill wraps the text.
    layout->addWidget(m_buttonSelectAll, 0);
    layout->addStretch(1);
    layout->addWidget(m_buttonDeleteAll, 0);
    connect(m_buttonSelectAll, &QPushButton::clicked, this, &JXTabDeleteView::pressSelectAll);
    connect(m_buttonDeleteAll, &QPushButton::clicked, this, &JXTabDeleteView::pressDeleteAll);
    NotificationManager::registerWhenDidChangeLanguageOnServer(
        this, [this](const QVariant &) { notificationChangeLanguage(); });
    updateStateSelectAll(true);
    // The delete button gets its text only in this routine, so it is run once by hand here.
    notificationChangeLanguage();
    // A child that is not hidden explicitly would appear together with its parent.
    hide();
}

void JXTabDeleteView::notificationChangeLanguage()
{
    // Passing the remembered value fetches the text again in the new language without changing
    // what the toggle offers.
    updateStateSelectAll(m_isSelectAll);
    m_buttonDeleteAll->setText(JXLocalizedString(QStringLiteral("Delete")));
}

QString JXTabDeleteView::selectAllText() const
{
    return m_buttonSelectAll ? m_buttonSelectAll->text() : QString();
}

// The picture shows the present state and the text the next action: offering "Select all" goes
// with the unticked box. Before setupLayout there is no button, and only the flags change.
void JXTabDeleteView::updateStateSelectAll(bool offerSelectAll)
{
    m_isEditing = offerSelectAll;
    m_isSelectAll = offerSelectAll;
    if (m_buttonSelectAll) {
        // The box is drawn, not a character: symbol glyphs are missing from many fonts.
        m_selectAllImageName = offerSelectAll ? QStringLiteral("btn_library_unselect.png")
                                              : QStringLiteral("btn_library_select.png");
        m_buttonSelectAll->setIcon(
            QIcon(JXImage::named(m_selectAllImageName, QSize(kCheckSide, kCheckSide))));
        m_buttonSelectAll->setText(JXLocalizedString(
            offerSelectAll ? QStringLiteral("Select all") : QStringLiteral("Unselect all")));
    }
}

void JXTabDeleteView::pressSelectAll()
{
    // The flip comes first, so the delegate is told the negated new value. On the first press
    // after opening, the flag goes from true to false, the text becomes "Unselect all" and the
    // delegate gets true.
    updateStateSelectAll(!m_isEditing);
    if (m_delegate)
        m_delegate->didPressSelectAll(!m_isEditing);
}

void JXTabDeleteView::pressDeleteAll()
{
    if (m_delegate)
        m_delegate->didPressDelete();
}

void JXTabDeleteView::setTabDeleteViewHidden(bool hidden, const std::function<void()> &complete)
{
    QWidget *host = parentWidget();
    const int height = barHeight();
    const int hostHeight = host ? host->height() : 0;
    const int width = host ? host->width() : this->width();
    const QRect shown(0, hostHeight - height, width, height);
    // One bar height below the host's bottom edge. With a host 600 high and a bar of 44, the bar
    // rests at y 556 and waits out of sight at y 644.
    const QRect gone(0, hostHeight + height, width, height);
    updateStateSelectAll(true);
    // Must follow updateStateSelectAll, which writes m_isEditing too and would leave it true for a
    // bar that is sliding out.
    m_isEditing = !hidden;
    if (!hidden) {
        setGeometry(gone);
        show();
        raise();
    }
    auto *slide = new QPropertyAnimation(this, "geometry", this);
    slide->setDuration(kSlideMs);
    // Sliding in, this is the place just set below the edge; sliding out, it is wherever the bar
    // stands now.
    slide->setStartValue(geometry());
    slide->setEndValue(hidden ? gone : shown);
    // The callback runs after the slide, and after hide() when sliding out. If the bar is
    // destroyed before that, it does not run.
    connect(slide, &QPropertyAnimation::finished, this, [this, hidden, complete] {
        if (hidden)
            hide();
        if (complete)
            complete();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
