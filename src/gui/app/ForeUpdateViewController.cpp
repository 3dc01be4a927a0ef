/*
 * Covers a container with one screen, waits briefly, then decides from the service's JSON object
 * which text and buttons to reveal. showUpdateView creates the screen, viewDidLoad builds its
 * content fully transparent, and viewDidAppear starts the wait that ends in updateView, where the
 * decision is stored in m_notice and the content fades in. Both buttons end in close(), which sets
 * m_closing, fades the screen and then either removes it or runs a last callback. Those two
 * members gate the other steps: the back key gets no answer before a decision exists, and no
 * reveal or relayout starts once closing has begun.
 */
#include "gui/app/ForeUpdateViewController.h"

#include "core/base/Clock.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/model/JsonValue.h"
#include "core/push/OpenURLHelper.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/app/AppDelegate.h"
#include "gui/app/LoadingViewController.h"
#include "gui/ui/ground/JXWindowController.h"
#include "gui/ui/overlays/JXPopUpInfo.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QtMath>

namespace {

// A QPointer turns null by itself when the container deletes the screen, so current() cannot
// return a dangling pointer.
QPointer<ForeUpdateViewController> g_current;

// Reuses the widget's effect if it has one. Installing a second would delete the first, along with
// its opacity, while a running animation may still be driving it.
QGraphicsOpacityEffect *opacityOf(QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

void fade(QWidget *widget, qreal to, int ms, std::function<void()> then = {})
{
    QGraphicsOpacityEffect *effect = opacityOf(widget);
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(ms);
    // Starts from the present opacity and not from a fixed value, so a fade that begins halfway
    // through another does not jump.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(to);
    if (then)
        QObject::connect(animation, &QPropertyAnimation::finished, widget, std::move(then));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

ForeUpdateViewController::ForeUpdateViewController(const QJsonObject &client, bool force,
                                                   QWidget *parent)
    : BaseViewController(parent)
    , m_isForce(force)
    , m_objectDic(client)
{
    // Tells Qt not to erase the background first, which obliges paintEvent to cover the whole
    // rectangle each time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setScreenName(QStringLiteral("Update Screen"));
}

ForeUpdateViewController::~ForeUpdateViewController()
{
    // Clears the flag only when the screen dies without close(), for instance with its container.
    // After close() a new screen may already have set the flag again, and the old one must not
    // clear it while being deleted.
    if (!m_closing)
        JXShowLoginViewHelper::shareInstance().setShowForceUpdateView(false);
}

ForeUpdateViewController *ForeUpdateViewController::current()
{
    // A screen that is fading out counts as gone, so a new one can open during its last 500 ms.
    return g_current && !g_current->m_closing ? g_current.data() : nullptr;
}

ForeUpdateViewController *ForeUpdateViewController::showUpdateView(const QJsonObject &client,
                                                                   bool force, QWidget *container)
{
    // One screen at a time, however often the network comes back.
    if (current())
        return nullptr;
    // The container is the caller's choice first, then the main window, then the key window. With
    // none of them there is nothing to cover and the result is null.
    if (!container)
        container = AppDelegate::shareInstance().window();
    if (!container)
        container = JXWindowController::getKeyWindows();
    if (!container)
        return nullptr;
    auto *screen = new ForeUpdateViewController(client, force, container);
    g_current = screen;
    // The screen is a plain child and not part of a layout, so it has to watch the container's
    // resizes to keep covering it.
    container->installEventFilter(screen);
    screen->setGeometry(container->rect());
    // Loading comes before show() so that the child widgets exist when the screen appears.
    screen->loadViewIfNeeded();
    screen->show();
    screen->raise();
    JXPopUpInfo::keepAboveToasts(screen);
    QPointer<AppDelegate> delegate(&AppDelegate::shareInstance());
    // The delegate is told after 1000 ms, about when the content is fully visible: 500 ms of
    // waiting plus 500 ms of fading. The QPointer covers a delegate that is destroyed in the
    // meantime.
    Clock::shared().singleShot(kHideSplashAfterMs, screen, [delegate] {
        if (delegate)
            delegate->didCheckupdate();
    });
    return screen;
}

void ForeUpdateViewController::viewDidLoad()
{
    // Raised here and lowered in close() or, failing that, in the destructor; every way out must
    // lower it.
    JXShowLoginViewHelper::shareInstance().setShowForceUpdateView(true);
    const bool pad = DeviceHelper::isDeviceIPad();

    m_viewTitle = new QWidget(this);
    m_lbTitle = new QLabel(m_viewTitle);
    m_lbTitle->setAlignment(Qt::AlignCenter);
    m_lbTitle->setTextFormat(Qt::PlainText);
    m_lbTitle->setFont(JXFontFormat::boldFontWithSize(pad ? 22 : 17));
    JXStyleSheet::setLook(m_lbTitle, "whiteText");

    m_txtAlert = new QTextEdit(this);
    m_txtAlert->setReadOnly(true);
    m_txtAlert->setAcceptRichText(false);
    m_txtAlert->setFrameShape(QFrame::NoFrame);
    m_txtAlert->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtAlert->setFont(JXFontFormat::textNormalFont());
    JXStyleSheet::setLook(m_txtAlert, "updateNotes");
    m_txtAlert->viewport()->setAutoFillBackground(false);

    m_viewControl = new QWidget(this);
    m_btnDismiss = new QPushButton(JXLocalizedString(QStringLiteral("Dismiss")), m_viewControl);
    m_btnUpdate = new QPushButton(JXLocalizedString(QStringLiteral("Update")), m_viewControl);
    JXStyleSheet::setLook(m_btnDismiss, "updateButton");
    JXStyleSheet::setLook(m_btnUpdate, "updatePrimary");
    // Both buttons stay hidden until updateView knows which of them the notice offers.
    for (QPushButton *button : { m_btnDismiss, m_btnUpdate }) {
        button->setFont(JXFontFormat::boldFontWithSize(pad ? 15 : 14));
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
    }
    connect(m_btnUpdate, &QPushButton::clicked, this, &ForeUpdateViewController::clickUpdate);
    connect(m_btnDismiss, &QPushButton::clicked, this, &ForeUpdateViewController::clickDismiss);

    // The content shows half a second after the screen.
    for (QWidget *widget : { m_viewTitle, static_cast<QWidget *>(m_txtAlert), m_viewControl })
        opacityOf(widget)->setOpacity(0);
    layoutViews();
}

void ForeUpdateViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    updateBackGroundImage();
    // Appearing again after the decision starts no second wait. Two appearances within the first
    // 500 ms can still queue two calls, which updateView tolerates by keeping the first decision.
    if (!m_notice)
        Clock::shared().singleShot(kRevealDelayMs, this, [this] { updateView(); });
}

void ForeUpdateViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Registration waits for the screen to be closed; disappearing for another reason does not
    // trigger it.
    if (m_closing)
        AppDelegate::shareInstance().registerAPN();
}

void ForeUpdateViewController::updateBackGroundImage()
{
    // The name depends on size and device, so it is worked out again after each resize. An empty
    // name leaves a null pixmap, which paintEvent replaces with the plain background colour.
    m_backgroundImageName
        = LoadingViewController::backgroundImageName(size(), DeviceHelper::isDeviceIPad());
    m_backGroundImage = m_backgroundImageName.isEmpty()
        ? QPixmap()
        : JXImage::named(m_backgroundImageName, size(), {}, devicePixelRatioF());
    update();
}

void ForeUpdateViewController::updateView()
{
    // The delayed call can arrive after the screen has started to close.
    if (m_closing)
        return;
    if (!m_notice) {
        m_notice = UpdateNotice::decide(m_objectDic, m_isForce);
        // The key is written after decide() has answered, and m_notice keeps that answer, so
        // storing it does not alter what this screen shows. It is synchronized at once and not
        // left for a later write.
        if (m_notice->kind() == UpdateNotice::Kind::FirstAlert) {
            UserDefaults::setValue(UpdateNotice::kFirstAlertShownKey, true);
            UserDefaults::synchronize();
        }
    }
    // This kind has nothing to show, so the screen fades away with its title, text and buttons
    // still transparent.
    if (m_notice->kind() == UpdateNotice::Kind::FirstAlertSeen) {
        close({});
        return;
    }
    const UpdateNotice &notice = *m_notice;
    m_lbTitle->setText(JXLocalizedString(notice.offersUpdate() ? QStringLiteral("New version")
                                                               : QStringLiteral("Notice")));
    m_txtAlert->setPlainText(notice.text());
    // Centring has to follow setPlainText, which replaces the document's contents. Merging changes
    // only the alignment and keeps the blocks' other settings.
    QTextCursor all(m_txtAlert->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);

    // Only this kind renames both buttons. Another kind that offers an update keeps the "Update"
    // label from viewDidLoad, and a dismiss button beside it then reads "OK".
    if (notice.kind() == UpdateNotice::Kind::Update) {
        m_btnUpdate->setText(JXLocalizedString(QStringLiteral("Install")));
        m_btnDismiss->setText(JXLocalizedString(QStringLiteral("Cancel")));
    } else if (notice.offersDismiss()) {
        m_btnDismiss->setText(JXLocalizedString(QStringLiteral("OK")));
    }
    // Visibility must be settled before layoutViews below, which reads it to choose between a pair
    // and a single centred button.
    m_btnUpdate->setVisible(notice.offersUpdate());
    m_btnUpdate->setEnabled(notice.offersUpdate());
    m_btnDismiss->setVisible(notice.offersDismiss());
    m_btnDismiss->setEnabled(notice.offersDismiss());
    m_btnUpdate->setDefault(notice.offersUpdate());
    m_btnDismiss->setDefault(!notice.offersUpdate());
    // A lone OK is the screen's main action and looks it.
    JXStyleSheet::setLook(m_btnDismiss, notice.offersUpdate() ? "updateButton" : "updatePrimary");
    layoutViews();
    for (QWidget *widget : { m_viewTitle, static_cast<QWidget *>(m_txtAlert), m_viewControl })
        fade(widget, 1.0, kFadeMs);
    // Return presses the screen's main button, not something underneath.
    (notice.offersUpdate() ? m_btnUpdate : m_btnDismiss)->setFocus();
}

void ForeUpdateViewController::layoutViews()
{
    const bool pad = DeviceHelper::isDeviceIPad();
    const int w = width();
    const int h = height();
    const bool landscape = w > h;
    // The text starts just below the middle and the rest is placed from it. On a 375 by 667 phone
    // textY is 333 + 30 = 363, the text is 335 wide and the title sits at 363 - 26 - 6 = 331. The
    // room is 667 - 363 - 10 - 40 - 24 = 230, which is capped at 220.
    int textY = h / 2 + 30;
    if (pad)
        textY = landscape ? h / 2 + 50 : h / 2 + 10;
    const int margin = pad ? (landscape ? 212 : 104) : 20;
    const int textWidth = w - 2 * margin;
    const int controlHeight = pad ? 35 : 40;
    // The text view fits its text, up to the room above the bottom edge; longer
    // texts scroll.
    const int room = qBound(60, h - textY - 10 - controlHeight - (pad ? 60 : 24), pad ? 300 : 220);
    // The width is set first because the wrapped height depends on it. The height is then held
    // between 24 and the room, and the room is at least 60, so the bounds cannot cross.
    m_txtAlert->document()->setTextWidth(textWidth);
    const int needed = qCeil(m_txtAlert->document()->size().height()) + 2;
    const int textHeight = qBound(24, needed, room);
    const int titleHeight = pad ? 32 : 26;

    m_viewTitle->setGeometry(margin, textY - titleHeight - 6, textWidth, titleHeight);
    m_lbTitle->setGeometry(m_viewTitle->rect());
    m_txtAlert->setGeometry(margin, textY, textWidth, textHeight);

    // The buttons sit 10 points under the text; a lone button is centred.
    const QSize button = pad ? QSize(85, 35) : QSize((textWidth - 10) / 2, controlHeight);
    const int controlWidth = pad ? 2 * button.width() + 20 : textWidth;
    m_viewControl->setGeometry((w - controlWidth) / 2, textY + textHeight + 10, controlWidth,
                               controlHeight);
    m_btnDismiss->resize(button);
    m_btnUpdate->resize(button);
    // isVisibleTo asks whether a button would show if its parent did. isVisible would be false for
    // both during the first layout, before the screen itself is shown.
    const bool both
        = m_btnDismiss->isVisibleTo(m_viewControl) && m_btnUpdate->isVisibleTo(m_viewControl);
    // With the 335 wide phone row each button is (335 - 10) / 2 = 162 wide. A pair stands at 0 and
    // 173, a lone one at 86. On the tablet the row is 2 * 85 + 20 = 190 wide, giving 0 and 105, or
    // 52.
    const int centred = (controlWidth - button.width()) / 2;
    m_btnDismiss->move(both ? 0 : centred, 0);
    m_btnUpdate->move(both ? controlWidth - button.width() : centred, 0);
}

void ForeUpdateViewController::relayoutAfterTurn()
{
    updateBackGroundImage();
    layoutViews();
    // Before the decision the content must stay transparent; the pending updateView will reveal it
    // in the new layout.
    if (!m_notice)
        return;
    // The turn re-lays the screen; the decision made for it stands.
    for (QWidget *widget : { m_viewTitle, static_cast<QWidget *>(m_txtAlert), m_viewControl }) {
        opacityOf(widget)->setOpacity(0);
        fade(widget, 1.0, kRotateFadeMs);
    }
}

bool ForeUpdateViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the container's own resize counts, and a closing screen keeps its last size while it
    // fades. The event is then passed on to the base class, so the container still handles it.
    if (watched == parent() && event->type() == QEvent::Resize && !m_closing) {
        setGeometry(parentWidget()->rect());
        if (isViewLoaded())
            relayoutAfterTurn();
    }
    return BaseViewController::eventFilter(watched, event);
}

void ForeUpdateViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backGroundImage.isNull())
        painter.fillRect(rect(), JXColor::backgroundColor());
    else
        painter.drawPixmap(rect(), m_backGroundImage);
}

void ForeUpdateViewController::clickUpdate()
{
    // The address is opened before the screen closes, and an empty link skips that step only. A
    // forced update then ends the program after the fade, while an optional one just removes the
    // screen.
    const QString link = JsonValue::text(m_objectDic, QStringLiteral("link"));
    if (!link.isEmpty())
        OpenURLHelper::openAddress(link);
    if (m_isForce)
        close([] { Navigator::current().quit(); });
    else
        close({});
}

void ForeUpdateViewController::clickDismiss()
{
    close({});
}

// Returns true on each path, so the key is used up here even when it does nothing. A notice
// without a dismiss button answers with a toast inside the screen; with a height of 667 and the
// title at 331 the offset passed is 667 - 331 + 12 = 348.
bool ForeUpdateViewController::goBack()
{
    if (!m_notice || m_closing)
        return true; // not answerable yet, and nothing under it may take the key
    if (m_notice->offersDismiss()) {
        clickDismiss();
        return true;
    }
    // Inside the screen on every device, above the title: clear of the text.
    JXPopUpInfo::popInfoViewInsideView(
        JXLocalizedString(QStringLiteral("Update the app to continue")), this,
        height() - m_viewTitle->y() + kToastGap);
    return true;
}

void ForeUpdateViewController::close(std::function<void()> then)
{
    if (m_closing)
        return;
    // Set before anything else so that a second click or back key during the fade does nothing and
    // current() stops reporting this screen.
    m_closing = true;
    JXShowLoginViewHelper::shareInstance().setShowForceUpdateView(false);
    fade(this, 0.0, kFadeMs);
    // The fade is only a picture; the screen goes on the clock's time.
    Clock::shared().singleShot(kFadeMs, this, [this, then = std::move(then)] {
        // With a callback the screen is neither hidden nor deleted. Without one it is hidden at
        // once, and deleteLater puts off its destruction until this function, which runs on its
        // behalf, has returned.
        if (then) {
            then(); // the program ends; the screen stays until it does
            return;
        }
        hide();
        deleteLater();
    });
}
