/*
 * Draws a screen's top bar and runs the modes it can enter: search, genre menu and edit.
 * setupLayout builds the child widgets and has to run before the other drawing calls; a screen
 * then picks a left, a right and a centre kind, left before centre because the centre is measured
 * from the left button's edge. Presses are dispatched on the kind currently stored, so changing a
 * button's look and changing its action go together. Each mode saves or derives what it needs to
 * put the bar back, and layoutBar recomputes the frames after such changes. Search notices reach
 * every subscribed bar, and one shared pointer decides which of them answers.
 */
#include "gui/ui/screens/JXNavigationBar.h"

#include "core/base/Clock.h"
#include "core/base/FormFactor.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/NotificationManager.h"
#include "gui/ui/ground/JXLayoutHelper.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/overlays/JXDimView.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/screens/BaseNavigationController.h"
#include "gui/ui/screens/JXCustomPopoverViewController.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/seams/UiEvents.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QTextDocument>

namespace {

constexpr int kButtonY = (JXNavigationBar::kBarHeight - JXNavigationBar::kButtonSize) / 2;
constexpr int kCenterHeight = 30;
constexpr int kCenterY = (JXNavigationBar::kBarHeight - kCenterHeight) / 2;
constexpr int kSearchHeight = 34;
constexpr int kIconSize = 22;
constexpr double kButtonFontSize = 15;
// A genre's name gets a smaller font, down to this, before it loses letters.
constexpr double kGenreFontFloor = 11;
// fittedWidth adds this padding and fitGenreButton subtracts it from the room for text. Both need
// the same number, or a name judged to fit would be given a button too narrow for it.
constexpr int kButtonTextPadding = 24;
const QColor kBarColor = JXColor::barColor();

// Held in a function-local static, so it is built at first use and one factory serves all bars. It
// stays empty until setSearchScreenFactory is called, and textFieldShouldReturn tests for that
// before calling it.
JXNavigationBar::SearchScreenFactory &searchScreenFactory()
{
    static JXNavigationBar::SearchScreenFactory factory;
    return factory;
}

JXNavigationBar::SearchRecorder &searchRecorder()
{
    static JXNavigationBar::SearchRecorder recorder;
    return recorder;
}

JXNavigationBar::GenreMenuFactory &genreMenuFactory()
{
    static JXNavigationBar::GenreMenuFactory factory;
    return factory;
}

// The bar whose search answers the cancel and suggestion notices. A QPointer turns null by itself
// when that bar is destroyed, so a screen closed in the middle of a search leaves no dangling
// pointer here.
QPointer<JXNavigationBar> &barInUse()
{
    static QPointer<JXNavigationBar> bar;
    return bar;
}

// Where the bar's bottom edge lies in a screen that contains it.
int bottomIn(const QWidget *bar, const QWidget *screen)
{
    // mapTo needs the target to be an ancestor of the bar. For a screen that does not contain it,
    // the bar's own height stands in, as if the bar sat at the very top.
    if (screen && screen->isAncestorOf(bar))
        return bar->mapTo(screen, QPoint(0, bar->height())).y();
    return bar->height();
}

// Walks up from the screen's parent, never testing the screen itself, so a caller that may already
// hold a navigation controller has to cast it first, as textFieldShouldReturn does. Null in, or no
// controller above, gives null.
BaseNavigationController *stackOf(QWidget *screen)
{
    for (QWidget *w = screen ? screen->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *nav = qobject_cast<BaseNavigationController *>(w))
            return nav;
    }
    return nullptr;
}

// The words on two lines, broken where the wider line is narrowest; nothing for a
// single word.
QStringList balancedLines(const QString &text, const QFont &font)
{
    // simplified() collapses runs of spaces, so no split can yield an empty word. An empty text
    // still splits into one empty string, which skips the loop and returns no lines.
    const QStringList words = text.simplified().split(QLatin1Char(' '));
    const QFontMetricsF metrics(font);
    QStringList best;
    qreal bestWidth = 0;
    for (qsizetype at = 1; at < words.size(); ++at) {
        const QStringList lines { words.first(at).join(QLatin1Char(' ')),
                                  words.sliced(at).join(QLatin1Char(' ')) };
        const qreal width
            = qMax(metrics.horizontalAdvance(lines.at(0)), metrics.horizontalAdvance(lines.at(1)));
        // Each break is scored by its wider line. With words 60, 30 and 45 wide and spaces of 5,
        // breaking after the first gives 60 and 80, scored 80; after the second 95 and 45, scored
        // 95; so the first wins. On a tie the earlier break stays.
        if (best.isEmpty() || width < bestWidth) {
            best = lines;
            bestWidth = width;
        }
    }
    return best;
}

void track(const QString &action, const QString &label, const QString &socialEvent)
{
    UiEvents::current().controlUsed(QStringLiteral("Navigation"), action, label, socialEvent);
}

} // namespace

JXBarButton::JXBarButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_titleColor(JXColor::grayColor())
{
    setCursor(Qt::PointingHandCursor);
    setFont(JXFontFormat::normalFontWithSize(kButtonFontSize));
    // Tab reaches it (a click leaves the focus where it was), with the mark.
    KeyboardFocus::enable(this);
}

void JXBarButton::setImageName(const QString &name)
{
    m_imageName = name;
    update();
}

void JXBarButton::setBackgroundImageName(const QString &name)
{
    m_backgroundImageName = name;
    update();
}

void JXBarButton::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void JXBarButton::setContentAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

int JXBarButton::fittedWidth() const
{
    if (text().isEmpty())
        return 0;
    int widest = 0;
    for (const QString &line : titleLines())
        widest = qMax(widest, fontMetrics().horizontalAdvance(line));
    return widest + kButtonTextPadding;
}

// Remembers which text the lines were broken from, so it has to be called after setText. Called
// before, the lines would be tied to the old text and titleLines would ignore them.
void JXBarButton::setTitleLines(const QStringList &lines)
{
    m_titleLines = lines;
    m_titleLinesOf = text();
    update();
}

// Lines broken for another text are stale and are passed over, so a plain setText is enough to
// return to a single line; nobody has to clear the lines first.
QStringList JXBarButton::titleLines() const
{
    if (m_titleLines.isEmpty() || m_titleLinesOf != text())
        return { text() };
    return m_titleLines;
}

void JXBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled is tested before pressed, so a disabled button has one fixed look whatever its down
    // state.
    if (!isEnabled())
        painter.setOpacity(0.5);
    else if (isDown())
        painter.setOpacity(0.6);
    if (!m_backgroundImageName.isEmpty())
        painter.drawPixmap(rect(), JXImage::named(m_backgroundImageName, size()));
    if (!m_imageName.isEmpty()) {
        const QPixmap image = JXImage::named(m_imageName, QSize(kIconSize, kIconSize));
        // The alignment moves the icon only: left means 10 pixels in, anything else is centred.
        // Text is drawn centred in either case.
        const int x = (m_alignment & Qt::AlignLeft) ? 10 : (width() - kIconSize) / 2;
        painter.drawPixmap(x, (height() - kIconSize) / 2, image);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(m_titleColor);
        painter.drawText(rect(), Qt::AlignCenter, titleLines().join(QLatin1Char('\n')));
    }
}

JXElidedLabel::JXElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

// Shortens the text only while painting. text() keeps the full title, which drawMenuBar relies on
// when it saves the title and writes it back later, and a wider label shows more of it without
// being set again.
void JXElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = CellText::elided(text(), font(), width());
    painter.drawText(rect(), int(alignment()), shown);
}

JXNavigationBar::JXNavigationBar(QWidget *parent)
    : JXBaseView(parent)
{
    KeyboardFocus::coverListEdge(this, KeyboardFocus::Bar::Navigation);
}

// The overlay is a child of the screen and the phone's genre list a child of the root widget, so
// neither is destroyed with the bar and both are released here. The observers go first, because
// their callbacks capture this bar.
JXNavigationBar::~JXNavigationBar()
{
    NotificationManager::removeObserver(this);
    removeOverlayView();
    if (m_categoryFilmView)
        m_categoryFilmView->deleteLater();
}

void JXNavigationBar::setupLayout()
{
    const int width = parentWidget() ? parentWidget()->width() : FormFactor::windowSize().width();
    resize(width, kBarHeight);

    m_backgroundNavigation = new QLabel(this);
    m_backgroundNavigation->setScaledContents(true);
    m_backgroundNavigation->setAutoFillBackground(true);
    QPalette barPalette = m_backgroundNavigation->palette();
    barPalette.setColor(QPalette::Window, kBarColor);
    m_backgroundNavigation->setPalette(barPalette);

    m_line = new QWidget(this);
    m_line->setAutoFillBackground(true);
    QPalette linePalette = m_line->palette();
    linePalette.setColor(QPalette::Window, JXColor::white(16));
    m_line->setPalette(linePalette);

    m_title = new JXElidedLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(JXFontFormat::boldFontWithSize(FormFactor::isDeviceIPad() ? 19 : 17));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, JXColor::whiteColor());
    m_title->setPalette(titlePalette);

    m_viewCenter = new QWidget(this);
    m_viewCenter->setGeometry(kButtonSize + 2, kCenterY, width - 2 * (kButtonSize + 2),
                              kCenterHeight);

    m_viewSearch = new QWidget(this);
    m_backgroundSearch = new QLabel(m_viewSearch);
    m_backgroundSearch->setScaledContents(true);
    m_searchIcon = new QLabel(m_viewSearch);
    m_searchIcon->setPixmap(
        JXImage::named(QStringLiteral("btn_search.png"), QSize(16, 16), JXColor::grayColor()));
    m_searchText = new QLineEdit(m_viewSearch);
    m_searchText->setFrame(false);
    m_searchText->setFont(JXFontFormat::normalFontWithSize(15));
    m_searchText->setPlaceholderText(JXLocalizedString(QStringLiteral("Search")));
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        m_searchText->setPlaceholderText(JXLocalizedString(QStringLiteral("Search")));
        retitleButtons();
    });
    JXStyleSheet::setLook(m_searchText, "barSearch");
    // eventFilter uses this to notice when the field gains the focus, which marks the bar as the
    // one in use, and to take Escape while searching.
    m_searchText->installEventFilter(this);
    // Only a click (or the search button) puts the caret there: the window's first
    // activation must not open the search over the screen. The tablet's box, always
    // shown, becomes a Tab stop once the window is active (showEvent).
    m_searchText->setFocusPolicy(Qt::ClickFocus);
    KeyboardFocus::markFocus(m_searchText);
    if (FormFactor::isDeviceIPad()) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // Moves within the search box do not count, and a null old widget, as when the focus
            // arrives from outside the application, leaves the earlier memory alone.
            // leaveSearchBox returns the focus to the widget kept here.
            if (now == m_searchText && old && !m_viewSearch->isAncestorOf(old))
                m_focusBeforeSearch = old;
        });
    }
    connect(m_searchText, &QLineEdit::returnPressed, this,
            [this] { textFieldShouldReturn(m_searchText); });
    m_viewSearch->hide();

    m_buttonLeft = new JXBarButton(this);
    m_buttonRight = new JXBarButton(this);
    m_buttonLeft->setGeometry(0, kButtonY, kButtonSize, kButtonSize);
    m_buttonRight->setGeometry(width - kButtonSize, kButtonY, kButtonSize, kButtonSize);
    connect(m_buttonLeft, &QAbstractButton::clicked, this, &JXNavigationBar::pressLeft);
    connect(m_buttonRight, &QAbstractButton::clicked, this, &JXNavigationBar::pressRight);
    // Ctrl+F reaches the search of the screen shown (a hidden bar's shortcut sleeps).
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        // The tablet searches in the bar's own box, the phone behind its search button.
        if (FormFactor::isDeviceIPad()) {
            if (m_isSearch && m_viewSearch->isVisible())
                m_searchText->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        // Goes through pressRight, the same path as a click, and only while the button means
        // Search. In any other mode the shortcut would trigger whatever the button does at that
        // moment, such as Cancel.
        if (m_rightNavi == RightKind::Search && m_buttonRight->isVisible())
            pressRight();
    });
    m_buttonLeft->hide();
    m_buttonRight->hide();
    chainStops();
    layoutBar();
}

void JXNavigationBar::leaveSearchBox()
{
    // The keys go back to the stop they came to the box from, else on to the next
    // one; Escape is the keyboard's, so the mark shows.
    QWidget *back = m_focusBeforeSearch;
    if (!back || !KeyboardFocus::isReachable(back))
        back = KeyboardFocus::nextReachable(window(), m_searchText, true, m_viewSearch);
    // The box gives up the focus even when no other stop can be reached, so Escape never leaves
    // the caret in it.
    m_searchText->clearFocus();
    if (back)
        back->setFocus(Qt::TabFocusReason);
}

void JXNavigationBar::chainStops()
{
    // As the bar reads: the left button, the centre (a page switcher), the tablet's
    // search box, the right button.
    KeyboardFocus::chainInOrder({ m_buttonLeft, m_viewCenter, m_viewSearch, m_buttonRight });
}

void JXNavigationBar::makeSearchBoxAStop()
{
    m_searchText->setFocusPolicy(Qt::StrongFocus);
    // Left out of the chain while it took clicks only, it stood where it was made,
    // before the left button: it takes its place as the bar reads.
    chainStops();
}

JXNavigationBarDelegate *JXNavigationBar::delegate() const
{
    // A destroyed delegate is never called.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

// A delegate that is also a QObject is watched, so delegate() can tell when it has been destroyed.
// One that is not cannot be watched: it has to outlive the bar or be replaced with null before it
// goes.
void JXNavigationBar::setDelegate(JXNavigationBarDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void JXNavigationBar::resizeEvent(QResizeEvent *event)
{
    const int oldWidth = event->oldSize().width();
    JXBaseView::resizeEvent(event);
    // The centre area keeps its distance to the right edge.
    if (m_viewCenter && oldWidth > 0 && oldWidth != width())
        m_viewCenter->resize(qMax(0, m_viewCenter->width() + width() - oldWidth),
                             m_viewCenter->height());
    layoutBar();
}

// Recomputes the frames from the buttons' current text and visibility, so it has to run after
// either changes. Before setupLayout has made the buttons it does nothing, which makes an early
// resize event harmless.
void JXNavigationBar::layoutBar()
{
    if (!m_buttonLeft)
        return;
    m_backgroundNavigation->setGeometry(rect());
    m_line->setGeometry(0, height() - 1, width(), 1);
    const int rightWidth = qMax(kButtonSize, m_buttonRight->fittedWidth());
    // The right button grows leftwards with its title while its right edge stays on the bar's
    // edge.
    m_buttonRight->setGeometry(width() - rightWidth, kButtonY, rightWidth, kButtonSize);
    const int leftEdge = m_buttonLeft->isVisible() ? m_buttonLeft->geometry().right() + 1 : 0;
    const int rightSpan = m_buttonRight->isVisible() ? rightWidth : 0;
    // The same inset on both sides keeps the title centred on the bar. With the left button ending
    // at 90, the right one 60 wide and kButtonSize no larger than 90, the inset is 96, and on a
    // bar 400 wide the title gets the 208 pixels from 96 to 304.
    const int inset = qMax(qMax(leftEdge, rightSpan), kButtonSize) + 6;
    const bool padBox = FormFactor::isDeviceIPad() && m_isSearch && m_viewSearch->isVisible();
    if (!padBox)
        m_title->setGeometry(inset, kButtonY, qMax(0, width() - 2 * inset), kButtonSize);
    // Has to come before updateTitleFrame, which measures the title against the box's new x.
    layoutSearchBox();
    if (padBox)
        updateTitleFrame(); // the search box moved with the bar (a turn of the tablet)
    // The box is raised above the title and centre, then the buttons above the box, so where
    // frames overlap the buttons still receive the clicks.
    m_viewSearch->raise();
    m_buttonLeft->raise();
    m_buttonRight->raise();
}

void JXNavigationBar::layoutSearchBox()
{
    if (FormFactor::isDeviceIPad()) {
        m_viewSearch->setGeometry(width() - kPadSearchRightInset, (kBarHeight - kSearchHeight) / 2,
                                  kPadSearchWidth, kSearchHeight);
    } else {
        const int right = m_buttonRight->isVisible() ? m_buttonRight->x() : width();
        // The phone's box starts at 10 and ends 6 short of the right button: with the button at
        // 320 it is 304 wide and stops at 314. With the button hidden, the bar's own width takes
        // its place.
        m_viewSearch->setGeometry(10, (kBarHeight - kSearchHeight) / 2, qMax(0, right - 16),
                                  kSearchHeight);
    }
    const QSize box = m_viewSearch->size();
    m_backgroundSearch->setGeometry(m_viewSearch->rect());
    // Drawn for the screen it shows on, and again only when its box changes: every
    // size drawn stays in the shared picture cache.
    const QPixmap shown = m_backgroundSearch->pixmap();
    const qreal ratio = devicePixelRatioF();
    if (!box.isEmpty()
        && (shown.deviceIndependentSize().toSize() != box || shown.devicePixelRatio() != ratio))
        m_backgroundSearch->setPixmap(
            JXImage::named(QStringLiteral("bg_search.png"), box, {}, ratio));
    m_searchIcon->setGeometry(12, (box.height() - 16) / 2, 16, 16);
    // Starts 8 pixels after the icon, which ends at 28, and leaves 10 free at the right end of the
    // box, hence 46 off its width. qMax keeps a very narrow box from giving a negative width.
    m_searchText->setGeometry(36, 0, qMax(0, box.width() - 46), box.height());
}

void JXNavigationBar::setBarHeight(int height)
{
    setGeometry(x(), y(), width(), height);
}

// Returns a button to a bare state, so that nothing from its previous kind shows through. Clearing
// the text also retires any two-line title, since titleLines compares its lines with the text they
// were made from.
void JXNavigationBar::resetLook(JXBarButton *button)
{
    button->setText(QString());
    button->setFont(JXFontFormat::normalFontWithSize(kButtonFontSize));
    button->setImageName(QString());
    button->setBackgroundImageName(QString());
    button->setTitleColor(JXColor::grayColor());
    button->setContentAlignment(Qt::AlignCenter);
}

void JXNavigationBar::restoreLeftButtonWidth(int extra)
{
    // The cancel look is wider; going back restores the width rather than shrinking
    // again, so repeated edits never eat the button away.
    m_leftExtraWidth = extra;
    m_buttonLeft->setGeometry(0, m_buttonLeft->y(), kButtonSize + extra, m_buttonLeft->height());
}

// The one place that pairs a right kind with its word, used when drawing and again when the
// language changes. Icon kinds give an empty string, which retitleButtons takes as a sign to leave
// the button alone. EditDone and Done share a word but act differently in pressButtonRight.
QString JXNavigationBar::rightTitle(RightKind kind)
{
    switch (kind) {
    case RightKind::Edit:
        return JXLocalizedString(QStringLiteral("Edit"));
    case RightKind::Cancel:
        return JXLocalizedString(QStringLiteral("Cancel"));
    case RightKind::EditDone:
    case RightKind::Done:
        return JXLocalizedString(QStringLiteral("Done"));
    case RightKind::Send:
        return JXLocalizedString(QStringLiteral("Send"));
    case RightKind::Clear:
        return JXLocalizedString(QStringLiteral("Clear"));
    default:
        return {};
    }
}

void JXNavigationBar::retitleButtons()
{
    // The genre button's text is its screen's (the chosen genre).
    const QString right = rightTitle(m_rightNavi);
    if (!right.isEmpty())
        m_buttonRight->setText(right);
    if (m_leftNavi == LeftKind::Cancel)
        m_buttonLeft->setText(JXLocalizedString(QStringLiteral("Cancel")));
    layoutBar();
}

void JXNavigationBar::setGenreButtonText(const QString &text, double maxShare)
{
    // Only a genre button names a genre: a back arrow carries no text.
    if (m_leftNavi != LeftKind::Genres)
        return;
    // The order matters: fitting sets the button's new width, followLeftButton moves the centre to
    // that new edge, and layoutBar then insets the title by it.
    fitGenreButton(text, maxShare);
    followLeftButton();
    layoutBar();
}

void JXNavigationBar::fitGenreButton(const QString &text, double maxShare)
{
    // The widest the button may become, never below kButtonSize. On a bar 400 wide a share of 0.4
    // gives 160, which leaves 136 for the text once the padding of 24 is taken off.
    const int widest = qMax(kButtonSize, int(width() * maxShare));
    const int room = widest - kButtonTextPadding;
    bool cut = false;
    const QString capped = CellText::capped(text, &cut);
    // As the tab titles do: a smaller font first; then two lines, the largest that
    // fit; "…" only when neither does.
    double size = kButtonFontSize;
    QFont font = JXFontFormat::normalFontWithSize(size);
    // Width falls roughly in line with size, so a name 150 wide at 15 against a room of 136 stops
    // near 13.5. The loop ends at the floor even if the name is still too wide.
    while (size > kGenreFontFloor && QFontMetricsF(font).horizontalAdvance(capped) > room) {
        size -= 0.5;
        font = JXFontFormat::normalFontWithSize(size);
    }
    QStringList lines;
    // A name that the cap has already cut skips the two-line attempt and is elided instead.
    if (!cut && QFontMetricsF(font).horizontalAdvance(text) > room) {
        // Starts again from the full size, so a name that failed on one line at the floor may come
        // out larger on two. The first size that passes is the largest that fits.
        for (double twoSize = kButtonFontSize; twoSize >= kGenreFontFloor; twoSize -= 0.5) {
            const QFont twoFont = JXFontFormat::normalFontWithSize(twoSize);
            const QFontMetricsF metrics(twoFont);
            // Both lines have to fit the button's height. A size too tall is passed over rather
            // than ending the search, because a smaller one may still do.
            if (2 * metrics.lineSpacing() > kButtonSize)
                continue;
            const QStringList split = balancedLines(text, twoFont);
            // Each size gets its own split, since the best break can move with the font. A single
            // word gives no lines, so the size test rejects it at every size and the name ends up
            // elided.
            if (split.size() == 2 && metrics.horizontalAdvance(split.at(0)) <= room
                && metrics.horizontalAdvance(split.at(1)) <= room) {
                font = twoFont;
                lines = split;
                break;
            }
        }
    }
    // Font, then text, then lines, then width: setTitleLines records the text it belongs to, and
    // fittedWidth measures those lines in the font just set. An empty list of lines means one
    // line.
    m_buttonLeft->setFont(font);
    const QString shown
        = !lines.isEmpty() || (!cut && QFontMetricsF(font).horizontalAdvance(text) <= room)
        ? text
        : CellText::elided(text, font, room);
    m_buttonLeft->setText(shown);
    m_buttonLeft->setTitleLines(lines);
    // A tool tip reads markup as a label in auto-detect does: the name is escaped.
    m_buttonLeft->setToolTip(shown == text
                                 ? QString()
                                 : Qt::convertFromPlainText(cut ? capped + QChar(0x2026) : capped,
                                                            Qt::WhiteSpaceNormal));
    // Turns the wanted width into an extra over kButtonSize. A fitted width of 120 under a widest
    // of 160 makes the button 120 wide, and one of 200 is held to 160. A name narrower than
    // kButtonSize gives no extra.
    restoreLeftButtonWidth(qMax(0, qMin(widest, m_buttonLeft->fittedWidth()) - kButtonSize));
}

void JXNavigationBar::followLeftButton()
{
    // The centre area beside the button starts where the button now ends and keeps its
    // right edge: the bar drawn fresh, turned or relabelled puts it in the same place.
    if (m_centerNavi != CenterKind::BesideLeft && m_centerNavi != CenterKind::BesideLeftInset)
        return;
    const QRect frame = m_viewCenter->geometry();
    // QRect::right() is the last pixel inside, one less than the true edge, so 1 is added before
    // the gap of 2. A button 120 wide puts the centre at 122, and a centre that ended at 398 is
    // then 276 wide.
    const int left = m_buttonLeft->geometry().right() + 1 + 2;
    m_viewCenter->setGeometry(left, frame.y(), qMax(0, frame.right() + 1 - left), frame.height());
}

// Starts from a bare button of normal width, so kinds can follow one another in any order. The
// wish to pop to the root is dropped here as well, so it has to be set after this call to have an
// effect.
void JXNavigationBar::drawButtonLeftKind(LeftKind kind)
{
    m_leftNavi = kind;
    m_isWantToPopToRoot = false;
    resetLook(m_buttonLeft);
    restoreLeftButtonWidth(0);
    m_buttonLeft->setVisible(kind != LeftKind::None);
    switch (kind) {
    case LeftKind::BackWhite:
        m_buttonLeft->setImageName(QStringLiteral("btn_back_white.png"));
        break;
    case LeftKind::BackOrange:
        m_buttonLeft->setImageName(QStringLiteral("btn_back_orange.png"));
        break;
    case LeftKind::Genres:
        fitGenreButton(JXLocalizedString(QStringLiteral("Genres")));
        break;
    case LeftKind::Cancel:
        drawButtonLeftCancel();
        break;
    default:
        break;
    }
    layoutBar();
}

// Also stores the kind as m_lastRightKind, which the temporary Cancel and Done looks leave
// untouched. That is how cancelMenuBar knows which button to bring back once the menu closes.
void JXNavigationBar::drawButtonRightKind(RightKind kind)
{
    m_rightNavi = kind;
    m_lastRightKind = kind;
    // EditDone keeps the look the button already has and changes only what a press does; the
    // switch below draws nothing for it either.
    if (kind != RightKind::EditDone)
        resetLook(m_buttonRight);
    m_buttonRight->setVisible(kind != RightKind::None);
    switch (kind) {
    case RightKind::Search:
        m_buttonRight->setImageName(QStringLiteral("btn_search.png"));
        break;
    case RightKind::Share:
        m_buttonRight->setImageName(QStringLiteral("btn_share.png"));
        m_buttonRight->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case RightKind::Edit:
        m_buttonRight->setText(rightTitle(kind));
        m_buttonRight->setBackgroundImageName(QStringLiteral("nav-line-right.png"));
        break;
    case RightKind::Cancel:
    case RightKind::Send:
    case RightKind::Done:
    case RightKind::Clear:
        button(m_buttonRight, rightTitle(kind));
        break;
    default:
        break;
    }
    layoutBar();
}

// Places the centre area from the left button's present edge, so the left kind has to be drawn
// first. It is also where the bar starts listening for search notices: a bar whose centre was
// never drawn does not answer them.
void JXNavigationBar::drawCenterViewWithKind(CenterKind kind)
{
    m_centerNavi = kind;
    const int winWidth = FormFactor::windowSize().width();
    const int leftEdge = m_buttonLeft->geometry().right() + 1;
    QRect frame = m_viewCenter->geometry();
    switch (kind) {
    case CenterKind::AsIs:
        m_viewCenter->show();
        if (FormFactor::isDeviceIPad()) {
            setBarHeight(kBarHeight);
            m_title->hide();
        }
        break;
    case CenterKind::BesideLeft:
        setBarHeight(kBarHeight);
        m_viewCenter->show();
        frame.setX(leftEdge + 2);
        // In a window 400 wide with the left button ending at 60, this kind runs from 62 to 398,
        // the inset one below from 62 to 396, and the one across from 2 to 342.
        frame.setWidth(winWidth - leftEdge - 4);
        break;
    case CenterKind::BesideLeftInset:
        setBarHeight(kBarHeight);
        m_viewCenter->show();
        frame.moveLeft(leftEdge + 2);
        frame.setWidth(winWidth - (leftEdge + 2) - 4);
        break;
    case CenterKind::Across:
        setBarHeight(kBarHeight);
        m_viewCenter->show();
        frame.moveLeft(2);
        frame.setWidth(winWidth - leftEdge);
        break;
    case CenterKind::Title:
        m_viewCenter->hide();
        m_title->show();
        setBarHeight(kBarHeight);
        break;
    default:
        break;
    }
    // The other kinds keep the centre's frame, so switching to the title and back with AsIs finds
    // it where it was.
    if (kind == CenterKind::BesideLeft || kind == CenterKind::BesideLeftInset
        || kind == CenterKind::Across)
        m_viewCenter->setGeometry(frame);
    subscribeToSearchNotices();
}

void JXNavigationBar::subscribeToSearchNotices()
{
    // Once per bar, however often the screen redraws its kinds.
    if (m_subscribed)
        return;
    m_subscribed = true;
    NotificationManager::registerNotificationWhenCancelSearchWithObserver(
        this, [this](const QVariant &) { cancelSearch(); });
    NotificationManager::registerNotificationWhenSearchSuggestChangeWithObserver(
        this, [this](const QVariant &keyword) { searchSuggestChange(keyword); });
}

// Popping the screen can destroy this bar along with it, so the guard is checked before any member
// is touched again. The delegate hears of the press whatever the left kind is, not just for the
// back arrows.
void JXNavigationBar::pressLeft()
{
    QPointer<JXNavigationBar> self(this);
    pressButtonLeft();
    if (self && delegate())
        delegate()->handleBackView();
}

void JXNavigationBar::pressRight()
{
    pressButtonRight();
}

void JXNavigationBar::pressButtonLeft()
{
    switch (m_leftNavi) {
    case LeftKind::BackWhite:
    case LeftKind::BackOrange:
        // A screen outside any navigation controller has nothing to pop, so the press then goes to
        // the delegate alone.
        if (BaseNavigationController *nav = stackOf(m_lastController)) {
            if (m_isWantToPopToRoot)
                nav->popToRootViewControllerAnimated(true);
            else
                nav->popViewControllerAnimated(true);
        }
        break;
    case LeftKind::Genres:
        if (FormFactor::isDeviceIPad()) {
            drawMenuBarIpad();
        } else if (m_isDrawMenuBar) {
            // On the phone the same button opens and closes the menu. The tablet branch opens the
            // popover each time and never closes it from here.
            cancelMenuBar();
        } else {
            track(QStringLiteral("click"), QStringLiteral("Genres"),
                  QStringLiteral("Genres-Navigation"));
            drawMenuBar();
        }
        break;
    case LeftKind::Cancel:
        drawButtonLeftCancelNormal();
        drawButtonRightCancelNormal(RightKind::Edit);
        break;
    default:
        break;
    }
}

void JXNavigationBar::pressButtonRight()
{
    switch (m_rightNavi) {
    case RightKind::Search:
        if (FormFactor::isDeviceIPad()) {
            // The tablet's box is already on the bar, so its button submits what was typed instead
            // of opening a search.
            textFieldShouldReturn(m_searchText);
        } else {
            track(QStringLiteral("Search"), QStringLiteral("Search"),
                  QStringLiteral("Search-Navigation"));
            drawSearchBar();
        }
        break;
    case RightKind::Share:
        track(QStringLiteral("Share"), QStringLiteral("Share"), QStringLiteral("Share-Navigation"));
        if (delegate())
            delegate()->didPressShare();
        break;
    case RightKind::Edit:
        m_buttonLeft->hide();
        // This stores EditDone as the right kind, so the next press lands in that case and ends
        // the editing.
        drawButtonRightDone();
        m_isEdit = true;
        if (delegate())
            delegate()->didPressEdit();
        break;
    case RightKind::Cancel:
        // Search, menu and edit all use the same Cancel button, so each mode is tested by its own
        // flag and ended in turn.
        if (m_isSearch) {
            if (FormFactor::isDeviceIPad()) {
                m_searchText->clearFocus();
            } else {
                cancelSearchBar();
            }
        }
        if (m_isDrawMenuBar)
            cancelMenuBar();
        if (m_isEdit) {
            // Cleared before the delegate is told, so code that asks the bar during the callback
            // finds edit mode already over.
            m_isEdit = false;
            drawButtonRightCancelNormal(RightKind::Edit);
            if (delegate())
                delegate()->didCancelEdit();
        }
        break;
    case RightKind::EditDone:
        m_leftNavi = LeftKind::None;
        drawButtonLeftCancelNormal();
        drawButtonRightCancelNormal(RightKind::Edit);
        m_isEdit = false; // edit mode is over
        if (delegate())
            delegate()->didCancelEdit();
        break;
    case RightKind::Send:
    case RightKind::Done:
        if (delegate())
            delegate()->didPressSend();
        break;
    case RightKind::Clear:
        if (delegate())
            delegate()->didPressRemoveAll();
        break;
    default:
        break;
    }
}

QWidget *JXNavigationBar::overlayView() const
{
    return m_overlayView;
}

void JXNavigationBar::drawOverlayView()
{
    QWidget *screen = m_lastController ? m_lastController.data() : parentWidget();
    // Search and the menu share one overlay, so a second request while it is up changes nothing.
    if (!screen || m_overlayView)
        return;
    auto *overlay = new JXDimView(JXColor::blackColor(), 0.5, screen);
    overlay->setObjectName(QStringLiteral("navigationOverlay"));
    connect(overlay, &JXDimView::tapped, this, &JXNavigationBar::handleTapInOverView);
    // Under the bar, so that the bar's own buttons stay usable.
    const int top = bottomIn(this, screen);
    overlay->setGeometry(0, top, screen->width(), qMax(0, screen->height() - top));
    JXLayoutHelper::alightTopBotLeftRightWithConstrainTop(overlay, screen, top, 0, 0, 0);
    overlay->show();
    overlay->raise();
    if (m_categoryFilmView && m_categoryFilmView->parentWidget() == screen)
        m_categoryFilmView->raise();
    m_overlayView = overlay;
}

// A tap on the overlay can lead here from the overlay's own signal, so it is hidden at once but
// deleted later, when that signal has returned. Clearing the pointer lets drawOverlayView make a
// new one before the old is gone.
void JXNavigationBar::removeOverlayView()
{
    if (m_overlayView) {
        m_overlayView->hide();
        m_overlayView->deleteLater();
    }
    m_overlayView = nullptr;
}

void JXNavigationBar::handleTapInOverView()
{
    // Closes whatever the overlay dims the screen for.
    if (m_isSearch)
        cancelSearchBar();
    if (m_isDrawMenuBar)
        cancelMenuBar();
}

void JXNavigationBar::setSearchScreenFactory(SearchScreenFactory factory)
{
    searchScreenFactory() = std::move(factory);
}

void JXNavigationBar::setSearchRecorder(SearchRecorder recorder)
{
    searchRecorder() = std::move(recorder);
}

JXNavigationBar *JXNavigationBar::searchBarInUse()
{
    return barInUse();
}

void JXNavigationBar::setTabBarHidden(bool hidden)
{
    Shell::current().setTabBarHidden(hidden);
}

void JXNavigationBar::updateSearchView()
{
    if (!FormFactor::isDeviceIPad())
        return;
    // On the tablet this flag says that the box is part of the bar and it stays set between
    // searches; on the phone it is set only while a search is open.
    m_isSearch = true;
    m_viewSearch->show();
    m_searchText->show();
    m_searchText->setPlaceholderText(JXLocalizedString(QStringLiteral("Search")));
    layoutSearchBox();
    updateTitleFrame();
}

void JXNavigationBar::hiddenSearchBar(bool hidden)
{
    m_viewSearch->setHidden(hidden);
}

void JXNavigationBar::updateTitleFrame()
{
    // The title stays clear of the tablet's search box, centred on the bar.
    const int centre = width() / 2;
    // Half the title's width is the distance from the bar's middle to the box. On a bar 1000 wide
    // with the box at 700 that is 200, so the title runs from 300 to 700. A box starting left of
    // the middle leaves it no width.
    const int half = qMax(0, m_viewSearch->x() - centre);
    m_title->setGeometry(centre - half, m_title->y(), 2 * half, m_title->height());
}

// Opens the phone's search: the field takes the place of title and left button, Search turns into
// Cancel, and the screen is dimmed. cancelSearchBar undoes each of these steps, so a step added
// here needs its counterpart there.
void JXNavigationBar::drawSearchBar()
{
    setTabBarHidden(true);
    m_searchText->clear();
    m_isSearch = true;
    m_viewSearch->show();
    m_searchText->show();
    m_rightNavi = RightKind::Cancel;
    drawButtonRightCancel();
    m_title->hide();
    m_buttonLeft->hide();
    // Runs after the left button is hidden and the right one reads Cancel, because the box ends
    // where that wider button starts.
    layoutBar();
    JXFade::fade(m_viewSearch, 0.0, 1.0, kAnimationMs);
    drawOverlayView();
    barInUse() = this;
    // The bar is the layer while it searches: Tab goes between the field and Cancel,
    // the back keys cancel.
    LayerStack::open(this, [this] { cancelSearchBar(); });
    m_searchText->setFocusPolicy(Qt::StrongFocus);
    m_searchText->setFocus();
}

void JXNavigationBar::cancelSearchBar()
{
    m_rightNavi = RightKind::Search;
    setTabBarHidden(false);
    // The left button comes back only if its kind calls for one, so a bar without a left button
    // does not gain an empty one.
    m_buttonLeft->setVisible(m_leftNavi != LeftKind::None);
    drawButtonRightCancelNormal(RightKind::Search);
    removeOverlayView();
    m_isSearch = false;
    m_viewSearch->hide();
    m_title->show();
    m_buttonRight->setEnabled(true);
    layoutBar();
    // Another bar may have taken over in the meantime; its claim is left alone.
    if (barInUse() == this)
        barInUse() = nullptr;
    if (m_searchText->hasFocus())
        m_searchText->clearFocus();
    if (!FormFactor::isDeviceIPad())
        m_searchText->setFocusPolicy(Qt::ClickFocus);
    LayerStack::close(this);
}

// Closes the search first and shows the results after a delay. An empty keyword still closes and
// tracks, but neither searches nor reaches the recorder. It returns true in all cases.
bool JXNavigationBar::textFieldShouldReturn(QLineEdit *textField)
{
    if (textField != m_searchText)
        return true;
    textField->clearFocus();
    // Read before the field is emptied on the tablet below; the other way round each tablet search
    // would have an empty keyword.
    const QString keyword = textField->text().trimmed();
    if (FormFactor::isDeviceIPad()) {
        textField->clear();
        updateTitleFrame();
    } else {
        cancelSearchBar();
    }
    if (barInUse() == this)
        barInUse() = nullptr;
    track(QStringLiteral("Search"), QStringLiteral("Search"), QString());
    if (keyword.isEmpty())
        return true;
    QPointer<JXNavigationBar> self(this);
    // The screen may go away during the wait, so the callback checks its guarded pointer before
    // using the bar.
    Clock::shared().singleShot(kSearchDelayMs, this, [self, keyword] {
        if (!self)
            return;
        // A screen that asked for it shows the results itself through its delegate. Otherwise a
        // new results screen is pushed onto the stack visible when the delay ends, which need not
        // be the one the search began on.
        if (self->m_showSearch != 0) {
            if (JXNavigationBarDelegate *d = self->delegate())
                d->showSearchWithKeyWord(keyword);
            return;
        }
        if (!searchScreenFactory())
            return;
        QWidget *visible = Shell::current().currentVisibleController();
        BaseNavigationController *nav = qobject_cast<BaseNavigationController *>(visible);
        if (!nav)
            nav = stackOf(visible);
        if (!nav)
            return;
        if (QWidget *results = searchScreenFactory()(keyword))
            nav->pushViewController(results, true);
    });
    // Runs straight away, before the delayed results, and whether or not a results screen can be
    // shown in the end.
    if (searchRecorder())
        searchRecorder()(keyword);
    return true;
}

// A chosen suggestion is put in the field and then handled exactly as if Return had been pressed,
// so trimming, closing and recording stay in one place.
void JXNavigationBar::searchSuggestChange(const QVariant &keyword)
{
    if (barInUse() != this)
        return;
    const QString text = keyword.toString();
    if (text.isEmpty())
        return;
    m_searchText->setText(text);
    textFieldShouldReturn(m_searchText);
}

void JXNavigationBar::cancelSearch()
{
    if (barInUse() != this)
        return;
    // The tablet's box stays on the bar and only loses the caret, while the phone's whole search
    // mode is taken down.
    if (FormFactor::isDeviceIPad())
        m_searchText->clearFocus();
    else
        cancelSearchBar();
    barInUse() = nullptr;
}

void JXNavigationBar::setGenreMenuFactory(GenreMenuFactory factory)
{
    genreMenuFactory() = std::move(factory);
}

void JXNavigationBar::drawMenuBar()
{
    m_isDrawMenuBar = true;
    // The factory is told the genre chosen last. Without a factory, or if it returns null, the bar
    // still takes on the menu look and overlay, and Cancel or a tap closes them as usual.
    QWidget *list = genreMenuFactory() ? genreMenuFactory()(this, m_lastGenreId) : nullptr;
    drawOverlayView();
    m_lastTitle = m_title->text();
    // isVisibleTo(this) asks whether the title would show once the bar does, so the answer is
    // right even if the bar itself is off screen at this moment.
    m_lastTitleVisible = m_title->isVisibleTo(this);
    m_title->setText(JXLocalizedString(QStringLiteral("Genres")));
    m_title->show();
    drawButtonRightCancel();
    m_viewCenter->hide();
    if (!list)
        return;
    // The list drops down from under the bar over the whole screen, tab bar included.
    QWidget *host = Shell::current().rootWidget();
    if (!host)
        host = m_lastController ? m_lastController.data() : parentWidget();
    if (!host) {
        // Nothing can hold the list, and the bar has not stored it yet, so it is released here or
        // it would leak.
        list->deleteLater();
        return;
    }
    // Changing the parent hides a widget, so show() is needed below even if the factory had
    // already shown the list.
    list->setParent(host);
    const int top = bottomIn(this, host);
    // The visible screen's height less 20, kept inside the window: the list reaches
    // down over the tab bar, which cannot be used while the menu is open.
    const QWidget *screen = m_lastController ? m_lastController.data() : parentWidget();
    const int screenHeight = screen ? screen->height() : host->height();
    // With a screen of 700, a window of 800 and the bar ending at 64, the list is 680 tall; with a
    // screen of 800 the window's limit applies and it is 736.
    const int fullHeight = qMax(0, qMin(screenHeight - kMenuBottomGap, host->height() - top));
    list->setGeometry(0, top, width(), 0);
    LayerStack::open(list);
    list->show();
    list->raise();
    m_categoryFilmView = list;
    // The animation is a child of the list, so deleting the list halfway through the drop takes
    // the animation with it.
    auto *drop = new QPropertyAnimation(list, "geometry", list);
    drop->setDuration(kAnimationMs);
    drop->setStartValue(QRect(0, top, width(), 0));
    drop->setEndValue(QRect(0, top, width(), fullHeight));
    drop->start(QAbstractAnimation::DeleteWhenStopped);
}

void JXNavigationBar::drawMenuBarIpad()
{
    m_isDrawMenuBar = true;
    QWidget *list = genreMenuFactory() ? genreMenuFactory()(this, m_lastGenreId) : nullptr;
    // The popover leaves the title alone, but cancelMenuBar writes this text back on either
    // device, and without saving it here an older title would return.
    m_lastTitle = m_title->text();
    if (!list)
        return;
    m_categoryFilmView = list;
    LayerStack::open(list);
    JXCustomPopoverView::sharedInstance().createPopViewWithView(list, kPadMenuSize,
                                                                m_buttonLeft->geometry());
}

// Closes the menu on both devices. Several requests may be queued in one turn, as when a choice
// also hides the screen; the first clears the flag and the later ones then return without doing
// anything.
void JXNavigationBar::cancelMenuBar()
{
    // Runs on the next turn, after the caller's own handling of the choice.
    QPointer<JXNavigationBar> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->m_isDrawMenuBar)
                return;
            JXNavigationBar *bar = self;
            bar->m_isDrawMenuBar = false;
            if (!FormFactor::isDeviceIPad())
                bar->setTabBarHidden(false);
            bar->drawButtonRightKind(bar->m_lastRightKind);
            bar->m_title->setText(bar->m_lastTitle);
            // A screen whose centre shows the segment strip keeps its title hidden.
            bar->m_title->setVisible(bar->m_lastTitleVisible);
            bar->removeOverlayView();
            bar->m_viewCenter->setVisible(bar->m_centerNavi != CenterKind::Title);
            // The bar lets go of the list before it folds, so a new menu can open during the
            // animation without the two being mixed up. On the tablet nothing more is done to the
            // list here.
            QPointer<QWidget> list = bar->m_categoryFilmView;
            bar->m_categoryFilmView = nullptr;
            if (!list || FormFactor::isDeviceIPad())
                return;
            // Folding away, it takes neither a click, nor the back keys, nor Tab.
            list->setAttribute(Qt::WA_TransparentForMouseEvents);
            list->setEnabled(false);
            LayerStack::close(list);
            auto *fold = new QPropertyAnimation(list, "geometry", list);
            fold->setDuration(kAnimationMs);
            fold->setStartValue(list->geometry());
            fold->setEndValue(QRect(list->x(), list->y(), list->width(), 0));
            // The list is deleted once it has folded to no height; the guarded pointer covers its
            // being destroyed earlier by its parent.
            QObject::connect(fold, &QPropertyAnimation::finished, list, [list] {
                if (list)
                    list->deleteLater();
            });
            fold->start(QAbstractAnimation::DeleteWhenStopped);
        },
        Qt::QueuedConnection);
}

void JXNavigationBar::didSellectAtIndex(int index, const QString &genreId, const QString &name)
{
    Q_UNUSED(index)
    // A screen out of sight never reloads for a choice made over another one.
    if (!isVisible()) {
        cancelMenuBar();
        return;
    }
    // Kept for the next opening, when the menu factory receives it. Because the closing is queued,
    // the delegate below runs while the menu still counts as open.
    m_lastGenreId = genreId;
    cancelMenuBar();
    track(QStringLiteral("click-choose-genre"), name, QString());
    if (delegate())
        delegate()->didSelectCategoryWithId(genreId, name);
}

// A temporary look: it changes the action but not m_lastRightKind, so the screen's own button can
// be restored afterwards.
void JXNavigationBar::drawButtonRightCancel()
{
    m_rightNavi = RightKind::Cancel;
    button(m_buttonRight, rightTitle(RightKind::Cancel));
    layoutBar();
}

// Ends a temporary look by drawing Search or Edit again, action included. For any other kind the
// button is left bare and its stored action does not change.
void JXNavigationBar::drawButtonRightCancelNormal(RightKind kind)
{
    resetLook(m_buttonRight);
    if (kind == RightKind::Search) {
        m_rightNavi = RightKind::Search;
        m_buttonRight->setImageName(QStringLiteral("btn_search.png"));
    } else if (kind == RightKind::Edit) {
        m_rightNavi = RightKind::Edit;
        m_buttonRight->setText(rightTitle(RightKind::Edit));
        m_buttonRight->setBackgroundImageName(QStringLiteral("nav-line-right.png"));
    }
    m_buttonRight->setTitleColor(JXColor::grayColor());
    layoutBar();
}

void JXNavigationBar::drawButtonLeftCancel()
{
    m_leftNavi = LeftKind::Cancel;
    m_buttonLeft->setText(JXLocalizedString(QStringLiteral("Cancel")));
    m_buttonLeft->setImageName(QString());
    // The word needs more room than an icon, so the button widens here, and
    // drawButtonLeftCancelNormal sets it back to the normal width.
    restoreLeftButtonWidth(kCancelExtraWidth);
    m_buttonLeft->show();
    layoutBar();
}

// Storing None as well as hiding matters: cancelSearchBar derives the button's visibility from the
// kind and would otherwise bring it back.
void JXNavigationBar::drawButtonLeftCancelNormal()
{
    m_leftNavi = LeftKind::None;
    restoreLeftButtonWidth(0);
    m_buttonLeft->setText(QString());
    m_buttonLeft->hide();
    layoutBar();
}

void JXNavigationBar::drawButtonRightDone()
{
    m_rightNavi = RightKind::EditDone;
    button(m_buttonRight, rightTitle(RightKind::EditDone));
    m_buttonRight->setTitleColor(JXColor::grayColor());
    layoutBar();
}

// Replaces title, colour and icon but leaves the background picture, so Done drawn over Edit keeps
// Edit's background. Callers that want a bare button call resetLook first.
void JXNavigationBar::button(JXBarButton *button, const QString &title)
{
    if (!button)
        return;
    button->setText(title);
    button->setTitleColor(JXColor::grayColor());
    button->setImageName(QString());
}

void JXNavigationBar::hideEvent(QHideEvent *event)
{
    JXBaseView::hideEvent(event);
    // Its screen left the sight (another tab, a pushed screen): the phone's menu lies
    // over the whole window and goes at once.
    if (m_isDrawMenuBar && !FormFactor::isDeviceIPad()) {
        // Hidden here because cancelMenuBar acts only on the next turn and then folds the list
        // over kAnimationMs, during which it would lie over the screen that has just appeared.
        if (m_categoryFilmView)
            m_categoryFilmView->hide();
        cancelMenuBar();
    }
}

void JXNavigationBar::showEvent(QShowEvent *event)
{
    JXBaseView::showEvent(event);
    // Once the box is a Tab stop there is nothing left to do, so later shows end here.
    if (!FormFactor::isDeviceIPad() || !m_searchText
        || m_searchText->focusPolicy() == Qt::StrongFocus)
        return;
    // In an inactive window the step waits for eventFilter to see the activation. Being shown
    // again before that does no harm, since Qt keeps a filter object installed only once per
    // watched object.
    if (window()->isActiveWindow())
        makeSearchBoxAStop();
    else
        window()->installEventFilter(this);
}

bool JXNavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && watched != this && event->type() == QEvent::WindowActivate) {
        // After the activation has placed the focus: the box is not its first stop.
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &JXNavigationBar::makeSearchBoxAStop, Qt::QueuedConnection);
        return false;
    }
    if (watched == m_searchText) {
        // This is how the tablet's box claims the search notices, as no search mode is opened
        // there. The event is not consumed and goes on to the field.
        if (event->type() == QEvent::FocusIn && m_isSearch)
            barInUse() = this;
        else if (event->type() == QEvent::KeyPress
                 && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_isSearch) {
            if (FormFactor::isDeviceIPad())
                leaveSearchBox();
            else
                cancelSearchBar();
            // Escape is used up here, so neither the field nor a widget above it acts on the same
            // key press again.
            return true;
        }
    }
    return JXBaseView::eventFilter(watched, event);
}
