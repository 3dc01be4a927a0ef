/*
 * Paints and runs the rows of the home page: strips of films, recents and category banners, a
 * banner carousel and a closing row of buttons. A row passes its items to a strip controller,
 * which registers one cell object for its kind; configCell points that object at an item, and its
 * painting and input then concern the item it last took. Taps on films and categories go out
 * through the controller, while a recent acts through callbacks which the recents row sets on the
 * cell. The recents row reads the stored recents itself; the other rows show what their owner
 * hands them.
 */
#include "gui/browse/JXFeatureRows.h"

#include "core/application/AppState.h"
#include "core/base/SafeId.h"
#include "core/model/FilmTitle.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/JXICarouseView.h"
#include "gui/ui/lists/CellText.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceHelper.h"
#include "core/library/RecentPlayback.h"
#include "core/model/DetailFilmObject.h"
#include "core/push/OpenURLHelper.h"
#include "core/store/JXUserVideoManager.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/lists/BaseCollectionView.h"
#include "gui/ui/lists/CellMarks.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXGetSizeItemHelper.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// Height kept above a strip for its title line; the title and the "See more" button sit inside it
// with 4 pixels free above and below, so they are 26 high.
constexpr int kTitleHeight = 34;
// Limits what the strip shows; the stored list itself is not cut.
constexpr int kMaxRecents = 10;

QString text(const JXMyRecentObject::Field &field)
{
    return field.value_or(QString());
}

// Inside an item view the option's widget is the view, but the cells are drawn on its viewport,
// and updating the view alone would not repaint them. Another kind of widget is returned as it is,
// and a missing one gives null.
QWidget *viewportOf(const QStyleOptionViewItem &option)
{
    auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view ? view->viewport() : const_cast<QWidget *>(option.widget);
}

// Draws a picture by address into a rounded box, asking for it when it is not in memory.
void drawPicture(ImageLoader &images, QPainter *painter, const QRectF &box, const QString &address,
                 const QStyleOptionViewItem &option)
{
    QPainterPath clip;
    clip.addRoundedRect(box, 5, 5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    // The placeholder is drawn first in every case, so the box is filled while the picture is
    // loading, when there is no address, and under any transparent parts of the picture.
    painter->drawImage(box.topLeft(), ImageLoader::placeholder(box.size().toSize()));
    if (!address.isEmpty()) {
        // The cache is asked in device pixels: a box of 150 by 100 on a screen with ratio 2 asks
        // for 300 by 200, which keeps the picture sharp.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QImage image = images.cachedImage(address, (box.size() * dpr).toSize());
        if (image.isNull()) {
            // The answer can come after the strip has been deleted, hence the guarded pointer. The
            // delivered image is not drawn here: the update brings another paint, which looks it
            // up in the cache.
            QPointer<QWidget> target(viewportOf(option));
            images.load(address, target, [target](const QImage &) {
                if (target)
                    target->update();
            });
        } else {
            // Scaled to cover the box and centred, with the surplus cut by the clip. A 320 by 180
            // picture in a 100 by 100 box becomes about 178 by 100, so some 39 pixels are lost on
            // either side.
            const QSizeF scaled
                = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            painter->drawImage(
                QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                image);
        }
    }
    painter->restore();
}

QPushButton *textButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Tab reaches it and marks it, Return presses it; a click does not take the
    // focus from a field.
    KeyboardFocus::enable(button);
    return button;
}

} // namespace

// ---- recent cell ----

QSizeF JXMyRecentCollectionViewCell::getSize() const
{
    return m_seams.sizes.getSizeRecentCollectionView();
}

void JXMyRecentCollectionViewCell::configCell(const QVariant &item)
{
    // A variant that holds no recent leaves a null pointer here, which paint() and the input
    // handlers test before anything else.
    m_recent = item.value<RecentPtr>();
}

double JXMyRecentCollectionViewCell::watchedFraction(const JXMyRecentObject &recent)
{
    // The fields are texts: 1800 watched of 7200 gives 0.25. A missing or unreadable duration
    // reads as 0 and becomes 1, so the division is defined.
    double duration = text(recent.duration()).toDouble();
    if (duration <= 0)
        duration = 1;
    const double fraction = text(recent.lastDuration()).toDouble() / duration;
    return std::isfinite(fraction) ? qBound(0.0, fraction, 1.0) : 0.0;
}

QString JXMyRecentCollectionViewCell::titleOf(const JXMyRecentObject &recent)
{
    // A name_season of 1 or more marks a series. Its id_season counts from 0, so "0" is passed on
    // as season 1; any other film passes 0.
    const bool series = text(recent.name_season()).toInt() >= 1;
    return FilmTitle::withEpisode(
        text(recent.name_en()), text(recent.name_vi()), text(recent.year()),
        series ? text(recent.id_season()).toInt() + 1 : 0, text(recent.name_episode()));
}

QString JXMyRecentCollectionViewCell::thumbAddress(const JXMyRecentObject &recent)
{
    QString thumb = text(recent.thumb());
    if (thumb.startsWith(QLatin1String("http://")) || thumb.startsWith(QLatin1String("https://")))
        return thumb;
    // Only the app's own screenshot of the film is read from disk.
    const QString filmId = text(recent.id_film());
    // The id becomes part of a file name below, so it is checked before a path is built from it.
    if (!SafeId::isValid(filmId))
        return {};
    const QString expected
        = QDir(DataRoot::documentsPath()).absoluteFilePath(filmId + QStringLiteral(".jpg"));
    // Both paths are made absolute and cleaned before they are compared, so "a/../x.jpg" and
    // "x.jpg" in one directory match. What is returned is the path built here, not the one in the
    // record.
    const QString given = QFileInfo(thumb).absoluteFilePath();
    return QDir::cleanPath(given) == QDir::cleanPath(expected) ? expected : QString();
}

void JXMyRecentCollectionViewCell::paint(QPainter *painter,
                                         const QStyleOptionViewItem &option) const
{
    if (!m_recent)
        return;
    const QRectF cell = QRectF(option.rect).adjusted(2, 2, -2, -2);
    // The lower 26 pixels belong to the title. recentPicture() works out the same rectangle for
    // the buttons and the badge, so the two have to change together: a cell of 160 by 120 gives a
    // picture of 156 by 90 in both.
    const QRectF picture(cell.left(), cell.top(), cell.width(), cell.height() - 26);
    drawPicture(m_seams.images, painter, picture, thumbAddress(*m_recent), option);
    // The watched part along the picture's bottom.
    const double fraction = watchedFraction(*m_recent);
    painter->fillRect(QRectF(picture.left(), picture.bottom() - 3, picture.width(), 3),
                      JXColor::watchedTrackColor());
    // Drawn over the full track, so the rest of the track stays visible: at 0.25 a picture 156
    // wide gets 39 orange pixels.
    painter->fillRect(QRectF(picture.left(), picture.bottom() - 3, picture.width() * fraction, 3),
                      JXColor::orangeColor());
    painter->setRenderHint(QPainter::Antialiasing);
    // The play button: resumes the film.
    const QRectF playButton = playButtonRect(option.rect);
    // The pressed look comes from m_buttons, which mouseEvent() feeds with the same rectangles
    // that are drawn here.
    const bool playDown = m_buttons.down() == CardButtons::Part::Play;
    painter->setPen(QPen(JXColor::white(230), 1.5));
    painter->setBrush(playDown ? JXColor::orangeColor() : JXColor::posterButtonColor());
    painter->drawEllipse(playButton);
    const QPointF c = playButton.center();
    const double r = playButton.width() / 2;
    QPainterPath play;
    // The triangle is given in parts of the radius: with a button 40 wide its corners lie at (-6,
    // -9), (10, 0) and (-6, 9) from the centre.
    play.moveTo(c + QPointF(-r * 0.3, -r * 0.45));
    play.lineTo(c + QPointF(r * 0.5, 0));
    play.lineTo(c + QPointF(-r * 0.3, r * 0.45));
    play.closeSubpath();
    painter->fillPath(play, JXColor::whiteColor());
    // The info button: the film's page.
    CellMarks::drawInfoButton(painter, infoButtonRect(option.rect),
                              m_buttons.down() == CardButtons::Part::Info);
    if (isDownloaded(*m_recent))
        CellMarks::drawDownloadedBadge(painter, downloadedBadgeRect(option.rect));
    painter->setPen(JXColor::titleTextColor());
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceHelper::isDeviceIPad() ? 12 : 11));
    // Of the 26 pixels under the picture the title takes 18, leaving 4 above it and 4 below.
    const QRectF line(cell.left(), picture.bottom() + 4, cell.width(), 18);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(titleOf(*m_recent), painter->font(), line.width()));
}

namespace {

// Shared by the static rectangle functions, so that hit testing finds the parts where paint()
// draws them.
QRectF recentPicture(const QRectF &cell)
{
    const QRectF inner = cell.adjusted(2, 2, -2, -2);
    return { inner.left(), inner.top(), inner.width(), inner.height() - 26 };
}

} // namespace

QRectF JXMyRecentCollectionViewCell::playButtonRect(const QRectF &cell)
{
    const QRectF picture = recentPicture(cell);
    // For a phone cell of 160 by 120 at the origin the picture's centre is (80, 47), so the button
    // covers 60 to 100 across and 27 to 67 down.
    const double side = DeviceHelper::isDeviceIPad() ? 50 : 40;
    return { picture.center().x() - side / 2, picture.center().y() - side / 2, side, side };
}

QRectF JXMyRecentCollectionViewCell::infoButtonRect(const QRectF &cell)
{
    return CellMarks::infoButtonRect(recentPicture(cell));
}

QRectF JXMyRecentCollectionViewCell::downloadedBadgeRect(const QRectF &cell)
{
    const QRectF picture = recentPicture(cell);
    const double side = DeviceHelper::isDeviceIPad() ? 20 : 16;
    // Keeps 6 pixels free at the right and 8 below; the watched bar takes the lowest 3 of those,
    // so the badge stays 5 pixels clear of it.
    return { picture.right() - side - 6, picture.bottom() - side - 8, side, side };
}

bool JXMyRecentCollectionViewCell::isDownloaded(const JXMyRecentObject &recent) const
{
    const QString episodeId = text(recent.id_episode());
    // The row puts the ids of its recents in a list without dropping empty ones, so an empty id is
    // refused here and two recents without an episode cannot match each other.
    return !episodeId.isEmpty() && m_downloaded.contains(episodeId);
}

bool JXMyRecentCollectionViewCell::mouseEvent(QMouseEvent *event,
                                              const QStyleOptionViewItem &option)
{
    if (!m_recent)
        return false;
    const CardButtons::Click click
        = m_buttons.mouse(event, playButtonRect(option.rect), infoButtonRect(option.rect));
    // The part may be None, for example while a button is merely held down; press() ignores that.
    // The return value is separate, because a click can be taken without a button having been
    // pressed.
    press(click.pressed);
    return click.taken;
}

void JXMyRecentCollectionViewCell::press(CardButtons::Part part)
{
    // A copy keeps the recent alive during the callback, which may reload the row and point this
    // cell at another item.
    const RecentPtr recent = m_recent;
    // None also selects m_onInfo here; the test below is what keeps it from running.
    const Action &action = part == CardButtons::Part::Play ? m_onPlay : m_onInfo;
    if (recent && part != CardButtons::Part::None && action)
        action(recent);
}

QRectF JXMyRecentCollectionViewCell::innerStopRect(int stop, const QRectF &cell) const
{
    // Inner stops count from 1 and there is a single one; any other number has no rectangle.
    return stop == 1 ? infoButtonRect(cell) : QRectF();
}

void JXMyRecentCollectionViewCell::pressInnerStop(int stop)
{
    if (stop == 1)
        press(CardButtons::Part::Info);
}

bool JXMyRecentCollectionViewCell::keyEvent(QKeyEvent *event)
{
    const CardButtons::Part part = CardButtons::keyPart(event);
    if (!m_recent || part == CardButtons::Part::None)
        return false;
    // A held key repeats its event. The repeats are still taken, so they do not reach the list,
    // but they do not open the film again.
    if (!event->isAutoRepeat())
        press(part);
    return true;
}

// ---- category banner cell ----

QSizeF JXFeatureCategoryBannerCellCollectionViewCell::getSize() const
{
    return m_seams.sizes.getSizeListCateFeature();
}

void JXFeatureCategoryBannerCellCollectionViewCell::configCell(const QVariant &item)
{
    // An item without a film gives an empty object, so the cover and the name left by the previous
    // item are cleared.
    const QJsonObject content
        = item.value<FilmPtr>() ? item.value<FilmPtr>()->objectDict() : QJsonObject();
    const QJsonValue cover = content.value(QLatin1String("cover"));
    // The cover comes either as an object with an address for each width or as one plain address.
    // The widths are offered from 640 down, with the original last.
    m_cover = cover.isObject()
        ? FilmObject::imageByWidth(cover,
                                   { QLatin1String("640"), QLatin1String("480"),
                                     QLatin1String("320"), QLatin1String("original") })
        : cover.toString();
    m_name = content.value(QLatin1String("name")).toString();
}

void JXFeatureCategoryBannerCellCollectionViewCell::paint(QPainter *painter,
                                                          const QStyleOptionViewItem &option) const
{
    const QRectF box = QRectF(option.rect).adjusted(2, 2, -2, -2);
    drawPicture(m_seams.images, painter, box, m_cover, option);
    // The name stands in only for a cover that has no address. While an existing cover is loading,
    // the box shows just the placeholder.
    if (m_cover.isEmpty() && !m_name.isEmpty()) {
        painter->setPen(JXColor::whiteColor());
        painter->setFont(JXFontFormat::bodyBoldFont());
        painter->drawText(box, Qt::AlignCenter, m_name);
    }
}

// ---- strip controller ----

JXFeatureStripController::JXFeatureStripController(const AppSeams &seams, Kind kind,
                                                   QObject *parent)
    : BaseCollectionController(parent)
    , m_seams(seams)
    , m_kind(kind)
{
}

void JXFeatureStripController::registerNibWithCollection(BaseCollectionView *)
{
    // Each kind registers a single cell class. Its name has to be the one
    // getCellIdentifierWithItem() returns for that kind, and the recents row also finds its cell
    // by that name.
    switch (m_kind) {
    case Kind::Films:
        registerCell(new JXFilmCollectionViewCell(m_seams));
        break;
    case Kind::Recents:
        registerCell(new JXMyRecentCollectionViewCell(m_seams));
        break;
    case Kind::CategoryBanners:
        registerCell(new JXFeatureCategoryBannerCellCollectionViewCell(m_seams));
        break;
    }
}

QString JXFeatureStripController::getCellIdentifierWithItem(const QVariant &) const
{
    switch (m_kind) {
    case Kind::Films:
        return QStringLiteral("JXFilmCollectionViewCell");
    case Kind::Recents:
        return QStringLiteral("JXMyRecentCollectionViewCell");
    case Kind::CategoryBanners:
        return QStringLiteral("JXFeatureCategoryBannerCellCollectionViewCell");
    }
    return {};
}

void JXFeatureStripController::didSelectItemAtIndexPath(const JXIndexPath &indexPath)
{
    // The item is read before the delay, since the list may be filled again by the time the timer
    // fires.
    const QVariant item = itemAtIndexPath(indexPath);
    const Kind kind = m_kind;
    // A recent acts through its own play and info buttons; a tap elsewhere does nothing.
    if (kind == Kind::Recents)
        return;
    const AppSeams seams = m_seams;
    // The page opens from the event loop, once the list has returned from its handling of the tap.
    // With this controller as the context, the call is dropped if the strip is deleted first.
    QTimer::singleShot(0, this, [item, kind, seams] {
        const FilmPtr film = item.value<FilmPtr>();
        if (!film)
            return;
        if (kind == Kind::Films) {
            BrowseHelper::openFilm(seams.navigator, film->getFilmID().value_or(QString()));
            return;
        }
        const QJsonObject content = film->objectDict();
        const QString name
            = JXAPIEngineer::textForm(content.value(QLatin1String("name")).toVariant());
        // toVariant() keeps a numeric id, whereas QJsonValue::toString() would turn it into an
        // empty string.
        BrowseHelper::openCategory(
            seams, JXAPIEngineer::textForm(content.value(QLatin1String("id")).toVariant()), name);
        seams.tracker.trackEventWithView(QStringLiteral("Feature-View"), QStringLiteral("click"),
                                         QStringLiteral("category item"));
        seams.facebook.trackEventClickCategory(name);
    });
}

// ---- film row ----

JXFeatureTopFilmTableViewCell::JXFeatureTopFilmTableViewCell(const AppSeams &seams,
                                                             JXFeatureStripController::Kind kind,
                                                             QWidget *parent)
    : QWidget(parent)
    , m_seams(seams)
{
    m_labelTitle = new QLabel(this);
    // Left to detect the format, QLabel would render a name that looks like HTML as rich text.
    m_labelTitle->setTextFormat(Qt::PlainText); // a section name from the service
    m_labelTitle->setFont(JXFontFormat::boldFontWithSize(DeviceHelper::isDeviceIPad() ? 16 : 14));
    JXStyleSheet::setLook(m_labelTitle, "whiteText");
    m_buttonSeeAll = textButton(JXLocalizedString(QStringLiteral("See more")), this);
    m_buttonSeeAll->setFont(
        JXFontFormat::normalFontWithSize(DeviceHelper::isDeviceIPad() ? 14 : 12));
    JXStyleSheet::setLook(m_buttonSeeAll, "seeAll");
    // pressSeeAll() is virtual, so this one connection also serves the recents row, whose button
    // leads elsewhere.
    connect(m_buttonSeeAll, &QPushButton::clicked, this, [this] { pressSeeAll(); });
    m_collectionView = new BaseCollectionView(this);
    m_collectionView->setScrollDirection(Qt::Horizontal);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setSpacing(4);
    m_controller = new JXFeatureStripController(m_seams, kind, this);
    // The strip has to be wired before this constructor ends: the recents row looks up its
    // registered cell directly afterwards.
    m_controller->initWithTargetCollection(m_collectionView);
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        m_buttonSeeAll->setText(JXLocalizedString(QStringLiteral("See more")));
    });
}

void JXFeatureTopFilmTableViewCell::dataForCell(const QList<QVariant> &items, const QString &cateId,
                                                const QString &cateName)
{
    // An empty list changes nothing: the old items, title and category stay, so that "See more"
    // still matches what is shown.
    if (items.isEmpty())
        return;
    m_idCategory = cateId;
    m_nameCategory = cateName;
    m_labelTitle->setText(cateName);
    m_controller->updateCollectionViewWithListItem({ items });
}

void JXFeatureTopFilmTableViewCell::pressSeeAll()
{
    m_seams.tracker.trackEventWithView(QStringLiteral("Feature-View"), QStringLiteral("click"),
                                       QStringLiteral("see all-category"));
    // Uses the id and name of the last dataForCell() that had items; both are empty before that.
    BrowseHelper::openCategory(m_seams, m_idCategory, m_nameCategory);
}

void JXFeatureTopFilmTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int left = 10;
    const int seeWidth = m_buttonSeeAll->sizeHint().width();
    // The title ends 8 pixels before the button. In a row 400 wide with a button of 60, the title
    // runs from 10 to 324 and the button from 332 to 392.
    m_labelTitle->setGeometry(left, 4, width() - left - seeWidth - 16, kTitleHeight - 8);
    m_buttonSeeAll->setGeometry(width() - seeWidth - 8, 4, seeWidth, kTitleHeight - 8);
    m_collectionView->setGeometry(6, kTitleHeight, width() - 6, height() - kTitleHeight);
}

// ---- recent row ----

JXMyRecentTableViewCell::JXMyRecentTableViewCell(const AppSeams &seams, QWidget *parent)
    : JXFeatureTopFilmTableViewCell(seams, JXFeatureStripController::Kind::Recents, parent)
{
    // The base class sets its title in its own dataForCell(), which this row does not call, so the
    // title is set here and again when the language changes.
    m_labelTitle->setText(JXLocalizedString(QStringLiteral("My Recent")));
    if (JXMyRecentCollectionViewCell *cell = recentCell()) {
        QPointer<JXMyRecentTableViewCell> self(this);
        Navigator &navigator = m_seams.navigator;
        cell->setOnPlay([self, &navigator](const RecentPtr &recent) {
            if (!self || !recent)
                return;
            // Playback hands over the film later, and the row may be rebuilt meanwhile. The
            // guarded pointer is then null, and the episode is opened with no row behind it.
            RecentPlayback::play(*recent,
                                 [self, &navigator](const std::shared_ptr<DetailFilmObject> &film) {
                                     navigator.openEpisode(film, self);
                                 });
        });
        cell->setOnInfo([&navigator](const RecentPtr &recent) {
            if (recent)
                BrowseHelper::openFilm(navigator, text(recent->id_film()));
        });
    }
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        m_labelTitle->setText(JXLocalizedString(QStringLiteral("My Recent")));
    });
    keepMarkOnFilm();
    // A download that completes shows its badge on the card at once, not at the next
    // reload of the home.
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(
        this, [this](const QVariant &) {
            JXMyRecentCollectionViewCell *cell = recentCell();
            if (!cell)
                return;
            QStringList episodes;
            // This covers all stored recents, not just the ten shown. The extra ids do no harm,
            // because the cell looks up only the episode it is drawing.
            for (const RecentPtr &recent : m_seams.videos.getAllMyRecent())
                episodes << text(recent->id_episode());
            cell->setDownloadedEpisodes(RecentPlayback::downloadedEpisodeIds(episodes));
            // The cell is not a widget and cannot repaint itself. Updating the viewport leaves the
            // items, the scroll position and the current item alone, which a new list would not.
            collectionView()->viewport()->update();
        });
}

void JXMyRecentTableViewCell::dataForCell()
{
    // In this state the strip is left as it was; the store is not read.
    if (m_seams.state.isReview())
        return;
    const RecordList<JXMyRecentObject> recents = m_seams.videos.getAllMyRecent();
    QList<QVariant> items;
    QStringList episodes;
    for (const RecentPtr &recent : recents) {
        // The first ten are kept in the order the store gives: of twelve recents the last two are
        // left out.
        if (items.size() >= kMaxRecents)
            break;
        items.append(QVariant::fromValue(recent));
        episodes << text(recent->id_episode());
    }
    // The badges are set before the items, so the first paint of the new list already has them.
    if (JXMyRecentCollectionViewCell *cell = recentCell())
        cell->setDownloadedEpisodes(RecentPlayback::downloadedEpisodeIds(episodes));
    // Unlike the base class, this also passes on an empty list, so the strip empties when the
    // store does.
    m_controller->updateCollectionViewWithListItem({ items });
}

QString JXMyRecentTableViewCell::filmAtRow(int row) const
{
    // A list without a current item reports row -1.
    if (row < 0)
        return {};
    const RecentPtr recent
        = m_controller->itemAtIndexPath(m_controller->indexPathForRow(row)).value<RecentPtr>();
    return recent ? text(recent->id_film()) : QString();
}

void JXMyRecentTableViewCell::keepMarkOnFilm()
{
    // A film just played comes back first in the row: the current item (the keyboard's
    // mark) goes with the film rather than staying at its place. Made after the list's
    // own handling of the reset, which keeps the place.
    connect(m_controller, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_currentFilm = filmAtRow(m_collectionView->currentIndex().row()); });
    connect(m_controller, &QAbstractItemModel::modelReset, this, [this] {
        // The remembered film is taken out at once, so a later reset cannot act on an old one.
        const QString film = std::exchange(m_currentFilm, QString());
        if (film.isEmpty())
            return;
        const int rows = m_controller->rowCount();
        for (int row = 0; row < rows; ++row) {
            if (filmAtRow(row) != film)
                continue;
            const QModelIndex index = m_controller->index(row);
            // Moves the current item without touching the selection. A film at row 3 that comes
            // back at row 0 takes the mark to 0; if it is listed twice the first place wins, and
            // if it is gone the mark stays where the list put it.
            m_collectionView->selectionModel()->setCurrentIndex(index,
                                                                QItemSelectionModel::NoUpdate);
            // Scrolls only for someone using the keyboard in this strip, so that it does not jump
            // under the mouse.
            if (m_collectionView->hasFocus())
                m_collectionView->scrollTo(index);
            return;
        }
    });
}

JXMyRecentCollectionViewCell *JXMyRecentTableViewCell::recentCell() const
{
    return qobject_cast<JXMyRecentCollectionViewCell *>(
        m_controller->cellWithIdentifier(QStringLiteral("JXMyRecentCollectionViewCell")));
}

void JXMyRecentTableViewCell::pressSeeAll()
{
    m_seams.tracker.trackEventWithView(QStringLiteral("Feature-View"), QStringLiteral("See more"),
                                       QStringLiteral("My recent"));
    // Set before the tab changes, so that the flag is already there for a page that reads it on
    // being shown.
    m_seams.state.setShowlibraryWithRecent(true);
    m_seams.shell.selectTab(3);
}

// ---- banner row ----

JXFeatureTopHeaderView::JXFeatureTopHeaderView(const AppSeams &seams, QWidget *parent)
    : QWidget(parent)
{
    // Each header builds its own carousel.
    m_carouselView = new JXICarouseView(seams, this);
    m_carouselView->setOpensCategoryInPopover(true);
}

void JXFeatureTopHeaderView::dataForCell(const QList<JXBannerObject> &banners)
{
    m_carouselView->setUpiCarouseViewWithObject(banners);
}

void JXFeatureTopHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The 4 pixels left free at the top are the ones the table adds to the banner height when it
    // builds this row.
    m_carouselView->setGeometry(0, 4, width(), height() - 4);
}

// ---- information row ----

JXFeatureInfoTableViewCell::JXFeatureInfoTableViewCell(Navigator &navigator, QWidget *parent)
    : QWidget(parent)
{
    m_btnShare = textButton(JXLocalizedString(QStringLiteral("Fan page")), this);
    m_btnFeedBack = textButton(JXLocalizedString(QStringLiteral("Request a film")), this);
    for (QPushButton *button : { m_btnShare, m_btnFeedBack }) {
        JXStyleSheet::setLook(button, "cardButton");
        button->setFont(JXFontFormat::smallFont());
    }
    m_note = new QLabel(JXLocalizedString(QStringLiteral("Can't find your film? Tell us.")), this);
    m_note->setAlignment(Qt::AlignCenter);
    JXStyleSheet::setLook(m_note, "grayText");
    m_note->setFont(JXFontFormat::captionFont());
    // Like every address handed to the browser, only a web page opens.
    QUrl fanPage;
    // Fills fanPage as well as judging it, so it has to run before the lambda below copies the
    // address. The setting is read once, when the row is made.
    const bool web = OpenURLHelper::targetOfAddress(
                         AppConfig::value(QStringLiteral("app/fan_page_url")).toString(), &fanPage)
        == OpenURLHelper::Target::Web;
    // Hidden explicitly when there is no web page; resizeEvent() reads this state to centre the
    // other button alone.
    m_btnShare->setVisible(web);
    connect(m_btnShare, &QPushButton::clicked, this, [&navigator, fanPage, web] {
        if (web)
            navigator.openBrowser(fanPage);
    });
    connect(m_btnFeedBack, &QPushButton::clicked, this,
            [this, &navigator] { navigator.openFilmRequest(this); });
}

void JXFeatureInfoTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_note->setGeometry(10, 20, width() - 20, 20);
    const int w = 130, h = 34, gap = 12;
    // isVisible() would be false while the row itself is not on the screen yet, and the buttons
    // would be laid out as if there were one.
    const bool both = m_btnShare->isVisibleTo(this);
    // The fan-page button takes the width of its text: the Vietnamese title is
    // longer than 130.
    const int shareWidth = qMax(w, m_btnShare->sizeHint().width());
    // In a row 360 wide with a share button of 150, the total is 150 + 12 + 130 = 292, so the
    // buttons start at 34 and 196. With the request button alone it starts at 115.
    const int total = both ? shareWidth + gap + w : w;
    int x = (width() - total) / 2;
    if (both) {
        m_btnShare->setGeometry(x, 52, shareWidth, h);
        x += shareWidth + gap;
    }
    m_btnFeedBack->setGeometry(x, 52, w, h);
}
