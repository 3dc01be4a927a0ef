#pragma once

#include "support/DemoService.h"

#include <QAccessible>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class AppDelegate;
class DataRootLock;
class QWidget;

// What a user looks for on screen: a text some widget paints (the whole text of
// one painted run, spaces trimmed, or a part of it), or a widget by its accessible name, its object
// name, its class (or a base class) or its accessible role.
struct Target
{
    enum class By { Text, TextPart, AccessibleName, ObjectName, Class, Role };
    By by = By::Text;
    QString value;
    QAccessible::Role accessibleRole = QAccessible::NoRole;

    static Target text(const QString &text) { return { By::Text, text }; }
    // A painted run that contains the part (a wrapped or elided name).
    static Target textContaining(const QString &part) { return { By::TextPart, part }; }
    static Target accessibleName(const QString &name) { return { By::AccessibleName, name }; }
    static Target objectName(const QString &name) { return { By::ObjectName, name }; }
    static Target className(const char *name) { return { By::Class, QString::fromLatin1(name) }; }
    static Target role(QAccessible::Role role) { return { By::Role, {}, role }; }
    QString describe() const;
};

// One place a target shows: the widget, and the part of it (in its own
// coordinates) that a click would hit.
struct Sighting
{
    QPointer<QWidget> widget;
    QRect rect;
    QString text;
    explicit operator bool() const { return !widget.isNull(); }
};

// Runs the whole program as its main() does (the real delegate, shell and screens in
// one window) against its own demo service and data root, on the offscreen platform,
// and drives it as a user does: it finds what is visible, clicks through the window
// (so whatever lies on top takes the click), types and presses keys into the focused
// widget. Waits end on conditions; a failed wait prints what the screen shows and
// saves a screenshot.
class JourneyDriver
{
public:
    // A quiet machine's ceiling for a wait; each wait scales its own (TestTime).
    static constexpr int kCeilingMs = 60000;

    struct Launch
    {
        bool tablet = false;
        QSize phoneSize; // empty: the profile's default
    };

    JourneyDriver();
    ~JourneyDriver();
    JourneyDriver(const JourneyDriver &) = delete;
    JourneyDriver &operator=(const JourneyDriver &) = delete;

    // Starts the demo service (fresh data root and settings), then the program, and
    // waits until the splash has gone and Home shows.
    bool launch(const Launch &how);
    bool launch() { return launch(Launch {}); }
    // The same, with the fresh data root filled by `prepare` (a store, downloads)
    // before the program starts; done once the window shows, without waiting for
    // Home (an alert over the splash would hide it).
    bool launchOn(const std::function<void(const QString &home)> &prepare);
    // Quits the program and starts it again on the same data root and settings
    // (against the service as it is then: running, faulted or stopped).
    bool relaunch(const Launch &how);
    bool relaunch() { return relaunch(Launch {}); }
    // Quits the program as the user quitting does (the service keeps running); the
    // destructor quits and stops the service.
    void quit();

    DemoService &demo() { return m_demo; }
    // How long the last launch took from its start to the window showing.
    qint64 windowShownMs() const { return m_windowShownMs; }
    QWidget *window() const;

    // The visible places of the target, top to bottom, left to right; only those
    // inside `within` when given. Visible: shown, inside the window and every parent,
    // and at its centre neither under anything that covers a whole parent (an
    // overlay, the splash, a page pushed over it) nor under another widget, other
    // than a sibling laid over it (a button over its label), that a click would hit
    // (the tab bar over a list).
    QList<Sighting> findAll(const Target &target, QWidget *within = nullptr) const;
    Sighting find(const Target &target, QWidget *within = nullptr) const;
    Sighting waitFor(const Target &target, QWidget *within = nullptr, int ceilingMs = kCeilingMs);
    bool waitUntilGone(const Target &target, QWidget *within = nullptr, int ceilingMs = kCeilingMs);
    // Every text visible (within the widget when given), for messages.
    QStringList visibleTexts(QWidget *within = nullptr) const;

    // Waits until the target shows and stays put, moves the mouse onto its centre and
    // clicks there.
    bool click(const Target &target, QWidget *within = nullptr, int ceilingMs = kCeilingMs);
    void click(const Sighting &where, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(const Sighting &where);
    // Moves the mouse onto the place's centre.
    void hover(const Sighting &where);
    // Turns the mouse wheel over the place, notches down (negative: up).
    void scroll(const Sighting &where, int notches);
    // Scrolls the place down a notch at a time until the target shows inside it.
    Sighting scrollTo(const Target &target, const Sighting &where, int maxNotches = 40);
    // Keys go to the window, which hands them to the focused widget and its shortcuts.
    void type(const QString &text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The widget that holds the keyboard's focus, visible or not.
    QWidget *focusWidget() const;
    // The focused widget where it shows (as findAll counts it); empty when the focus
    // is nowhere or on something hidden or covered.
    Sighting focused() const;
    // A short description of the focus for messages: class, names, shown or not.
    QString describeFocus() const;

    // What fills the window now: an overlay over the whole window (the player, the
    // login, an alert), the splash, or the top screen of the selected tab.
    QWidget *currentScreen() const;
    // Waits until the current screen is of that class (or a subclass).
    QWidget *waitForScreen(const char *className, int ceilingMs = kCeilingMs);
    // Waits until the current screen shows the text (its title, say).
    QWidget *waitForScreenShowing(const QString &text, int ceilingMs = kCeilingMs);

    // Whether a visible video surface holds a frame that is not black.
    bool showsVideoPicture() const;
    bool waitForVideoPicture(int ceilingMs = kCeilingMs);

    // The colour the window shows at the place's centre moved by the offset, for marks
    // drawn without text.
    QColor colorAt(const Sighting &where, const QPoint &offset = {}) const;

    // Saves a grab of the window under the test output's journeys folder as
    // "<test function>-<name>.png" and returns the path.
    QString saveScreenshot(const QString &name) const;
    // The rows of a table of the program's store (its SQLite file under the data root).
    QList<QVariantMap> storeRows(const QString &table) const;

private:
    bool start(const Launch &how, bool untilWindow = false);
    void failed(const QString &what) const;

    DemoService m_demo;
    std::unique_ptr<DataRootLock> m_dataRootLock;
    std::unique_ptr<AppDelegate> m_delegate;
    qint64 m_windowShownMs = -1;
};
