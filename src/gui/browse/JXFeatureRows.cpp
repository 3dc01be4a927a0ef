#include "gui/browse/JXFeatureRows.h"

#include "core/base/SafeId.h"
#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/JXICarouseView.h"
#include "gui/ui/CellText.h"

#include "core/analytics/GaiTrackManager.h"
#include "core/analytics/JXFacebookHelper.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/AppConfig.h"
#include "core/base/DataRoot.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/base/NotificationManager.h"
#include "core/device/DeviceProfile.h"
#include "core/push/OpenURLHelper.h"
#include "core/store/JXUserVideoManager.h"
#include "gui/ui/BaseCollectionView.h"
#include "gui/ui/ImageLoader.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXFontFormat.h"
#include "gui/ui/JXGetSizeItemHelper.h"
#include "gui/ui/Shell.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kTitleHeight = 34;
constexpr int kMaxRecents = 10;

QString text(const JXMyRecentObject::Field &field)
{
    return field.value_or(QString());
}

QWidget *viewportOf(const QStyleOptionViewItem &option)
{
    auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view ? view->viewport() : const_cast<QWidget *>(option.widget);
}

// Draws a picture by address into a rounded box, asking for it when it is not in memory.
void drawPicture(QPainter *painter, const QRectF &box, const QString &address,
                 const QStyleOptionViewItem &option)
{
    QPainterPath clip;
    clip.addRoundedRect(box, 5, 5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->drawImage(box.topLeft(), ImageLoader::placeholder(box.size().toSize()));
    if (!address.isEmpty()) {
        const QImage image = ImageLoader::sharedInstance().cachedImage(address);
        if (image.isNull()) {
            QPointer<QWidget> target(viewportOf(option));
            ImageLoader::sharedInstance().load(address, target, [target](const QImage &) {
                if (target)
                    target->update();
            });
        } else {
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
    // Tab reaches it; a click does not take the focus from a field.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// ---- recent cell ----

QSizeF JXMyRecentCollectionViewCell::getSize() const
{
    return JXGetSizeItemHelper::sharedInstance().getSizeRecentCollectionView();
}

void JXMyRecentCollectionViewCell::configCell(const QVariant &item)
{
    m_recent = item.value<RecentPtr>();
}

double JXMyRecentCollectionViewCell::watchedFraction(const JXMyRecentObject &recent)
{
    double duration = text(recent.duration()).toDouble();
    if (duration <= 0)
        duration = 1;
    const double fraction = text(recent.lastDuration()).toDouble() / duration;
    return std::isfinite(fraction) ? qBound(0.0, fraction, 1.0) : 0.0;
}

QString JXMyRecentCollectionViewCell::titleOf(const JXMyRecentObject &recent)
{
    const QString en = text(recent.name_en()), vi = text(recent.name_vi()),
                  year = text(recent.year());
    const QString episode = text(recent.name_episode());
    if (text(recent.name_season()).toInt() >= 1)
        return QStringLiteral("%1 - %2 (%3): S%4, %5")
            .arg(en, vi, year, QString::number(text(recent.id_season()).toInt() + 1), episode);
    if (!episode.isEmpty())
        return QStringLiteral("%1 - %2 (%3): %4").arg(en, vi, year, episode);
    return QStringLiteral("%1 - %2 (%3)").arg(en, vi, year);
}

QString JXMyRecentCollectionViewCell::thumbAddress(const JXMyRecentObject &recent)
{
    const QString thumb = text(recent.thumb());
    if (thumb.startsWith(QLatin1String("http://")) || thumb.startsWith(QLatin1String("https://")))
        return thumb;
    // Only the app's own screenshot of the film is read from disk.
    const QString filmId = text(recent.id_film());
    if (!SafeId::isValid(filmId))
        return {};
    const QString expected
        = QDir(DataRoot::documentsPath()).absoluteFilePath(filmId + QStringLiteral(".jpg"));
    const QString given = QFileInfo(thumb).absoluteFilePath();
    return QDir::cleanPath(given) == QDir::cleanPath(expected) ? expected : QString();
}

void JXMyRecentCollectionViewCell::paint(QPainter *painter,
                                         const QStyleOptionViewItem &option) const
{
    if (!m_recent)
        return;
    const QRectF cell = QRectF(option.rect).adjusted(2, 2, -2, -2);
    const QRectF picture(cell.left(), cell.top(), cell.width(), cell.height() - 26);
    drawPicture(painter, picture, thumbAddress(*m_recent), option);
    // The watched part along the picture's bottom.
    const double fraction = watchedFraction(*m_recent);
    painter->fillRect(QRectF(picture.left(), picture.bottom() - 3, picture.width(), 3),
                      QColor(255, 255, 255, 50));
    painter->fillRect(QRectF(picture.left(), picture.bottom() - 3, picture.width() * fraction, 3),
                      JXColor::orangeColor());
    // A play mark: the row resumes the film.
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF c = picture.center();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 120));
    painter->drawEllipse(c, 16, 16);
    QPainterPath play;
    play.moveTo(c + QPointF(-5, -8));
    play.lineTo(c + QPointF(9, 0));
    play.lineTo(c + QPointF(-5, 8));
    play.closeSubpath();
    painter->fillPath(play, Qt::white);
    painter->setPen(QColor(222, 224, 228));
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceProfile::isPad() ? 12 : 11));
    const QRectF line(cell.left(), picture.bottom() + 4, cell.width(), 18);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(titleOf(*m_recent), painter->font(), line.width()));
}

// ---- category banner cell ----

QSizeF JXFeatureCategoryBannerCellCollectionViewCell::getSize() const
{
    return JXGetSizeItemHelper::sharedInstance().getSizeListCateFeature();
}

void JXFeatureCategoryBannerCellCollectionViewCell::configCell(const QVariant &item)
{
    const QJsonObject content
        = item.value<FilmPtr>() ? item.value<FilmPtr>()->objectDict() : QJsonObject();
    const QJsonValue cover = content.value(QLatin1String("cover"));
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
    drawPicture(painter, box, m_cover, option);
    if (m_cover.isEmpty() && !m_name.isEmpty()) {
        painter->setPen(Qt::white);
        painter->setFont(JXFontFormat::boldFontWithSize(14));
        painter->drawText(box, Qt::AlignCenter, m_name);
    }
}

// ---- strip controller ----

JXFeatureStripController::JXFeatureStripController(Kind kind, QObject *parent)
    : BaseCollectionController(parent)
    , m_kind(kind)
{
}

void JXFeatureStripController::registerNibWithCollection(BaseCollectionView *)
{
    switch (m_kind) {
    case Kind::Films:
        registerCell(new JXFilmCollectionViewCell);
        break;
    case Kind::Recents:
        registerCell(new JXMyRecentCollectionViewCell);
        break;
    case Kind::CategoryBanners:
        registerCell(new JXFeatureCategoryBannerCellCollectionViewCell);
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
    const QVariant item = itemAtIndexPath(indexPath);
    const Kind kind = m_kind;
    QTimer::singleShot(0, this, [item, kind] {
        if (kind == Kind::Recents) {
            if (const RecentPtr recent = item.value<RecentPtr>())
                BrowseHelper::openFilm(text(recent->id_film()));
            return;
        }
        const FilmPtr film = item.value<FilmPtr>();
        if (!film)
            return;
        if (kind == Kind::Films) {
            BrowseHelper::openFilm(film->getFilmID().value_or(QString()));
            return;
        }
        const QJsonObject content = film->objectDict();
        const QString name
            = JXAPIEngineer::textForm(content.value(QLatin1String("name")).toVariant());
        BrowseHelper::openCategory(
            JXAPIEngineer::textForm(content.value(QLatin1String("id")).toVariant()), name);
        GaiTrackManager::sharedTracker().trackEventWithView(QStringLiteral("Feature-View"),
                                                            QStringLiteral("click"),
                                                            QStringLiteral("category item"));
        JXFacebookHelper::sharedInstance().trackEventClickCategory(name);
    });
}

// ---- film row ----

JXFeatureTopFilmTableViewCell::JXFeatureTopFilmTableViewCell(JXFeatureStripController::Kind kind,
                                                             QWidget *parent)
    : QWidget(parent)
{
    m_labelTitle = new QLabel(this);
    m_labelTitle->setTextFormat(Qt::PlainText); // a section name from the service
    m_labelTitle->setFont(JXFontFormat::boldFontWithSize(DeviceProfile::isPad() ? 16 : 14));
    m_labelTitle->setStyleSheet(QStringLiteral("color: white;"));
    m_buttonSeeAll = textButton(JXLocalizedString(QStringLiteral("See more")), this);
    m_buttonSeeAll->setFont(JXFontFormat::normalFontWithSize(DeviceProfile::isPad() ? 14 : 12));
    m_buttonSeeAll->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(216,63,22); border: none; padding: 0 4px; }"
                       "QPushButton:pressed { color: rgb(240,120,80); }"));
    connect(m_buttonSeeAll, &QPushButton::clicked, this, [this] { pressSeeAll(); });
    m_collectionView = new BaseCollectionView(this);
    m_collectionView->setScrollDirection(Qt::Horizontal);
    m_collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_collectionView->setSpacing(4);
    m_controller = new JXFeatureStripController(kind, this);
    m_controller->initWithTargetCollection(m_collectionView);
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        m_buttonSeeAll->setText(JXLocalizedString(QStringLiteral("See more")));
    });
}

void JXFeatureTopFilmTableViewCell::dataForCell(const QList<QVariant> &items, const QString &cateId,
                                                const QString &cateName)
{
    if (items.isEmpty())
        return;
    m_idCategory = cateId;
    m_nameCategory = cateName;
    m_labelTitle->setText(cateName);
    m_controller->updateCollectionViewWithListItem({ items });
}

void JXFeatureTopFilmTableViewCell::pressSeeAll()
{
    GaiTrackManager::sharedTracker().trackEventWithView(QStringLiteral("Feature-View"),
                                                        QStringLiteral("click"),
                                                        QStringLiteral("see all-category"));
    BrowseHelper::openCategory(m_idCategory, m_nameCategory);
}

void JXFeatureTopFilmTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int left = 10;
    const int seeWidth = m_buttonSeeAll->sizeHint().width();
    m_labelTitle->setGeometry(left, 4, width() - left - seeWidth - 16, kTitleHeight - 8);
    m_buttonSeeAll->setGeometry(width() - seeWidth - 8, 4, seeWidth, kTitleHeight - 8);
    m_collectionView->setGeometry(6, kTitleHeight, width() - 6, height() - kTitleHeight);
}

// ---- recent row ----

JXMyRecentTableViewCell::JXMyRecentTableViewCell(QWidget *parent)
    : JXFeatureTopFilmTableViewCell(JXFeatureStripController::Kind::Recents, parent)
{
    m_labelTitle->setText(JXLocalizedString(QStringLiteral("My Recent")));
    NotificationManager::registerWhenDidChangeLanguageOnServer(this, [this](const QVariant &) {
        m_labelTitle->setText(JXLocalizedString(QStringLiteral("My Recent")));
    });
}

void JXMyRecentTableViewCell::dataForCell()
{
    if (Shell::current().isReview())
        return;
    const RecordList<JXMyRecentObject> recents
        = JXUserVideoManager::sharedInstance().getAllMyRecent();
    QList<QVariant> items;
    for (const RecentPtr &recent : recents) {
        if (items.size() >= kMaxRecents)
            break;
        items.append(QVariant::fromValue(recent));
    }
    m_controller->updateCollectionViewWithListItem({ items });
}

void JXMyRecentTableViewCell::pressSeeAll()
{
    GaiTrackManager::sharedTracker().trackEventWithView(
        QStringLiteral("Feature-View"), QStringLiteral("See more"), QStringLiteral("My recent"));
    Shell::current().setShowlibraryWithRecent(true);
    Shell::current().selectTab(3);
}

// ---- banner row ----

JXFeatureTopHeaderView::JXFeatureTopHeaderView(QWidget *parent)
    : QWidget(parent)
{
    // Each header builds its own carousel.
    m_carouselView = new JXICarouseView(this);
    m_carouselView->setOpensCategoryInPopover(true);
}

void JXFeatureTopHeaderView::dataForCell(const QList<JXBannerObject> &banners)
{
    m_carouselView->setUpiCarouseViewWithObject(banners);
}

void JXFeatureTopHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_carouselView->setGeometry(0, 4, width(), height() - 4);
}

// ---- information row ----

JXFeatureInfoTableViewCell::JXFeatureInfoTableViewCell(QWidget *parent)
    : QWidget(parent)
{
    const QString style = QStringLiteral("QPushButton { color: white; background: rgb(44,52,60); "
                                         "border-radius: 3px; padding: 0 12px; }"
                                         "QPushButton:pressed { background: rgb(60,70,80); }");
    m_btnShare = textButton(JXLocalizedString(QStringLiteral("Fan page")), this);
    m_btnFeedBack = textButton(JXLocalizedString(QStringLiteral("Request a film")), this);
    for (QPushButton *button : { m_btnShare, m_btnFeedBack }) {
        button->setStyleSheet(style);
        button->setFont(JXFontFormat::normalFontWithSize(13));
    }
    m_note = new QLabel(JXLocalizedString(QStringLiteral("Can't find your film? Tell us.")), this);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setStyleSheet(QStringLiteral("color: rgb(146,146,148);"));
    m_note->setFont(JXFontFormat::normalFontWithSize(12));
    // Like every address handed to the browser, only a web page opens.
    QUrl fanPage;
    const bool web = OpenURLHelper::targetOfAddress(
                         AppConfig::value(QStringLiteral("app/fan_page_url")).toString(), &fanPage)
        == OpenURLHelper::Target::Web;
    m_btnShare->setVisible(web);
    connect(m_btnShare, &QPushButton::clicked, this, [fanPage, web] {
        if (web)
            QDesktopServices::openUrl(fanPage);
    });
    connect(m_btnFeedBack, &QPushButton::clicked, this,
            [this] { Navigator::current().openFilmRequest(this); });
}

void JXFeatureInfoTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_note->setGeometry(10, 20, width() - 20, 20);
    const int w = 130, h = 34, gap = 12;
    const bool both = m_btnShare->isVisibleTo(this);
    const int total = both ? 2 * w + gap : w;
    int x = (width() - total) / 2;
    if (both) {
        m_btnShare->setGeometry(x, 52, w, h);
        x += w + gap;
    }
    m_btnFeedBack->setGeometry(x, 52, w, h);
}
