#include "JourneyDriver.h"

#include "support/Settle.h"
#include "support/widgets/PaintedTexts.h"

#include "core/api/JXAPIEngineer.h"
#include "core/base/Clock.h"
#include "core/base/DataRoot.h"
#include "core/base/DataRootLock.h"
#include "core/device/DeviceProfile.h"
#include "core/downloads/DLManager.h"
#include "gui/account/JXShowLoginViewHelper.h"
#include "gui/app/AppDelegate.h"
#include "gui/player/VideoSurface.h"
#include "support/TestTime.h"
#include "support/widgets/WidgetSettle.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextItem>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A paint engine that keeps the texts drawn through it, and where they land,
// instead of pixels: what a widget paints itself (labels, buttons, painted cells
// and list items alike) becomes something a test can look for.
class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    QList<PaintedText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    // Everything but text is dropped.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    void drawRects(const QRectF *, int) override { }
    void drawRects(const QRect *, int) override { }
    void drawLines(const QLineF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawEllipse(const QRect &) override { }
    void drawPoints(const QPointF *, int) override { }
    void drawPoints(const QPoint *, int) override { }
    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QString text = item.text().simplified();
        if (text.isEmpty())
            return;
        const QRectF box(origin.x(), origin.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
        texts.append({ text, m_transform.mapRect(box).toAlignedRect() });
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform m_transform;
};

class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(const QWidget *widget)
        : m_widget(widget)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<PaintedText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmNumColors:
            return m_widget->colorCount();
        case PdmDepth:
            return m_widget->depth();
        case PdmDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
            return m_widget->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_widget->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_widget->physicalDpiY();
        case PdmDevicePixelRatio:
            return qRound(m_widget->devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return qRound(m_widget->devicePixelRatio() * QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget *m_widget;
    mutable TextRecordingEngine m_engine;
};

} // namespace

QList<PaintedText> paintedTexts(QWidget *widget)
{
    // An effect would paint the widget into a picture of its own first.
    QGraphicsEffect *effect = widget->graphicsEffect();
    const bool affected = effect && effect->isEnabled();
    if (affected)
        effect->setEnabled(false);
    TextRecorder recorder(widget);
    QPainter painter(&recorder);
    widget->render(&painter, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    painter.end();
    if (affected)
        effect->setEnabled(true);
    return recorder.texts();
}

namespace {

QWidget *appWindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->inherits("AppWindow"))
            return window;
    }
    return nullptr;
}

// The widget's opacity as its own and its parents' fades make it.
qreal opacityOf(QWidget *widget)
{
    qreal opacity = 1.0;
    for (QWidget *layer = widget; layer; layer = layer->parentWidget()) {
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(layer->graphicsEffect());
        if (fade && fade->isEnabled())
            opacity *= fade->opacity();
    }
    return opacity;
}

// Half faded in counts as shown, half faded out as gone.
constexpr qreal kShownOpacity = 0.5;

// The part of the widget its parents let show, in window coordinates.
QRect shownRect(QWidget *widget, QWidget *window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget *parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return shown & window->rect();
}

// Whether something covering a whole parent lies over the widget at the window
// point: an overlay over the window (the login, the player, an alert's dim), the
// splash, a page over the one under it. Smaller things on top (a button over its
// label) hide nothing; a click there simply goes to them.
bool coveredAt(QWidget *window, QWidget *widget, const QPoint &point)
{
    for (QWidget *layer = widget; layer && layer != window; layer = layer->parentWidget()) {
        QWidget *parent = layer->parentWidget();
        if (!parent)
            break;
        const QObjectList siblings = parent->children();
        for (qsizetype i = siblings.indexOf(layer) + 1; i < siblings.size(); ++i) {
            auto *above = qobject_cast<QWidget *>(siblings.at(i));
            // A drawing laid over that lets clicks through (a card's border) hides nothing.
            if (above && !above->isWindow() && above->isVisible()
                && !above->testAttribute(Qt::WA_TransparentForMouseEvents)
                && above->geometry().contains(parent->rect()) && opacityOf(above) >= kShownOpacity
                && QRect(above->mapTo(window, QPoint(0, 0)), above->size()).contains(point))
                return true;
        }
    }
    return false;
}

// Whether what lies under the pointer there is the widget itself, a child or parent
// of it, or a sibling laid over part of it (a button over its own label, not a fading
// layer over everything): a click goes there.
// A widget that lets clicks through (a tab's title, a toast) stands in for itself
// with the parent that takes them.
bool onTopAt(QWidget *window, QWidget *widget, const QPoint &point)
{
    for (QWidget *layer = widget; layer && layer != window; layer = layer->parentWidget()) {
        if (layer->testAttribute(Qt::WA_TransparentForMouseEvents))
            widget = layer->parentWidget();
    }
    QWidget *hit = window->childAt(point);
    if (!hit)
        hit = window;
    if (hit == widget || widget->isAncestorOf(hit) || hit->isAncestorOf(widget))
        return true;
    QWidget *parent = widget->parentWidget();
    return parent && hit->parentWidget() == parent && !hit->geometry().contains(parent->rect());
}

bool matchesWidget(const Target &target, QWidget *widget)
{
    switch (target.by) {
    case Target::By::AccessibleName:
        return widget->accessibleName() == target.value;
    case Target::By::ObjectName:
        return widget->objectName() == target.value;
    case Target::By::Class:
        return widget->inherits(target.value.toLatin1().constData());
    case Target::By::Role: {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible && accessible->role() == target.accessibleRole;
    }
    case Target::By::Text:
    case Target::By::TextPart:
        break;
    }
    return false;
}

// Visible widgets under the window (the window too), inside `within` when given.
QList<QWidget *> shownWidgets(QWidget *window, QWidget *within)
{
    QList<QWidget *> widgets { window };
    widgets += window->findChildren<QWidget *>();
    QList<QWidget *> shown;
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible() || widget->isWindow() != (widget == window)
            || opacityOf(widget) < kShownOpacity)
            continue;
        if (within && widget != within && !within->isAncestorOf(widget))
            continue;
        shown.append(widget);
    }
    return shown;
}

// Where the target shows (any painted text for a null text), leaving out what lies
// outside its parents or under a covering layer.
QList<Sighting> sightings(const Target &target, QWidget *within)
{
    QWidget *window = appWindow();
    QList<Sighting> found;
    if (!window)
        return found;
    const QString wanted = target.value.simplified();
    for (QWidget *widget : shownWidgets(window, within)) {
        const QRect shown = shownRect(widget, window);
        if (shown.isEmpty())
            continue;
        const QPoint origin = widget->mapTo(window, QPoint(0, 0));
        auto keep = [&](const QRect &rect, const QString &text) {
            const QRect visible = rect.translated(origin) & shown;
            const QPoint centre = visible.center();
            if (!visible.isEmpty() && !coveredAt(window, widget, centre)
                && onTopAt(window, widget, centre))
                found.append({ widget, visible.translated(-origin), text });
        };
        const bool byText = target.by == Target::By::Text || target.by == Target::By::TextPart;
        if (!byText) {
            if (matchesWidget(target, widget))
                keep(widget->rect(), {});
            continue;
        }
        for (const PaintedText &painted : paintedTexts(widget)) {
            if (wanted.isNull() || painted.text == wanted
                || (target.by == Target::By::TextPart && painted.text.contains(wanted)))
                keep(painted.rect, painted.text);
        }
    }
    // Reading order on the window.
    std::stable_sort(found.begin(), found.end(), [window](const Sighting &a, const Sighting &b) {
        const QPoint pa = a.widget->mapTo(window, a.rect.center());
        const QPoint pb = b.widget->mapTo(window, b.rect.center());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

// The one covering child on top: visible, filling its parent.
QWidget *coveringChild(QWidget *parent)
{
    const QObjectList children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (child && !child->isWindow() && child->isVisible()
            && child->geometry().contains(parent->rect()) && opacityOf(child) >= kShownOpacity)
            return child;
    }
    return nullptr;
}

// A journey's transfers end with it, as they do with the process that ran them:
// left running, they would write their rows into the next journey's store.
void endTransfers()
{
    DLManager::shareInstance().resetForTests();
}

bool isContainer(QWidget *widget)
{
    return widget->inherits("JXTabarViewController") || widget->inherits("QStackedWidget")
        || widget->inherits("BaseNavigationController");
}

} // namespace

QStringList textsPaintedBy(QWidget *widget)
{
    QStringList texts;
    for (const PaintedText &painted : paintedTexts(widget))
        texts << painted.text;
    return texts;
}

QString Target::describe() const
{
    switch (by) {
    case By::Text:
        return QStringLiteral("text \"%1\"").arg(value);
    case By::TextPart:
        return QStringLiteral("a text containing \"%1\"").arg(value);
    case By::AccessibleName:
        return QStringLiteral("accessible name \"%1\"").arg(value);
    case By::ObjectName:
        return QStringLiteral("object name \"%1\"").arg(value);
    case By::Class:
        return QStringLiteral("a %1").arg(value);
    case By::Role:
        return QStringLiteral("role %1").arg(int(accessibleRole));
    }
    return {};
}

JourneyDriver::JourneyDriver() = default;

JourneyDriver::~JourneyDriver()
{
    quit();
    endTransfers();
    m_demo.stop();
}

bool JourneyDriver::launch(const Launch &how)
{
    quit();
    endTransfers();
    m_demo.stop();
    if (!m_demo.start())
        return false;
    return start(how);
}

bool JourneyDriver::launchOn(const std::function<void(const QString &home)> &prepare)
{
    quit();
    endTransfers();
    m_demo.stop();
    if (!m_demo.start())
        return false;
    prepare(m_demo.homePath());
    return start({}, true);
}

bool JourneyDriver::relaunch(const Launch &how)
{
    quit();
    return start(how);
}

bool JourneyDriver::start(const Launch &how, bool untilWindow)
{
    // Real time throughout: the program's timers, network and player run as they do
    // for a user.
    Clock::setShared(nullptr);

    // A new process reads the settings afresh (the service may have moved), and no
    // sign-in form is open in it: one the last journey left open (it failed, or
    // quit while the form faded out) would keep the next one from opening its own.
    JXAPIEngineer::sharedInstance().reloadSettings();
    JXShowLoginViewHelper::shareInstance().closeLoginView();
    // As main() does.
    QApplication::setApplicationName(QStringLiteral("vod"));
    QApplication::setApplicationVersion(QStringLiteral(VOD_SHORT_VERSION));
    const DeviceProfile::Kind kind
        = how.tablet ? DeviceProfile::Kind::Tablet : DeviceProfile::Kind::Phone;
    DeviceProfile::setKind(kind);
    DeviceProfile::setWindowSize(how.phoneSize.isEmpty() ? DeviceProfile::defaultWindowSize(kind)
                                                         : how.phoneSize);
    // The data root is the program's until it quits, as main() takes it: only a
    // folder another program uses stops the launch (one that cannot be written has
    // no lock, and the program goes on).
    m_dataRootLock = std::make_unique<DataRootLock>();
    if (m_dataRootLock->state() == DataRootLock::State::InUse) {
        qWarning("journey: the data folder is in use (process %lld)", m_dataRootLock->ownerPid());
        return false;
    }
    QElapsedTimer launching;
    launching.start();
    m_windowShownMs = -1;
    m_delegate = std::make_unique<AppDelegate>();
    if (!m_delegate->didFinishLaunchingWithOptions({}))
        return false;

    QWidget *shown = appWindow();
    if (!shown || !QTest::qWaitForWindowExposed(shown, TestTime::ms(5000))) {
        failed(QStringLiteral("the window"));
        return false;
    }
    m_windowShownMs = launching.elapsed();
    shown->activateWindow();
    if (!QTest::qWaitForWindowActive(shown, TestTime::ms(5000))) {
        failed(QStringLiteral("the window becoming active"));
        return false;
    }
    if (untilWindow)
        return true;
    // The splash stays at least 3 s.
    return waitForScreen("JXFeatureViewController") != nullptr;
}

void JourneyDriver::quit()
{
    if (!m_delegate)
        return;
    // What quitting runs (the application's aboutToQuit), then the window goes.
    m_delegate->applicationWillTerminate();
    m_delegate.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dataRootLock.reset();
}

QWidget *JourneyDriver::window() const
{
    return appWindow();
}

QList<Sighting> JourneyDriver::findAll(const Target &target, QWidget *within) const
{
    return sightings(target, within);
}

Sighting JourneyDriver::find(const Target &target, QWidget *within) const
{
    const QList<Sighting> all = findAll(target, within);
    return all.isEmpty() ? Sighting {} : all.first();
}

Sighting JourneyDriver::waitFor(const Target &target, QWidget *within, int ceilingMs)
{
    QPointer<QWidget> scope(within);
    Sighting seen;
    const bool shown = TestTime::waitFor(
        [&] {
            if (within && !scope)
                return false;
            seen = find(target, within);
            return bool(seen);
        },
        ceilingMs);
    if (!shown)
        failed(target.describe());
    return seen;
}

bool JourneyDriver::waitUntilGone(const Target &target, QWidget *within, int ceilingMs)
{
    QPointer<QWidget> scope(within);
    const bool gone
        = TestTime::waitFor([&] { return (within && !scope) || !find(target, within); }, ceilingMs);
    if (!gone)
        failed(target.describe() + QStringLiteral(" going away"));
    return gone;
}

QStringList JourneyDriver::visibleTexts(QWidget *within) const
{
    QStringList texts;
    for (const Sighting &seen : sightings(Target::text(QString()), within))
        texts.append(seen.text);
    return texts;
}

namespace {

// What lies under a point is the target, inside it or around it (a text drawn by a
// label in a button), or a control laid over it as its caption (a tab's title beside
// its button in the bar): another widget there means something still moves over it.
bool reaches(QWidget *shown, const Sighting &seen, const QPoint &at)
{
    QWidget *hit = shown->childAt(at);
    return hit
        && (hit == seen.widget || seen.widget->isAncestorOf(hit) || hit->isAncestorOf(seen.widget)
            || hit->parentWidget() == seen.widget->parentWidget());
}

} // namespace

bool JourneyDriver::click(const Target &target, QWidget *within, int ceilingMs)
{
    // A user aims at something that stays put: not at a page still sliding in, a list
    // still filling above it or a form scrolling to its field. Steady means at one
    // spot for a while, over several turns of the event loop (a layout redone on a
    // zero timer may come a turn late on a busy machine) and, unless something lies
    // on it for good, under the pointer.
    constexpr int kStillTurns = 4;
    constexpr qint64 kStillMs = 60;
    constexpr qint64 kCoveredMs = 1500;
    QPointer<QWidget> scope(within);
    // An animation under way (a form scrolling to its field) may draw its frames
    // further apart than the still time on a busy machine: it ends first.
    waitForAnimations(appWindow(), ceilingMs);
    Sighting seen;
    QPoint before(-1, -1);
    QElapsedTimer still;
    int turns = 0;
    const bool steady = TestTime::waitFor(
        [&] {
            QWidget *shown = appWindow();
            seen = (within && !scope) ? Sighting {} : find(target, within);
            const QPoint at
                = seen && shown ? seen.widget->mapTo(shown, seen.rect.center()) : QPoint(-1, -1);
            if (!seen || at != before) {
                before = at;
                still.start();
                turns = 0;
                return false;
            }
            return ++turns >= kStillTurns && still.elapsed() >= kStillMs
                && (reaches(shown, seen, at) || still.elapsed() >= kCoveredMs);
        },
        ceilingMs);
    if (!steady) {
        failed(target.describe());
        return false;
    }
    click(seen);
    return true;
}

void JourneyDriver::click(const Sighting &where, Qt::MouseButton button)
{
    QWidget *shown = appWindow();
    if (!shown || !where.widget)
        return;
    const QPoint point = where.widget->mapTo(shown, where.rect.center());
    // The log tells what took the click, should the journey go astray after it.
    const QWidget *hit = shown->childAt(point);
    const QString what = where.text.isEmpty()
        ? QString::fromLatin1(where.widget->metaObject()->className())
        : QStringLiteral("\"%1\"").arg(where.text);
    qInfo("journey: click on %s at %d,%d reaches %s", qPrintable(what), point.x(), point.y(),
          hit ? hit->metaObject()->className() : "the window");
    QTest::mouseMove(shown->windowHandle(), point);
    // The move lets the program run: what arrived meanwhile (a picture that takes the
    // place of a logo) may have moved the target, and the hand follows it.
    QPoint aim = point;
    for (int follow = 0; follow < 3 && where.widget; ++follow) {
        const QPoint now = where.widget->mapTo(shown, where.rect.center());
        if (now == aim)
            break;
        qInfo("journey: the target moved to %d,%d", now.x(), now.y());
        aim = now;
        QTest::mouseMove(shown->windowHandle(), aim);
    }
    QTest::mouseClick(shown->windowHandle(), button, Qt::NoModifier, aim);
}

void JourneyDriver::doubleClick(const Sighting &where)
{
    QWidget *shown = appWindow();
    if (!shown || !where.widget)
        return;
    const QPoint point = where.widget->mapTo(shown, where.rect.center());
    QTest::mouseMove(shown->windowHandle(), point);
    QTest::mouseDClick(shown->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

void JourneyDriver::hover(const Sighting &where)
{
    if (QWidget *shown = appWindow(); shown && where.widget)
        QTest::mouseMove(shown->windowHandle(), where.widget->mapTo(shown, where.rect.center()));
}

void JourneyDriver::scroll(const Sighting &where, int notches)
{
    QWidget *shown = appWindow();
    if (!shown || !where.widget)
        return;
    // The window hands a wheel turn to the widget under the pointer, and on to its
    // parents until one takes it (Qt does that only for the system's own events).
    const QPoint point = where.widget->mapTo(shown, where.rect.center());
    QTest::mouseMove(shown->windowHandle(), point);
    QWidget *under = shown->childAt(point);
    for (QWidget *widget = under ? under : shown; widget; widget = widget->parentWidget()) {
        const QPoint local = widget->mapFrom(shown, point);
        QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setAccepted(false);
        QApplication::sendEvent(widget, &wheel);
        if (wheel.isAccepted() || widget->isWindow()
            || widget->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
}

Sighting JourneyDriver::scrollTo(const Target &target, const Sighting &where, int maxNotches)
{
    for (int notch = 0; notch < maxNotches && where.widget; ++notch) {
        settleEvents(2);
        if (const Sighting seen = find(target, where.widget))
            return seen;
        scroll(where, 1);
    }
    // What the last turns brought may still be loading.
    return where.widget ? waitFor(target, where.widget) : Sighting {};
}

void JourneyDriver::type(const QString &text)
{
    QWidget *shown = appWindow();
    if (!shown)
        return;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && c.isPrint())
            QTest::keyClick(shown->windowHandle(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, shown->windowHandle(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
}

void JourneyDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget *shown = appWindow())
        QTest::keyClick(shown->windowHandle(), key, modifiers);
}

QWidget *JourneyDriver::focusWidget() const
{
    return QApplication::focusWidget();
}

Sighting JourneyDriver::focused() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return {};
    for (const Sighting &seen :
         sightings(Target::className(focus->metaObject()->className()), focus)) {
        if (seen.widget == focus)
            return seen;
    }
    // A widget taller than the screen, with controls of its own (a painted list), shows
    // its focus where it says its cursor is.
    const QRect part = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QWidget *window = appWindow();
    if (!part.isValid() || !window)
        return {};
    const QRect visible
        = part.translated(focus->mapTo(window, QPoint(0, 0))) & shownRect(focus, window);
    if (visible.isEmpty() || coveredAt(window, focus, visible.center())
        || !onTopAt(window, focus, visible.center()))
        return {};
    return { focus, visible.translated(-focus->mapTo(window, QPoint(0, 0))), {} };
}

QString JourneyDriver::describeFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("no focus");
    QStringList names;
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        QString name = QString::fromLatin1(widget->metaObject()->className());
        if (!widget->objectName().isEmpty())
            name += QLatin1Char('#') + widget->objectName();
        if (!widget->accessibleName().isEmpty())
            name += QStringLiteral(" \"%1\"").arg(widget->accessibleName());
        names << name;
    }
    return names.join(QStringLiteral(" < "))
        + (focused() ? QStringLiteral(" (shown)") : QStringLiteral(" (not shown)"));
}

QWidget *JourneyDriver::currentScreen() const
{
    QWidget *screen = appWindow();
    while (screen) {
        QWidget *top = coveringChild(screen);
        if (!top)
            break;
        screen = top;
        if (!isContainer(top))
            break;
    }
    return screen;
}

QWidget *JourneyDriver::waitForScreen(const char *className, int ceilingMs)
{
    QPointer<QWidget> screen;
    const bool shown = TestTime::waitFor(
        [&] {
            screen = currentScreen();
            return screen && screen->inherits(className);
        },
        ceilingMs);
    if (!shown || !screen) {
        failed(QStringLiteral("the screen %1").arg(QString::fromLatin1(className)));
        return nullptr;
    }
    return screen;
}

QWidget *JourneyDriver::waitForScreenShowing(const QString &text, int ceilingMs)
{
    QPointer<QWidget> screen;
    const bool shown = TestTime::waitFor(
        [&] {
            screen = currentScreen();
            return screen && find(Target::text(text), screen);
        },
        ceilingMs);
    if (!shown || !screen) {
        failed(QStringLiteral("a screen showing \"%1\"").arg(text));
        return nullptr;
    }
    return screen;
}

bool JourneyDriver::showsVideoPicture() const
{
    QWidget *shown = appWindow();
    if (!shown)
        return false;
    const QList<VideoSurface *> surfaces = shown->findChildren<VideoSurface *>();
    for (VideoSurface *surface : surfaces) {
        if (!surface->isVisible() || surface->videoRect().isEmpty())
            continue;
        // Enough lit points on a sparse grid: a picture, not black.
        const QImage frame = surface->currentImage();
        int lit = 0;
        for (int y = 0; y < frame.height(); y += 8) {
            for (int x = 0; x < frame.width(); x += 8)
                lit += qGray(frame.pixel(x, y)) > 40;
        }
        if (lit > 20)
            return true;
    }
    return false;
}

bool JourneyDriver::waitForVideoPicture(int ceilingMs)
{
    const bool seen = TestTime::waitFor([this] { return showsVideoPicture(); }, ceilingMs);
    if (!seen)
        failed(QStringLiteral("a picture in the player"));
    return seen;
}

QColor JourneyDriver::colorAt(const Sighting &where, const QPoint &offset) const
{
    QWidget *shown = appWindow();
    if (!shown || !where.widget)
        return {};
    const QPoint point = where.widget->mapTo(shown, where.rect.center()) + offset;
    const QImage picture = shown->grab().toImage();
    return picture.rect().contains(point) ? picture.pixelColor(point) : QColor();
}

QString JourneyDriver::saveScreenshot(const QString &name) const
{
    QWidget *shown = appWindow();
    if (!shown)
        return {};
    const QString dir = QStringLiteral(VOD_TEST_OUTPUT_DIR "/journeys");
    QDir().mkpath(dir);
    const QString path = QStringLiteral("%1/%2-%3.png")
                             .arg(dir, QString::fromLatin1(QTest::currentTestFunction()), name);
    shown->grab().save(path);
    return path;
}

QList<QVariantMap> JourneyDriver::storeRows(const QString &table) const
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_]+$"));
    QList<QVariantMap> rows;
    if (!plainName.match(table).hasMatch())
        return rows;
    static int serial = 0;
    const QString connection = QStringLiteral("journey.read.%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(DataRoot::storeFile());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT * FROM %1").arg(table))) {
                while (query.next()) {
                    const QSqlRecord record = query.record();
                    QVariantMap row;
                    for (int i = 0; i < record.count(); ++i)
                        row.insert(record.fieldName(i), record.value(i));
                    rows.append(row);
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

void JourneyDriver::failed(const QString &what) const
{
    static int count = 0;
    QWidget *screen = currentScreen();
    const QString picture = saveScreenshot(QStringLiteral("failed-%1").arg(++count));
    qWarning("journey: did not see %s; the screen is %s, showing: %s (screenshot %s)",
             qPrintable(what), screen ? screen->metaObject()->className() : "none",
             qPrintable(visibleTexts().join(QStringLiteral(" | "))), qPrintable(picture));
}
