/*
 * Shows a series over the video as a right-hand panel, with season buttons in a strip above the
 * rows of the open season. Loading a film rebuilds the buttons and then takes the same path as a
 * season press: fill the rows, then place the strip. The season index is shared by both halves, so
 * a change to it must be followed by a refill. Strip scrolling works on a list of allowed offsets
 * derived from the buttons' size hints, which placement and the wheel both use. Choices and
 * closing leave as signals; nothing here starts playback.
 */
#include "gui/player/JXPlayerListView.h"

#include "core/base/LocalizationSystem.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "gui/detail/DetailWidgets.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "gui/ui/style/ScrollIndicators.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

JXPlayerListView::JXPlayerListView(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
{
    setObjectName(QStringLiteral("playerEpisodeList"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("playerEpisodePanel"));
    JXStyleSheet::setLook(m_panel, "playerEpisodePanel");
    m_panel->setAttribute(Qt::WA_StyledBackground);
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);

    m_strip = new QScrollArea(m_panel);
    m_strip->setFixedHeight(kSeasonHeight);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(true);
    // The rows are the keys' stops, not the areas that scroll them.
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_seasonButtons = new QWidget;
    m_seasonButtons->setObjectName(QStringLiteral("playerSeasonButtons"));
    m_seasonLayout = new QHBoxLayout(m_seasonButtons);
    m_seasonLayout->setContentsMargins(4, 0, 4, 0);
    m_seasonLayout->setSpacing(2);
    // Holds the content widget to its layout's size, so the resizable scroll area cannot squeeze
    // the buttons, and the right margin set in placeStrip() becomes real scrolling room.
    m_seasonLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_strip->setWidget(m_seasonButtons);
    // Wheel events arrive at the viewport, not at the scroll area, so the filter has to sit there.
    m_strip->viewport()->installEventFilter(this);
    panel->addWidget(m_strip);

    m_rowsArea = new QScrollArea(m_panel);
    m_rowsArea->setWidgetResizable(true);
    m_rowsArea->setFocusPolicy(Qt::NoFocus);
    m_rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(m_rowsArea);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("playerEpisodeRows"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsArea->setWidget(m_rows);
    panel->addWidget(m_rowsArea, 1);
    if (parent)
        setGeometry(parent->rect());
    hide();
}

void JXPlayerListView::createWithFilmObject(const std::shared_ptr<DetailFilmObject> &film,
                                            int season)
{
    m_film = film;
    // The list is emptied before the buttons are deleted, so it never holds dangling pointers.
    // Deletion is immediate, so this must not run from a season button's own click.
    qDeleteAll(std::exchange(m_seasonList, {}));
    const int seasons = film && film->listFilm() ? int(film->listFilm()->size()) : 0;
    // With three seasons a request for 5 opens index 2, and -1 opens 0. The inner qMax keeps the
    // upper bound from falling to -1 when there are none.
    m_season = qBound(0, season, qMax(0, seasons - 1));
    for (int i = 0; i < seasons; ++i) {
        auto *button = new QPushButton(
            QStringLiteral("%1 %2").arg(JXLocalizedString(QStringLiteral("Season"))).arg(i + 1),
            m_seasonButtons);
        button->setProperty("season", true);
        button->setCheckable(true);
        // A stop of the keys, so that another season is chosen without the mouse.
        KeyboardFocus::enable(button);
        button->setCursor(Qt::PointingHandCursor);
        button->setChecked(i == m_season);
        // Checked by hand, not by an exclusive group, which would take Tab from
        // every season but the open one.
        connect(button, &QAbstractButton::clicked, this, [this, i] { pressSeason(i); });
        m_seasonList << button;
        m_seasonLayout->addWidget(button);
        button->show(); // at once, when the list is refilled while it shows
    }
    // A single season needs no strip.
    m_strip->setVisible(seasons > 1);
    fillRows();
    placeStrip();
}

// Tab reads the list as it is drawn: the season strip, then each row's play and
// download. Buttons made anew join the window's focus chain at its end.
void JXPlayerListView::orderStops()
{
    KeyboardFocus::chainInOrder({ m_seasonButtons, m_rows });
}

// A click on a checkable button toggles it, so pressing the open season would uncheck it; the loop
// sets every button's state again. The buttons themselves are kept, as one of them is still
// sending its signal.
void JXPlayerListView::pressSeason(int season)
{
    m_season = season;
    for (qsizetype i = 0; i < m_seasonList.size(); ++i)
        m_seasonList.at(i)->setChecked(i == season);
    fillRows();
    placeStrip();
}

QList<int> JXPlayerListView::seasonStops() const
{
    QList<int> stops;
    // Buttons 80 wide, with a margin of 4 and spacing of 2, give stops 0, 86, 168 and 250. The
    // first is 0 so that the left margin shows too.
    int x = m_seasonLayout->contentsMargins().left();
    for (const QPushButton *button : m_seasonList) {
        stops << (stops.isEmpty() ? 0 : x);
        x += button->sizeHint().width() + m_seasonLayout->spacing();
    }
    return stops;
}

// Room after the last button lets the strip start at any button; the open season
// is brought into view, the strip moved no further than needed, then on to the
// next button's edge.
void JXPlayerListView::placeStrip()
{
    const QList<int> stops = seasonStops();
    const int view = m_panel->width() - 2 * m_strip->frameWidth();
    QMargins margins = m_seasonLayout->contentsMargins();
    margins.setRight(margins.left());
    // The right margin may still hold the room added by an earlier call. Swapping it for the plain
    // one keeps repeated calls from widening the strip each time.
    const int natural = m_seasonButtons->sizeHint().width()
        - m_seasonLayout->contentsMargins().right() + margins.right();
    if (natural > view) {
        // Finds the earliest stop from which the remaining buttons fit. Four 80-wide buttons need
        // 334; in a view of 300 that stop is 86, so the right margin becomes 4 + 86 + 300 - 334 =
        // 56 and the scroll range ends exactly at 86.
        int last = stops.isEmpty() ? 0 : stops.last();
        for (int i = stops.size() - 1; i >= 0 && natural - stops.at(i) <= view; --i)
            last = stops.at(i);
        margins.setRight(margins.right() + last + view - natural);
    }
    m_seasonLayout->setContentsMargins(margins);
    // The new width must be in place before the scroll bar is set, since setValue() clamps to the
    // current range.
    m_seasonButtons->adjustSize();
    const QPushButton *current = m_seasonList.value(m_season);
    if (!current || natural <= view || stops.isEmpty()) {
        m_strip->horizontalScrollBar()->setValue(0);
        return;
    }
    const int start = stops.at(m_season);
    const int end = start + current->sizeHint().width() + (m_season == 0 ? margins.left() : 0);
    // Any offset from end - view to start shows the open button whole. For the fourth button
    // above, that is 30 to 250: a strip at 0 moves to 30, then on to the stop at 86.
    int offset = qBound(end - view, m_strip->horizontalScrollBar()->value(), start);
    offset = *std::lower_bound(stops.begin(), stops.end(), offset);
    m_strip->horizontalScrollBar()->setValue(offset);
}

void JXPlayerListView::fillRows()
{
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        // The trailing stretch has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    const std::optional<DetailFilmObject::Season> season
        = m_film ? m_film->seasonAt(m_season) : std::nullopt;
    const std::shared_ptr<JXEpisodeObject> playing
        = m_film ? m_film->currentEpisoderObject() : nullptr;
    // The marks are written into the shared episode objects, for the whole season, before any cell
    // receives its episode.
    if (season) {
        // The playing episode wears the ribbon.
        for (const std::shared_ptr<JXEpisodeObject> &episode : *season)
            episode->setSelected(playing && episode->getID() == playing->getID()
                                     ? QStringLiteral("1")
                                     : QStringLiteral("0"));
        for (int row = 0; row < season->size(); ++row) {
            auto *cell = new JXDetailEpisodeCell(m_seams, m_rows);
            const std::shared_ptr<JXEpisodeObject> &episode = season->at(row);
            cell->setDataForCell(episode, playing ? playing->getID() : QString());
            cell->setRow(row);
            cell->setFixedHeight(JXDetailEpisodeCell::kHeight);
            // The season is read when the signal fires. That matches the rows because they are
            // rebuilt whenever it changes.
            connect(cell, &JXDetailEpisodeCell::chosen, this,
                    [this](int index) { Q_EMIT episodeChosen(m_season, index); });
            connect(cell, &JXDetailEpisodeCell::playPressed, this,
                    [this](int index) { Q_EMIT episodeChosen(m_season, index); });
            m_rowsLayout->addWidget(cell);
            cell->show();
        }
    }
    // Keeps a short season's rows at the top. episodeCount() relies on this being the one extra
    // item, so it is added even when there are no episodes.
    m_rowsLayout->addStretch(1);
    orderStops();
}

int JXPlayerListView::episodeCount() const
{
    // Eight rows plus the stretch count 9, giving 8; before the first fill the layout is empty and
    // the result is held at 0.
    return qMax(0, int(m_rowsLayout->count()) - 1);
}

QWidget *JXPlayerListView::rowAt(int index) const
{
    QLayoutItem *item
        = index >= 0 && index < episodeCount() ? m_rowsLayout->itemAt(index) : nullptr;
    return item ? item->widget() : nullptr;
}

bool JXPlayerListView::goBack()
{
    Q_EMIT hideListFilmView();
    hide();
    return true;
}

void JXPlayerListView::mousePressEvent(QMouseEvent *event)
{
    // Presses on the panel's bare background can travel up to here, so the position is tested.
    // Unlike goBack(), this only signals and leaves the hiding to the receiver.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        Q_EMIT hideListFilmView();
}

// The panel's own colour lets a little of the picture through, and with it the
// subtitle's white letters: an opaque ground under it keeps it the panel's alone.
void JXPlayerListView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor ground = JXColor::playerPanelColor();
    ground.setAlpha(255);
    // A parent paints before its children, so this fill lies beneath the panel.
    painter.fillRect(m_panel->geometry(), ground);
}

void JXPlayerListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = qMin(kPanelWidth, this->width());
    m_panel->setGeometry(this->width() - width, 0, width, height());
    placeStrip();
}

void JXPlayerListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Size hints can change when the style is applied at first show, so the stops are worked out
    // again.
    placeStrip();
}

// The wheel over the strip moves it by one button, either way.
bool JXPlayerListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_strip->viewport() || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
    const int turn = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
    QScrollBar *bar = m_strip->horizontalScrollBar();
    const QList<int> stops = seasonStops();
    // Points past the current stop. From 86 it is 168, and two back is 0; at 0 there is no stop
    // two back, so turning back does nothing.
    const auto next = std::upper_bound(stops.begin(), stops.end(), bar->value());
    if (turn < 0 && next != stops.end())
        bar->setValue(*next);
    else if (turn > 0 && next - stops.begin() >= 2)
        bar->setValue(*(next - 2));
    // Taken even at either end, or the scroll area would scroll by its own step and stop in
    // mid-button.
    return true;
}
