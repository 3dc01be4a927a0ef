/*
 * Runs the pull-to-refresh header as a small state machine and paints its arrow. The list's pull
 * distances flip the state between Normal and Pulling; a release at or past the threshold asks the
 * delegate to reload and enters Loading, where further reports are ignored until the list says the
 * reload finished. setState alone assigns the state, and changes the labels, spinner and arrow
 * with it. moveInset stands apart: it animates a gap through the pointer and callback its caller
 * passes in.
 */
#include "gui/ui/lists/BaseRefreshTableHeaderView.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "gui/ui/overlays/JXActivityIndicatorView.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVariantAnimation>
#include <QtMath>

const QString BaseRefreshTableHeaderView::kLastRefreshKey
    = QStringLiteral("KVQRefreshTableView_LastRefresh");

namespace {
constexpr int kArrowWidth = 20;
constexpr int kArrowHeight = 40;
const QColor kHeaderColor = JXColor::barColor();
} // namespace

BaseRefreshTableHeaderView::BaseRefreshTableHeaderView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kHeaderColor);
    palette.setColor(QPalette::WindowText, JXColor::whiteColor());
    setPalette(palette);

    m_lastUpdatedLabel = new QLabel(this);
    m_lastUpdatedLabel->setFont(JXFontFormat::captionFont());
    m_statusLabel = new QLabel(this);
    m_statusLabel->setFont(JXFontFormat::boldFontWithSize(13));
    for (QLabel *label : { m_statusLabel, m_lastUpdatedLabel }) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText,
                              label == m_statusLabel ? JXColor::whiteColor()
                                                     : JXColor::refreshTextColor());
        label->setPalette(labelPalette);
    }
    m_activityView = new JXActivityIndicatorView(this);
    m_activityView->resize(20, 20);
    // Runs last because it writes to both labels and the spinner. No delegate is set yet, so the
    // date line starts empty.
    setState(Normal);
}

void BaseRefreshTableHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Everything is measured up from the bottom edge, the part that a pull uncovers first.
    const int h = height();
    m_lastUpdatedLabel->setGeometry(0, h - 26, width(), 18);
    m_statusLabel->setGeometry(0, h - 46, width(), 20);
    m_activityView->move(25, h - 38);
}

void BaseRefreshTableHeaderView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_arrowHidden)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF arrow(25, height() - 65, kArrowWidth, kArrowHeight);
    // Turning about the arrow's own centre takes a shift to it, the turn, and the shift back; a
    // bare rotate would swing the arrow around the widget's corner.
    painter.translate(arrow.center());
    painter.rotate(qRadiansToDegrees(m_arrowRotation));
    painter.translate(-arrow.center());
    painter.drawPixmap(
        arrow.topLeft(),
        JXImage::named(QStringLiteral("blueArrow.png"), QSize(kArrowWidth, kArrowHeight)));
}

void BaseRefreshTableHeaderView::turnArrow(double to, bool animated)
{
    // A turn still running would keep writing m_arrowRotation against the new one. An animated
    // turn starts from the angle reached so far, so reversing midway does not jump.
    if (m_arrowAnimation)
        m_arrowAnimation->stop();
    if (!animated) {
        m_arrowRotation = to;
        update();
        return;
    }
    auto *turn = new QVariantAnimation(this);
    turn->setDuration(kArrowMs);
    turn->setStartValue(m_arrowRotation);
    turn->setEndValue(to);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_arrowRotation = value.toDouble();
        update();
    });
    turn->start(QAbstractAnimation::DeleteWhenStopped);
    m_arrowAnimation = turn;
}

void BaseRefreshTableHeaderView::setState(State state)
{
    switch (state) {
    case Pulling:
        m_statusLabel->setText(JXLocalizedString(QStringLiteral("Release to refresh...")));
        turnArrow(M_PI, true);
        break;
    case Normal:
        // m_state still holds the state being left, as it is assigned at the end. A cancelled pull
        // turns the arrow back visibly; coming from Loading, where the arrow is hidden, it snaps
        // upright.
        if (m_state == Pulling)
            turnArrow(0, true);
        m_statusLabel->setText(JXLocalizedString(QStringLiteral("Pull down to refresh...")));
        m_activityView->stopAnimating();
        m_arrowHidden = false;
        if (m_state != Pulling)
            turnArrow(0, false);
        refreshLastUpdatedDate();
        break;
    case Loading:
        m_statusLabel->setText(JXLocalizedString(QStringLiteral("Loading...")));
        m_activityView->startAnimating();
        m_arrowHidden = true;
        break;
    }
    m_state = state;
    update();
}

QLocale BaseRefreshTableHeaderView::interfaceLocale()
{
    // The date reads in the interface's language, not the system's.
    const QString language = LocalizationSystem::sharedLocalSystem().getLanguage();
    // An empty setting counts as Vietnamese; a value other than these gets US English.
    if (language.isEmpty() || language == QLatin1String("Vietnamese")
        || language == QLatin1String("vi"))
        return QLocale(QLocale::Vietnamese, QLocale::Vietnam);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void BaseRefreshTableHeaderView::refreshLastUpdatedDate()
{
    const QDateTime date
        = m_delegate ? m_delegate->egoRefreshTableHeaderDataSourceLastUpdated(this) : QDateTime();
    if (!date.isValid()) {
        m_lastUpdatedLabel->clear();
        return;
    }
    const QString text = JXLocalizedString(QStringLiteral("Last Updated: %1"))
                             .arg(interfaceLocale().toString(date, QLocale::ShortFormat));
    m_lastUpdatedLabel->setText(text);
    // What is stored is the finished, localized sentence, not the date; an invalid date returns
    // above and leaves the stored one alone.
    UserDefaults::setValue(kLastRefreshKey, text);
    UserDefaults::synchronize();
}

bool BaseRefreshTableHeaderView::isLoading()
{
    return m_delegate && m_delegate->egoRefreshTableHeaderDataSourceIsLoading(this);
}

void BaseRefreshTableHeaderView::scrollViewDidScroll(double pullDistance)
{
    if (m_state == Loading)
        return;
    const bool loading = isLoading();
    // With the threshold at 65, a pull to 70 arms the release, easing back to 64 disarms it, and
    // exactly 65 counts as far enough. While the delegate reports a load, the state stays as it
    // is.
    if (m_state == Pulling && pullDistance < kTriggerDistance && !loading)
        setState(Normal);
    else if (m_state == Normal && pullDistance >= kTriggerDistance && !loading)
        setState(Pulling);
}

void BaseRefreshTableHeaderView::scrollViewDidEndDragging(double pullDistance)
{
    if (m_state == Loading)
        return;
    // The distance decides, not the state, so a release at 65 or more reloads even if no scroll
    // report had armed it.
    if (pullDistance >= kTriggerDistance && !isLoading()) {
        // A pull asks again at once for the pictures that failed, whatever their back-off.
        ImageLoader::sharedInstance().retryFailed();
        if (m_delegate)
            m_delegate->egoRefreshTableHeaderDidTriggerRefresh(this);
        setState(Loading);
    } else if (m_state == Pulling) {
        setState(Normal);
    }
}

void BaseRefreshTableHeaderView::scrollViewDataSourceDidFinishedLoading()
{
    // The state changes before the signal, so a listener closing the gap already finds the header
    // Normal.
    setState(Normal);
    Q_EMIT loadingFinished();
}

void BaseRefreshTableHeaderView::moveInset(QObject *owner, QPointer<QVariantAnimation> &running,
                                           int from, int to, bool animated,
                                           const std::function<void(int)> &apply)
{
    if (running)
        running->stop();
    if (!animated || from == to) {
        apply(to);
        return;
    }
    auto *animation = new QVariantAnimation(owner);
    animation->setDuration(kInsetMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // With owner as context, the callback is dropped when the owner goes; apply is copied because
    // it must outlive this call. Closing from 60 to 0, the ease-out has reached about 7 halfway
    // through the 300 ms.
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [apply](const QVariant &value) { apply(value.toInt()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    running = animation;
}
