/*
 * Offers stored search keywords under a navigation bar's search field while that field has the
 * focus. A single JXSearchField follows the application's focus changes: entering a search field
 * hooks it once and lays a SuggestSearchView over its window, and leaving drops that view. Each
 * edit is recapitalised and then narrows the list. The current view is shared through current(),
 * which the focus, text and key handlers test before use. A click on a keyword or beside the rows
 * goes out through NotificationManager, while a keyword taken by key is put into the field and
 * announced as its Return.
 */
#include "gui/browse/SuggestSearchView.h"

#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A QPointer, because the view is a child of the window and can be destroyed with it; the pointer
// then reads null instead of dangling.
QPointer<SuggestSearchView> &current()
{
    static QPointer<SuggestSearchView> view;
    return view;
}

// The climb starts at the widget itself and ends in null when no ancestor is a bar.
JXNavigationBar *barOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *bar = qobject_cast<JXNavigationBar *>(w))
            return bar;
    return nullptr;
}
} // namespace

SuggestSearchView::SuggestSearchView(QWidget *parent)
    : QWidget(parent)
{
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    // If the list took the focus on a click, followFocus would see the field lose it and drop the
    // view before itemClicked could arrive.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFont(JXFontFormat::normalFontWithSize(15));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    JXStyleSheet::setLook(m_list, "suggestList");
    connect(m_list, &QListWidget::itemClicked, this, [](QListWidgetItem *item) {
        NotificationManager::postNotificationWhenSearchSuggestChangeWithObject(item->text());
    });
}

SuggestSearchView *SuggestSearchView::showOnView(QWidget *host)
{
    auto *view = new SuggestSearchView(host);
    // A host lower than kTop gives height 0, not a negative one.
    view->setGeometry(0, kTop, host->width(), qMax(0, host->height() - kTop));
    view->loadSuggestWithKey(QString());
    view->show();
    view->raise();
    return view;
}

QStringList SuggestSearchView::suggestionsFor(const QString &text)
{
    QStringList words;
    // The prefix test runs on the kKeep rows asked for here, so typing narrows that answer and
    // does not reach further back.
    const QList<SuggestSearchRow> rows = JXDatabaseHelper::getNewestSuggestSearch(kKeep);
    for (const SuggestSearchRow &row : rows)
        if (text.isEmpty() || row.keywork.startsWith(text, Qt::CaseInsensitive))
            words << row.keywork;
    return words;
}

void SuggestSearchView::loadSuggestWithKey(const QString &text)
{
    m_keywords = suggestionsFor(text.trimmed());
    m_list->clear();
    for (const QString &word : std::as_const(m_keywords)) {
        // Giving the list as parent appends the item and hands it over; clear() above deletes the
        // previous ones.
        auto *item = new QListWidgetItem(word, m_list);
        // This height must stay equal to the kRowHeight steps in resizeEvent and paintEvent, or
        // the marks drift away from their words.
        item->setSizeHint(QSize(0, kRowHeight));
    }
    // The list's height depends on the keyword count, which changes without a real resize. The
    // override ignores its argument, so null will do.
    resizeEvent(nullptr);
    update();
}

void SuggestSearchView::setListGeometry(int x, int width)
{
    m_listX = x;
    m_listWidth = width;
    resizeEvent(nullptr);
}

void SuggestSearchView::resizeEvent(QResizeEvent *)
{
    // A width of -1 means the whole view. Three keywords make the list 3 * 40 = 120 high, and the
    // view's own height is the limit.
    const int w = m_listWidth > 0 ? m_listWidth : width();
    m_list->setGeometry(m_listX, 0, w, qMin(height(), int(m_keywords.size()) * kRowHeight));
}

void SuggestSearchView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The rows' own colour lets what lies under them through (a poster's badge):
    // an opaque ground under the rows keeps them the list's alone.
    const QRect rows = m_list->geometry();
    if (!m_keywords.isEmpty() && !rows.isEmpty())
        painter.fillRect(rows, JXColor::backgroundColor());
    // A magnifier-like clock mark before each keyword says "from your history".
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(JXColor::white(110), 1.5));
    for (int i = 0; i < m_keywords.size(); ++i) {
        // Marks sit at mid-row: y is 20 for row 0 and 60 for row 1, 22 to the right of the list's
        // left edge.
        const QPointF c(m_listX + 22, i * kRowHeight + kRowHeight / 2.0);
        painter.drawEllipse(c, 7, 7);
        painter.drawLine(c, c + QPointF(0, -4));
        painter.drawLine(c, c + QPointF(3, 2));
    }
}

void SuggestSearchView::mouseReleaseEvent(QMouseEvent *event)
{
    // A press beside the rows keeps the mouse on this view, so its release may land over them;
    // that one cancels nothing.
    if (!m_list->geometry().contains(event->position().toPoint()))
        NotificationManager::postNotificationWhenCancelSearchWithObject(QVariant());
}

// ---- the field ----

void JXSearchField::install()
{
    static JXSearchField *instance = nullptr;
    // Without an application nothing is created and a later call can still succeed; after that,
    // further calls do nothing.
    if (instance || !qApp)
        return;
    instance = new JXSearchField(qApp);
    // The focus is followed by Qt's own signal, not by a filter on the application
    // that would see every event; a field watches its keys once it had the focus.
    connect(qApp, &QApplication::focusChanged, instance, &JXSearchField::followFocus);
}

QString JXSearchField::capitalize(const QString &text)
{
    if (text.isEmpty())
        return text;
    // All but the first character is lowered: "star WARS" becomes "Star wars". A leading space
    // counts as the first character, so " abc" stays as it is.
    return text.left(1).toUpper() + text.mid(1).toLower();
}

SuggestSearchView *JXSearchField::currentSuggestView()
{
    return current();
}

QLineEdit *JXSearchField::searchFieldOf(QWidget *widget)
{
    // The cast gives null for a null widget, so both ends of a focus change can be passed in
    // unchecked.
    auto *field = qobject_cast<QLineEdit *>(widget);
    JXNavigationBar *bar = field ? barOf(field) : nullptr;
    // Another line edit inside a bar is refused; it must be the one the bar itself names.
    return bar && bar->searchText() == field ? field : nullptr;
}

void JXSearchField::followFocus(QWidget *old, QWidget *now)
{
    // The old field's list goes first, so a move from one search field to another ends with the
    // new field's list.
    if (searchFieldOf(old))
        hideSuggestions();
    if (QLineEdit *field = searchFieldOf(now)) {
        attach(field);
        showSuggestions(field);
    }
}

bool JXSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && current()) {
        if (QLineEdit *field = searchFieldOf(qobject_cast<QWidget *>(watched)))
            return chooseByKey(field, static_cast<QKeyEvent *>(event)->key());
    }
    // Without a list, or for other events, the field handles its input as usual.
    return false;
}

// The suggestions are reached from the field, which keeps the keys: Down and Up move
// through them (above the first, back to the typed text), Return takes the one marked.
bool JXSearchField::chooseByKey(QLineEdit *field, int key)
{
    // Needs a live current(); eventFilter has checked it just before.
    QListWidget *list = current()->collectionView();
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && list->count() > 0) {
        // With nothing marked currentRow() is -1, so Down gives row 0. Up from row 0 gives -1 and
        // clears the mark; Down from the last of three gives 3, cut back to 2.
        const int row = list->currentRow() + (key == Qt::Key_Down ? 1 : -1);
        if (row < 0)
            list->setCurrentRow(-1, QItemSelectionModel::Clear);
        else
            list->setCurrentRow(qMin(row, list->count() - 1));
        if (list->currentItem())
            list->scrollToItem(list->currentItem());
        // The arrows are consumed at both ends too, so they do not move the cursor in the text.
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentItem()
        && list->currentItem()->isSelected()) {
        // As if typed: the field's own Return searches for it.
        field->setText(list->currentItem()->text());
        Q_EMIT field->returnPressed();
        // Consuming the key keeps the field from emitting returnPressed a second time.
        return true;
    }
    return false;
}

void JXSearchField::attach(QLineEdit *field)
{
    // The mark lives on the field, which gains the focus many times; without it each visit would
    // add another textEdited connection.
    if (field->property("vodSuggestAttached").toBool())
        return;
    field->setProperty("vodSuggestAttached", true);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        const QString capital = capitalize(text);
        if (capital != text) {
            // setText sends the cursor to the end, so it is put back for typing in the middle of a
            // word.
            const int cursor = field->cursorPosition();
            field->setText(capital);
            field->setCursorPosition(cursor);
        }
        // The list follows the text as it now reads.
        if (current())
            current()->loadSuggestWithKey(field->text());
    });
}

void JXSearchField::showSuggestions(QLineEdit *field)
{
    hideSuggestions();
    QWidget *host = field->window();
    JXNavigationBar *bar = barOf(field);
    SuggestSearchView *view = SuggestSearchView::showOnView(host);
    // showOnView has loaded the list for an empty text, but a field that regains the focus may
    // already hold one.
    view->loadSuggestWithKey(field->text());
    if (DeviceHelper::isDeviceIPad() && bar) {
        // The rows take the search box's left edge and width in window coordinates; on phones they
        // keep the full width.
        const QPoint box = bar->viewSearch()->mapTo(host, QPoint(0, 0));
        view->setListGeometry(box.x(), bar->viewSearch()->width());
    }
    current() = view;
}

void JXSearchField::hideSuggestions()
{
    // The view lives on until control returns to the event loop, so the pointer is cleared at once
    // to keep keys and edits away from it.
    if (current())
        current()->deleteLater();
    current() = nullptr;
}
