/*
 * Lays out one film's detail page by hand: header, description, rating, seasons, episode rows,
 * suggestions and comments are stacked in a content widget sized by relayout(). setDataForTable()
 * takes the film in, and the chosen season fills m_listEpisode, from which rows are made, first
 * those in view, then a few per event loop turn. Changes to the parts end in relayout(), which
 * also queues the Tab order. A press on play passes the login and wifi decision before the
 * resolver is asked, and endPlayAttempt() gives the row's button back.
 */
#include "gui/detail/JXDescriptionTableView.h"

#include "core/account/LoginState.h"
#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/base/BackgroundWork.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceHelper.h"
#include "core/device/Reachability.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/FilmObject.h"
#include "core/model/JXEpisodeObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/model/JsonValue.h"
#include "core/model/LinkDownloadObject.h"
#include "core/store/JXDatabaseHelper.h"
#include "gui/browse/BrowseHelper.h"
#include "gui/browse/JXFeatureRows.h"
#include "gui/detail/DetailLoginGate.h"
#include "gui/detail/DetailSectionProvider.h"
#include "gui/detail/EpisodeLinkResolver.h"
#include "gui/detail/JXDetailEpisodeCell.h"
#include "gui/detail/PlayerOpener.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/overlays/JXAlertView.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"
#include "gui/ui/style/JXStyleSheet.h"
#include "gui/ui/style/ScrollIndicators.h"

#include <QEvent>
#include <QFontMetrics>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kSide = 10;
constexpr int kDetailHeaderHeight = 30;
constexpr int kSeasonStripHeight = 40;

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// A section whose contents wrap sets its height from the page width; otherwise its size hint is
// taken. Null gives 0, so a section that was not made takes no room.
int sectionHeight(QWidget *widget, int width)
{
    if (!widget)
        return 0;
    return widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                       : widget->sizeHint().height();
}

} // namespace

// Makes the parts that do not depend on the film and hides them until they have something to show.
// The header arrives through initTableViewWithHeaderView() and the two sections with the first
// film, so m_header, m_rating and m_comments can be null until then.
JXDescriptionTableView::JXDescriptionTableView(const AppSeams &seams, QWidget *parent)
    : QScrollArea(parent)
    , m_seams(seams)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not stretch the content: relayout() works out its height from the
    // stacked parts and resizes it.
    setWidgetResizable(false);
    // Not a stop of its own: Tab goes through the page's controls, each scrolled
    // into view.
    setFocusPolicy(Qt::NoFocus);
    JXStyleSheet::setLook(this, "clearScroll");
    viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    setWidget(m_content);
    // setWidget turns the fill on; the cover must show through.
    m_content->setAutoFillBackground(false);

    m_readMoreHeader = new QPushButton(m_content);
    m_readMoreHeader->setCheckable(true);
    m_readMoreHeader->setCursor(Qt::PointingHandCursor);
    m_readMoreHeader->setFont(JXFontFormat::boldFontWithSize(13));
    JXStyleSheet::setLook(m_readMoreHeader, "readMore");
    connect(m_readMoreHeader, &QPushButton::clicked, this, [this] { pressReadMore(); });
    // A flat text button shows no focus of its own: the app's mark.
    KeyboardFocus::markFocus(m_readMoreHeader);
    m_readMoreHeader->hide();

    m_descriptionLabel = makeDescriptionLabel();

    m_seasonStrip = new QWidget(m_content);
    m_seasonScroll = new QScrollArea(m_seasonStrip);
    m_seasonScroll->setFrameShape(QFrame::NoFrame);
    m_seasonScroll->setFocusPolicy(Qt::NoFocus); // its seasons are the stops
    m_seasonScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_seasonScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    JXStyleSheet::setLook(m_seasonScroll, "clearScroll");
    m_seasonScroll->viewport()->setAutoFillBackground(false);
    m_seasonStrip->hide();

    m_suggestions = new JXFeatureTopFilmTableViewCell(
        m_seams, JXFeatureStripController::Kind::Films, m_content);
    m_suggestions->buttonSeeAll()->hide();
    m_suggestions->hide();

    m_resolver = new EpisodeLinkResolver(m_seams.api, this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_delegate)
            m_delegate->descriptionTableViewDidScrollOffset(value);
    });
}

JXDescriptionTableView::~JXDescriptionTableView() = default;

// The header becomes a child of the content and is watched by eventFilter(), so a change in its
// own layout moves the parts under it. The controller is remembered as the widget the player and
// the login prompt are opened from; for the player, this page stands in when there is none.
void JXDescriptionTableView::initTableViewWithHeaderView(QWidget *header, QWidget *controller)
{
    m_controller = controller;
    m_header = header;
    if (header) {
        header->setParent(m_content);
        header->installEventFilter(this);
        header->show();
    }
    relayout();
}

void JXDescriptionTableView::setTabLead(QWidget *lead)
{
    m_tabLead = lead;
    relayout();
}

// Follows the same sequence in which relayout() stacks the parts, so a new part has to be added in
// both places. It must run again after rows, passages or season buttons are made, which relayout()
// sees to by queuing it.
void JXDescriptionTableView::orderTabStops()
{
    // The parts as relayout places them, top to bottom.
    QList<QWidget *> parts { m_tabLead, m_header, m_readMoreHeader };
    for (QLabel *label : descriptionPassages())
        parts.append(label);
    parts << m_rating << m_seasonStrip;
    for (JXDetailEpisodeCell *cell : std::as_const(m_rows))
        parts.append(cell);
    parts << m_suggestions << m_comments;
    KeyboardFocus::chainInOrder(parts);
}

bool JXDescriptionTableView::isOneShot() const
{
    return !m_film || !m_film->isSeason();
}

bool JXDescriptionTableView::isReviewMode() const
{
    return m_film && m_film->isReview();
}

// Serves the first passage and the further ones, so they look and answer alike. Links do not open
// by themselves but arrive in handleDescriptionLink(). A label stays hidden until
// refreshDescription() gives it text.
QLabel *JXDescriptionTableView::makeDescriptionLabel()
{
    auto *label = new QLabel(m_content);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(JXFontFormat::descriptionFont());
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Tab walks its links; the app's mark shows the keyboard is there.
    KeyboardFocus::markFocus(label);
    connect(label, &QLabel::linkActivated, this,
            [this](const QString &link) { handleDescriptionLink(link); });
    label->hide();
    return label;
}

QList<QLabel *> JXDescriptionTableView::descriptionPassages() const
{
    return QList<QLabel *> { m_descriptionLabel } + m_morePassages;
}

// Measuring wrapped rich text is costly and relayout() runs often, so each label's last height is
// kept with the width it was measured at; another width measures again. The text is not compared,
// so whoever changes it must remove the entry, as refreshDescription() does.
int JXDescriptionTableView::passageHeight(QLabel *label, int width)
{
    const auto known = m_passageHeights.constFind(label);
    if (known != m_passageHeights.cend() && known->first == width)
        return known->second;
    const int height = label->heightForWidth(width);
    m_passageHeights.insert(label, { width, height });
    return height;
}

// Replaces the film on the page. The Detail header is closed, one passage is allowed and the
// episode list is emptied before being filled again. A null film changes nothing and leaves the
// earlier one in place.
void JXDescriptionTableView::setDataForTable(const std::shared_ptr<DetailFilmObject> &film)
{
    if (!film)
        return;
    m_film = film;
    QJsonObject info = film->objectDict().value(QLatin1String("data")).toObject();
    // Removed from a copy, so the film's own record keeps them; what is left goes to the
    // description as its information.
    for (const char *key : { "description", "id", "season", "type" })
        info.remove(QLatin1String(key));
    m_description.setFilm(film->getDescription(), info, film->getGenre().value_or(QJsonArray()));
    m_moreState = 0;
    m_shownPassages = 1;
    m_readMoreHeader->setChecked(false);
    m_listEpisode.clear();
    // Films of type 0 and reviews get no episodes, so the emptied list just removes the rows of
    // the film before. For the others the film's stored season is opened, or season 0 if none is
    // stored.
    if (film->getType() != 0 && !film->isReview())
        createListFilmWithSeasonID(
            JsonValue::textIntegerValue(film->currentSeason().value_or(QStringLiteral("0"))));
    else
        rebuildEpisodeRows();
    buildSeasonStrip();
    refreshDescription();
    // The sections are made once and kept for later films. They come before filmChanged is
    // emitted, so a section that connects to the page while being made hears of the first film
    // too.
    if (!m_rating)
        m_rating = makeSection(0);
    if (!m_comments)
        m_comments = makeSection(1);
    Q_EMIT filmChanged(film);
    relayout();
}

// 0 means the rating, other values the comments. Without a factory the page goes without the
// section. The event filter is what brings on a relayout when the section's own layout changes.
QWidget *JXDescriptionTableView::makeSection(int which)
{
    const DetailSectionProvider::Factory factory
        = DetailSectionProvider::factory(which == 0 ? DetailSectionProvider::Section::Rating
                                                    : DetailSectionProvider::Section::Comments);
    if (!factory)
        return nullptr;
    QWidget *section = factory(this, m_content);
    if (section) {
        section->setParent(m_content);
        section->installEventFilter(this);
        section->show();
    }
    return section;
}

void JXDescriptionTableView::setSuggestionList(const QJsonArray &films, const QString &title)
{
    QList<QVariant> items;
    if (const auto list = FilmObject::createListDataFromListDict(films)) {
        for (const std::shared_ptr<FilmObject> &film : *list)
            items.append(QVariant::fromValue(FilmPtr(film)));
    }
    m_suggestions->setVisible(!items.isEmpty());
    m_suggestions->dataForCell(items, QString(), title);
    relayout();
}

void JXDescriptionTableView::setSelectSeason(int index)
{
    if (isOneShot() && (!m_film || m_film->getType() == 0))
        return;
    createListFilmWithSeasonID(index);
    buildSeasonStrip();
    relayout();
}

void JXDescriptionTableView::createListFilmWithSeasonID(int index)
{
    if (!m_film || !m_film->listFilm() || m_film->listFilm()->isEmpty())
        return;
    const int count = int(m_film->listFilm()->size());
    // The stored season index must name a season of this film.
    m_selectedSeason = std::clamp(index, 0, count - 1);
    m_film->setCurrentSeason(QString::number(m_selectedSeason));
    m_listEpisode = m_film->listFilm()->at(m_selectedSeason);
    m_currentRecentEpisodeId.clear();
    // The recent record selects one episode and lends it the saved position. The others get
    // duration 1 and position 0, which chooseRow() does not divide, as it needs a duration above
    // 1. Without a recent record the episodes keep the values they came with.
    if (const std::shared_ptr<JXMyRecentObject> recent
        = JXDatabaseHelper::getMyRecentWithRecentId(m_film->getID())) {
        m_currentRecentEpisodeId = text(recent->id_episode());
        for (const std::shared_ptr<JXEpisodeObject> &episode : std::as_const(m_listEpisode)) {
            if (episode->getID() == m_currentRecentEpisodeId) {
                episode->setSelected(QStringLiteral("1"));
                episode->setDuration(recent->duration());
                episode->setLastDuration(recent->lastDuration());
            } else {
                episode->setDuration(QStringLiteral("1"));
                episode->setLastDuration(QStringLiteral("0"));
                episode->setSelected(QStringLiteral("0"));
            }
        }
    }
    rebuildEpisodeRows();
}

// Fits the cells to m_listEpisode, refilling those that exist. Surplus cells go from the end: with
// 9 cells and 7 episodes, rows 8 and 7 are deleted and the first 7 filled again. A kept cell
// therefore never changes its row number, and its connections stay right.
void JXDescriptionTableView::rebuildEpisodeRows()
{
    while (m_rows.size() > m_listEpisode.size()) {
        JXDetailEpisodeCell *cell = m_rows.takeLast();
        QWidget *band = cell->parentWidget();
        // The cell must be gone before its band is searched, so that only the remaining cells are
        // found. A band left without cells is deleted too, or it would stay in the content as an
        // empty widget.
        delete cell;
        if (band->findChildren<JXDetailEpisodeCell *>(Qt::FindDirectChildrenOnly).isEmpty())
            delete band;
    }
    for (int row = 0; row < m_rows.size(); ++row) {
        JXDetailEpisodeCell *cell = m_rows.at(row);
        cell->setDataForCell(m_listEpisode.at(row), m_currentRecentEpisodeId);
        cell->buttonPlay()->setEnabled(row != m_playingRow);
    }
    // The rows in view are made as the layout reaches them; the rest a few a turn,
    // so that a long season does not hold the page's first picture up.
    relayout();
    addEpisodeRowsLater();
}

// Makes cells until there are upTo rows in all, not upTo more, and no more than the season has
// episodes. The new rows are not placed here: callers follow with relayout(), which itself calls
// this before it places rows.
void JXDescriptionTableView::addEpisodeRows(int upTo)
{
    upTo = std::min(upTo, int(m_listEpisode.size()));
    if (m_rows.size() >= upTo)
        return;
    // The new rows come in a band of their own, shown once: each widget shown into a
    // shown page makes the window system say where the pointer is, a round trip that a
    // busy machine makes long.
    auto *band = new QWidget(m_content);
    band->setObjectName(QStringLiteral("episodeRows"));
    while (m_rows.size() < upTo) {
        const int row = int(m_rows.size());
        auto *cell = new JXDetailEpisodeCell(m_seams, band);
        connect(cell, &JXDetailEpisodeCell::chosen, this, [this](int r) { chooseRow(r); });
        connect(cell, &JXDetailEpisodeCell::playPressed, this,
                [this](int r) { playVideoOnCell(r); });
        cell->setRow(row);
        cell->setDataForCell(m_listEpisode.at(row), m_currentRecentEpisodeId);
        // A row made while its own attempt is running must come up with its button off.
        cell->buttonPlay()->setEnabled(row != m_playingRow);
        cell->show();
        m_rows.append(cell);
    }
    band->show();
}

// Adds the missing rows three per turn and queues itself again until none is left: with 20
// episodes and 6 cells, the other 14 take at most five turns. m_rowsQueued keeps a season change
// from starting a second chain beside the first.
void JXDescriptionTableView::addEpisodeRowsLater()
{
    if (m_rowsQueued || m_rows.size() >= m_listEpisode.size())
        return;
    m_rowsQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call below, which would otherwise see a turn still queued and end the
        // chain after three rows.
        m_rowsQueued = false;
        constexpr int kRowsPerTurn = 3;
        addEpisodeRows(int(m_rows.size()) + kRowsPerTurn);
        relayout();
        addEpisodeRowsLater();
    });
}

void JXDescriptionTableView::reloadData()
{
    rebuildEpisodeRows();
    buildSeasonStrip();
    refreshDescription();
}

void JXDescriptionTableView::didLoadComments(int totalComment)
{
    if (m_delegate)
        m_delegate->descriptionTableViewDidLoadComments(totalComment);
}

// Makes the rows up to this one if the queued turns have not reached it yet. A row outside the
// season gives null, which callers must test for.
JXDetailEpisodeCell *JXDescriptionTableView::episodeCell(int row)
{
    if (row >= m_rows.size() && row < m_listEpisode.size()) {
        addEpisodeRows(row + 1);
        relayout();
    }
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

// The buttons are deleted and the list cleared before setWidget() deletes the old strip, so
// m_seasonButtons does not point at buttons that went with it. As this destroys the buttons, their
// own click handler must not call it.
void JXDescriptionTableView::buildSeasonStrip()
{
    qDeleteAll(m_seasonButtons);
    m_seasonButtons.clear();
    const bool show
        = m_film && m_film->isSeason() && m_film->listFilm() && !m_film->listFilm()->isEmpty();
    m_seasonStrip->setVisible(show);
    if (!show)
        return;
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    // Each season as wide as its title needs, so that a series' few seasons fit the
    // narrowest phone in either language and none starts or ends cut off.
    const bool pad = DeviceHelper::isDeviceIPad();
    const int buttonWidth = pad ? 90 : 56;
    const int gap = pad ? 15 : 6;
    const QFontMetrics metrics(JXFontFormat::descriptionFont());
    int x = 5;
    for (int i = 0; i < m_film->listFilm()->size(); ++i) {
        auto *button = new QPushButton(
            QStringLiteral("%1 %2").arg(JXLocalizedString(QStringLiteral("Season"))).arg(i + 1),
            strip);
        button->setCheckable(true);
        button->setChecked(i == m_selectedSeason);
        button->setCursor(Qt::PointingHandCursor);
        KeyboardFocus::enable(button);
        button->setFont(JXFontFormat::descriptionFont());
        JXStyleSheet::setLook(button, "seasonTab");
        // The title sets the width, with 20 added around it, down to a least width: on a phone a
        // title 30 wide gives 56, one 50 wide gives 70.
        const int width = std::max(buttonWidth, metrics.horizontalAdvance(button->text()) + 20);
        button->setGeometry(x, 5, width, 30);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Only the check marks are refreshed, as a rebuild would delete the button whose click
            // is being handled. The loop also checks the current season again when it is pressed,
            // since a checkable button turns itself off on a second click.
            createListFilmWithSeasonID(i);
            for (int b = 0; b < m_seasonButtons.size(); ++b)
                m_seasonButtons.at(b)->setChecked(b == m_selectedSeason);
            m_seams.tracker.trackEventWithView(QStringLiteral("Detail-View"),
                                               QStringLiteral("Choose Season"),
                                               m_film->getFilmNameEN());
        });
        m_seasonButtons.append(button);
        x += width + gap;
    }
    // Takes back the last gap and leaves a margin of 5 as on the left. Three buttons of 56 with
    // gap 6 start at 5, 67 and 129; x ends at 191 and the strip is 190 wide.
    strip->resize(x - gap + 5, kSeasonStripHeight);
    // Read before the strip is replaced and put back after, so a rebuild does not throw the user's
    // scroll position away; the strip then moves only if the selected season would be out of view.
    const int keep = m_seasonScroll->horizontalScrollBar()->value();
    m_seasonScroll->setWidget(strip);
    strip->setAutoFillBackground(false);
    m_seasonScroll->horizontalScrollBar()->setValue(keep);
    if (QPushButton *selected = m_seasonButtons.value(m_selectedSeason))
        m_seasonScroll->ensureWidgetVisible(selected, 10, 0);
}

// ---- description ----

void JXDescriptionTableView::refreshDescription()
{
    // Season films open and close their text with the Detail header and m_moreState. The others,
    // reviews included, go by the state of m_description, changed through links in the text. This
    // flag picks between the two below.
    const bool seasonFilm = !isOneShot() && !isReviewMode();
    m_readMoreHeader->setVisible(seasonFilm && m_film);
    m_readMoreHeader->setText(
        QStringLiteral("%1 %2").arg(JXLocalizedString(QStringLiteral("Detail")),
                                    m_moreState ? QStringLiteral("-") : QStringLiteral("+")));
    m_readMoreHeader->setChecked(m_moreState != 0);
    // The opened text shows in passages; the short form is one.
    QStringList passages;
    const bool opened = m_film
        && (seasonFilm ? m_moreState != 0
                       : m_description.state() == JXDescriptionText::FullWithLess);
    if (opened && !m_description.isFullReady()) {
        // The full text of a very long description is made in the background; the
        // short form stays until it is there.
        const quint64 generation = m_description.generation();
        // Keeps it to one background job for each generation of the text, however often this
        // method runs while the answer is awaited.
        if (m_fullAskedFor != generation) {
            m_fullAskedFor = generation;
            // The job works on copies, so it touches neither the page nor m_description from
            // another thread. With the page as context, then() runs on the page's thread and is
            // dropped if the page is gone. The generation goes along so that a late answer can be
            // told from one for the present text.
            QtConcurrent::run(&BackgroundWork::pool(),
                              [description = m_description.descriptionSource(),
                               information = m_description.information()] {
                                  return JXDescriptionText::fullTextOf(description, information);
                              })
                .then(this, [this, generation](const QString &full) {
                    m_description.setFullText(generation, full);
                    if (m_description.isFullReady())
                        refreshDescription();
                });
        }
        passages = { JXDescriptionText::styledHtml(m_description.shortText(),
                                                   m_description.labels(), {}) };
    } else if (!m_film)
        passages.clear();
    else if (seasonFilm)
        passages = m_moreState ? m_description.fullPassages(m_shownPassages, false) : QStringList();
    else if (m_description.state() == JXDescriptionText::FullWithLess)
        passages = m_description.fullPassages(m_shownPassages, true);
    else if (const QString html = m_description.html(); !html.isEmpty())
        passages = { html };
    // Labels are added as the text needs them and are kept afterwards. Those beyond the present
    // passages get an empty text below and are hidden.
    while (m_morePassages.size() + 1 < passages.size())
        m_morePassages.append(makeDescriptionLabel());
    const QList<QLabel *> labels = descriptionPassages();
    for (int i = 0; i < labels.size(); ++i) {
        QLabel *label = labels.at(i);
        const QString html = passages.value(i);
        // Unchanged text is left alone, which keeps the label's layout and measured height.
        // Changed text must drop the stored height, because passageHeight() compares only the
        // width.
        if (label->text() != html) {
            label->setText(html);
            m_passageHeights.remove(label);
        }
        label->setVisible(!html.isEmpty());
    }
    relayout();
}

void JXDescriptionTableView::showFullDescriptionText()
{
    m_shownPassages = 1;
    m_description.setState(JXDescriptionText::FullWithLess);
    refreshDescription();
}

void JXDescriptionTableView::showShortDescriptionText()
{
    m_description.setState(JXDescriptionText::ShortWithMore);
    refreshDescription();
}

void JXDescriptionTableView::handleDescriptionLink(const QString &link)
{
    // Only our own footer link; any other address in the text is not followed.
    if (QUrl(link).scheme() != JXDescriptionText::kReadMoreScheme)
        return;
    if (link == JXDescriptionText::kMorePassagesLink) {
        ++m_shownPassages;
        refreshDescription();
        return;
    }
    if (m_description.state() == JXDescriptionText::ShortWithMore)
        showFullDescriptionText();
    else if (m_description.state() == JXDescriptionText::FullWithLess)
        showShortDescriptionText();
}

// Each press starts again from one passage, so a text that was extended and closed opens short the
// next time.
void JXDescriptionTableView::pressReadMore()
{
    m_moreState = m_moreState ? 0 : 1;
    m_shownPassages = 1;
    refreshDescription();
}

void JXDescriptionTableView::changeLanguage()
{
    // The description is rebuilt first because refreshDescription() draws from it. The season
    // strip is made anew as its button widths depend on the translated word.
    m_description.rebuild();
    buildSeasonStrip();
    refreshDescription();
    m_suggestions->dataForCell({}, QString(), JXLocalizedString(QStringLiteral("Suggestion")));
    m_suggestions->labelTitle()->setText(JXLocalizedString(QStringLiteral("Suggestion")));
    Q_EMIT languageChanged();
    relayout();
}

// ---- episodes ----

void JXDescriptionTableView::chooseRow(int row)
{
    if (row < 0 || row >= m_listEpisode.size())
        return;
    const std::shared_ptr<JXEpisodeObject> episode = m_listEpisode.at(row);
    const double duration = text(episode->duration()).toDouble();
    // The episode's own last progress wins over the last duration when it has one.
    const double position = episode->lastProgress() ? text(episode->lastProgress()).toDouble()
                                                    : text(episode->lastDuration()).toDouble();
    // The share watched, from 0 to 1: position 600 of duration 2400 gives 0.25, and a position
    // past the end gives 1. A duration of 1 or less gives 0, which also rules out a division by
    // zero.
    const double progress = duration > 1 ? std::clamp(position / duration, 0.0, 1.0) : 0;
    if (!m_delegate)
        return;
    for (const std::shared_ptr<JXEpisodeObject> &other : std::as_const(m_listEpisode))
        other->setSelected(QStringLiteral("0"));
    episode->setId_season(QString::number(m_selectedSeason));
    m_delegate->didSelectEpisodeFilm(row, int(m_listEpisode.size()), episode, progress);
}

// Ends an attempt whichever way it went: the row's button works again, and an alert appears if a
// title is given. m_playingRow is cleared only while it still names this row, so ending one row's
// attempt leaves another row marked.
void JXDescriptionTableView::endPlayAttempt(int row, const QString &title, const QString &message,
                                            const QString &button)
{
    if (row == m_playingRow)
        m_playingRow = -1;
    if (JXDetailEpisodeCell *cell = episodeCell(row))
        cell->buttonPlay()->setEnabled(true);
    if (!title.isEmpty())
        JXAlertView::showAlertViewWithTitle(title, message, QString(), { button }, {}, {},
                                            window());
}

// The episode a row plays becomes the film's current one, as the header's play makes
// it: the one the player titles, saves and sends, with or without the service.
void JXDescriptionTableView::makeCurrent(const std::shared_ptr<DetailFilmObject> &film,
                                         const std::shared_ptr<JXEpisodeObject> &episode,
                                         int season)
{
    // The page may show another film by the time an answer arrives; its list then has nothing to
    // do with this episode and keeps its marks.
    if (film == m_film) {
        for (const std::shared_ptr<JXEpisodeObject> &other : std::as_const(m_listEpisode))
            other->setSelected(QStringLiteral("0"));
    }
    episode->setSelected(QStringLiteral("1"));
    film->setCurrentEpisoderObject(episode);
    film->setCurrentSeason(QString::number(season));
}

void JXDescriptionTableView::playVideoOnCell(int row)
{
    // From the moment the button is switched off, each way out must reach endPlayAttempt(), or the
    // row cannot be played again. A press on another row first ends the earlier attempt without an
    // alert, and cancel() then makes its answer stale.
    if (!m_film || row < 0 || row >= m_listEpisode.size())
        return;
    if (m_playingRow >= 0 && m_playingRow != row)
        endPlayAttempt(m_playingRow); // its answer is stale from now on
    const std::shared_ptr<JXEpisodeObject> episode = m_listEpisode.at(row);
    if (JXDetailEpisodeCell *cell = episodeCell(row))
        cell->buttonPlay()->setEnabled(false);
    m_playingRow = row;
    m_resolver->cancel();
    const std::shared_ptr<LinkDownloadObject> local
        = EpisodeLinkResolver::localLink(episode->getID());
    const DetailTexts::PlayDecision decision = DetailTexts::decidePlay(
        false, local != nullptr, m_seams.login.checkIsLogin(), JXNetworkHelper::conectingWifi(),
        UserDefaults::boolValue(QStringLiteral("is_play_with_wifi_new")));
    // Held by value because the answer can come after the page has moved on to another film or
    // season. The shared pointers keep the records alive until then, and the season stays that of
    // the press.
    const std::shared_ptr<DetailFilmObject> film = m_film;
    const int season = m_selectedSeason;
    switch (decision) {
    case DetailTexts::PlayDecision::Trailer:
        break;
    case DetailTexts::PlayDecision::PlayDownloaded:
        // The link gets its film data and resume point, and the film its current episode, before
        // the player is opened with both.
        EpisodeLinkResolver::completeLink(*local, *film, episode.get());
        makeCurrent(film, episode, season);
        PlayerOpener::openLink(m_seams.navigator, local, film,
                               m_controller ? m_controller.data() : this);
        endPlayAttempt(row);
        return;
    case DetailTexts::PlayDecision::AskLogin:
        DetailLoginGate::ask(m_seams.navigator,
                             JXLocalizedString(QStringLiteral("You need login to play")),
                             m_controller);
        endPlayAttempt(row);
        return;
    case DetailTexts::PlayDecision::WifiOnly:
        endPlayAttempt(
            row, JXLocalizedString(QStringLiteral("You are not using wifi")),
            JXLocalizedString(QStringLiteral("Go to 'More->Setting' to config your setting")),
            JXLocalizedString(QStringLiteral("Dismiss")));
        return;
    case DetailTexts::PlayDecision::Play:
        break;
    }
    const QString english = film->getFilmNameEN();
    // Reached only when the service is about to be asked, so refused presses and downloaded
    // episodes are not tracked as Play here.
    m_seams.tracker.trackEventWithView(QStringLiteral("Detail-View"), QStringLiteral("Play"),
                                       english);
    m_seams.facebook.trackEventPlayWithFilm(english, 1);
    QPointer<JXDescriptionTableView> self(this);
    m_resolver->resolve(
        film->getID(), episode->getID(),
        [self, row, film, episode, season](const EpisodeLinkResolver::Outcome &outcome) {
            // The page may have been closed before the answer came.
            if (!self)
                return;
            if (!outcome.ok()) {
                self->endPlayAttempt(row, outcome.alertTitle, outcome.alertMessage,
                                     outcome.alertButton);
                return;
            }
            EpisodeLinkResolver::completeLink(*outcome.link, *film, episode.get());
            self->makeCurrent(film, episode, season);
            PlayerOpener::openLink(self->m_seams.navigator, outcome.link, film,
                                   self->m_controller ? self->m_controller.data() : self.data());
            self->endPlayAttempt(row);
        });
}

// ---- layout ----

bool JXDescriptionTableView::eventFilter(QObject *watched, QEvent *event)
{
    // Layout requests come in bursts; the flag folds those of one turn into a single relayout, run
    // after the sender has handled the event. The event itself is passed on.
    if (event->type() == QEvent::LayoutRequest && !m_relayoutQueued) {
        m_relayoutQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_relayoutQueued = false;
            relayout();
        });
    }
    return QScrollArea::eventFilter(watched, event);
}

void JXDescriptionTableView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void JXDescriptionTableView::relayout()
{
    // Below, y is the bottom edge of what has been placed so far, and each part that is present
    // moves it down by its height.
    if (!m_content)
        return;
    const int width = viewport()->width();
    int y = 0;
    if (m_header) {
        const int h = m_header->heightForWidth(width);
        m_header->setGeometry(0, 0, width, h);
        y = h;
    }
    // Visibility is asked relative to the content, so the parts are also placed while the page
    // itself is not on screen yet.
    if (m_readMoreHeader->isVisibleTo(m_content)) {
        m_readMoreHeader->setGeometry(0, y, width, kDetailHeaderHeight);
        y += kDetailHeaderHeight;
    }
    if (m_descriptionLabel->isVisibleTo(m_content)) {
        const int inner = std::max(0, width - 2 * kSide);
        y += 6;
        // Labels are filled from the first on, so the first hidden one ends the passages.
        for (QLabel *label : descriptionPassages()) {
            if (!label->isVisibleTo(m_content))
                break;
            const int h = passageHeight(label, inner);
            label->setGeometry(kSide, y, inner, h);
            y += h;
        }
        y += 10;
    }
    if (m_rating) {
        const int h = sectionHeight(m_rating, width);
        m_rating->setGeometry(0, y, width, h);
        y += h;
    }
    if (m_seasonStrip->isVisibleTo(m_content)) {
        m_seasonStrip->setGeometry(0, y, width, kSeasonStripHeight);
        m_seasonScroll->setGeometry(0, 0, width, kSeasonStripHeight);
        y += kSeasonStripHeight;
    }
    // Rows not made yet keep their place; those that come into view are made now.
    const int inView = verticalScrollBar()->value() + viewport()->height();
    // Counts the rows needed from the top of the list to the bottom of the view, with 1 added for
    // a row cut by the edge. If 250 were left and a row 100 high, 250 / 100 + 1 would give 3.
    if (y < inView)
        addEpisodeRows((inView - y) / JXDetailEpisodeCell::kHeight + 1);
    // Cells are placed relative to their band, so top starts at 0 for each. The inner loop runs
    // while the parent stays the same, which relies on a band holding consecutive rows; adding and
    // removing rows only at the end keeps that true.
    for (qsizetype row = 0; row < m_rows.size();) {
        QWidget *band = m_rows.at(row)->parentWidget();
        int top = 0;
        for (; row < m_rows.size() && m_rows.at(row)->parentWidget() == band; ++row) {
            m_rows.at(row)->setGeometry(0, top, width, JXDetailEpisodeCell::kHeight);
            top += JXDetailEpisodeCell::kHeight;
        }
        band->setGeometry(0, y, width, top);
        y += top;
    }
    // Rows still to be made already count, so the scroll range and the parts below do not jump as
    // the queued turns fill them in. With 20 episodes and 6 cells, 14 row heights are kept free.
    y += int(m_listEpisode.size() - m_rows.size()) * JXDetailEpisodeCell::kHeight;
    if (m_suggestions->isVisibleTo(m_content)) {
        const int h = int(m_seams.sizes.getSizeTableFeatureTop());
        m_suggestions->setGeometry(0, y + 8, width, h);
        y += h + 8;
    }
    if (m_comments) {
        const int h = sectionHeight(m_comments, width);
        m_comments->setGeometry(0, y, width, h);
        y += h;
    }
    // The phone's tab bar lies over the bottom of the screen.
    m_content->resize(width, y + (DeviceHelper::isDeviceIPad() ? 24 : 74));
    // Parts made since (rows, seasons, passages, a section's own controls) take
    // their place in the Tab order once the changes under way have ended.
    if (!m_tabOrderQueued) {
        // However many relayouts happen in one turn, the Tab order is gone through once.
        m_tabOrderQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_tabOrderQueued = false;
            orderTabStops();
        });
    }
}
