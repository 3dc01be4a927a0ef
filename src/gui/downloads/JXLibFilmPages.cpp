#include "JXLibFilmPages.h"

#include "DownloadingCell.h"
#include "JXLibDownloadedView.h"

#include "account/JXUserObject.h"
#include "api/JXAPIEngineer.h"
#include "app/AppDelegate.h"
#include "base/AlertPresenter.h"
#include "base/DataRoot.h"
#include "base/LocalizationSystem.h"
#include "base/Logging.h"
#include "base/NotificationCenter.h"
#include "base/NotificationManager.h"
#include "device/DeviceProfile.h"
#include "model/JXMyRecentObject.h"
#include "store/JXDatabaseHelper.h"
#include "store/JXMyFavoriteObject.h"
#include "store/JXUserVideoManager.h"
#include "ui/BaseCollectionView.h"
#include "ui/ImageLoader.h"
#include "ui/JXColor.h"
#include "ui/JXFontFormat.h"
#include "ui/JXGetSizeItemHelper.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

bool isWebAddress(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A thumbnail without "http" is read only when it is the app's own screenshot of the film.
QImage ownScreenshot(const QString &path, const QString &filmId)
{
    if (path.isEmpty() || filmId.isEmpty())
        return {};
    const QString own = QDir(DataRoot::documentsPath()).filePath(filmId + QStringLiteral(".jpg"));
    if (QFileInfo(path).canonicalFilePath() != QFileInfo(own).canonicalFilePath()
        || !QFileInfo::exists(own))
        return {};
    return QImage(own);
}

} // namespace

QSizeF LibraryFilmCell::getSize() const
{
    return JXGetSizeItemHelper::sharedInstance().getSizeRecentCollectionView();
}

void LibraryFilmCell::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    if (!m_item)
        return;
    const QRectF cell = QRectF(option.rect).adjusted(4, 4, -4, -4);
    const QRectF poster(cell.left(), cell.top(), cell.width(), cell.height() - 34);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(poster, 5, 5);
    painter->setClipPath(clip);
    QImage image = m_item->localThumb;
    if (image.isNull() && isWebAddress(m_item->thumb)) {
        image = ImageLoader::sharedInstance().cachedImage(m_item->thumb);
        if (image.isNull()) {
            auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
            QPointer<QWidget> target(view ? view->viewport() : nullptr);
            ImageLoader::sharedInstance().load(m_item->thumb, target, [target](const QImage &) {
                if (target)
                    target->update();
            });
        }
    }
    if (image.isNull()) {
        painter->drawImage(poster.topLeft(), ImageLoader::placeholder(poster.size().toSize()));
    } else {
        const QSizeF scaled
            = QSizeF(image.size()).scaled(poster.size(), Qt::KeepAspectRatioByExpanding);
        painter->drawImage(
            QRectF(poster.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
            image);
    }
    if (m_item->watched >= 0) {
        painter->fillRect(QRectF(poster.left(), poster.bottom() - 3, poster.width(), 3),
                          QColor(255, 255, 255, 50));
        painter->fillRect(
            QRectF(poster.left(), poster.bottom() - 3, poster.width() * m_item->watched, 3),
            JXColor::orangeColor());
    }
    if (m_item->editing && m_item->selected)
        painter->fillRect(poster, QColor(0, 0, 0, 90));
    painter->setClipping(false);
    if (m_item->editing)
        DownloadingCell::drawEditTick(painter, QRectF(poster.left() + 6, poster.top() + 6, 24, 24),
                                      m_item->selected);
    painter->setPen(Qt::white);
    painter->setFont(JXFontFormat::normalFontWithSize(DeviceProfile::isPad() ? 13 : 11));
    const QRectF nameBox(cell.left(), poster.bottom() + 3, cell.width(), 30);
    const QFontMetricsF metrics(painter->font());
    QString name = m_item->name;
    if (metrics.boundingRect(nameBox, Qt::TextWordWrap, name).height() > nameBox.height()) {
        while (
            name.size() > 1
            && metrics.boundingRect(nameBox, Qt::TextWordWrap, name + QStringLiteral("…")).height()
                > nameBox.height())
            name.chop(1);
        name = name.trimmed() + QStringLiteral("…");
    }
    painter->drawText(nameBox, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, name);
    painter->restore();
}

LibraryFilmController::LibraryFilmController(JXLibFilmPage *page)
    : BaseCollectionController(page)
    , m_page(page)
{
}

void LibraryFilmController::registerNibWithCollection(BaseCollectionView *collectionView)
{
    Q_UNUSED(collectionView)
    registerCell(new LibraryFilmCell);
}

QString LibraryFilmController::getCellIdentifierWithItem(const QVariant &item) const
{
    Q_UNUSED(item)
    return QStringLiteral("LibraryFilmCell");
}

void LibraryFilmController::didSelectItemAtIndexPath(const JXIndexPath &indexPath)
{
    m_page->didSelectRow(indexPath.row);
}

JXLibFilmPage::JXLibFilmPage(QWidget *parent)
    : BaseViewController(parent)
    , m_collectionView(new BaseCollectionView(this))
    , m_controller(new LibraryFilmController(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(m_collectionView);
    m_collectionView->setSpacing(2);
    m_controller->initWithTargetCollection(m_collectionView);
    m_empty = emptyStateLabel(m_collectionView->viewport(), QStringLiteral("No films yet"));
}

JXLibFilmPage::~JXLibFilmPage()
{
    NotificationManager::removeObserver(this);
}

void JXLibFilmPage::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);
    NotificationManager::registerNotificationWhenUserDidLogoutOnServer(
        this, [this](const QVariant &) {
            // Logging out empties the page; nothing is asked of the service.
            m_list.clear();
            m_controller->updateCollectionViewWithListItem({});
            m_empty->show();
        });
    NotificationManager::registerNotificationWhenUserDidLoginOnServer(
        this, [this](const QVariant &) { reloadList(); });
    reloadList();
}

void JXLibFilmPage::reloadList()
{
    const QStringList ticked = selectedIds();
    m_list = AppDelegate::shareInstance().isReview() && qobject_cast<JXLibRecentView *>(this)
        ? QList<LibraryFilmPtr>()
        : readStore();
    BaseCollectionController::Section section;
    for (const LibraryFilmPtr &film : std::as_const(m_list)) {
        film->editing = m_isEditing;
        film->selected = m_isEditing && ticked.contains(film->filmId);
        section.append(QVariant::fromValue(film));
    }
    m_controller->updateCollectionViewWithListItem({ section });
    m_empty->setVisible(m_list.isEmpty());
}

void JXLibFilmPage::editHandle(bool editing)
{
    m_isEditing = editing;
    for (const LibraryFilmPtr &film : std::as_const(m_list)) {
        film->editing = editing;
        if (!editing)
            film->selected = false;
    }
    m_controller->reloadCollectionView();
}

void JXLibFilmPage::selectedAllHandle(bool selected)
{
    for (const LibraryFilmPtr &film : std::as_const(m_list)) {
        film->editing = true;
        film->selected = selected;
    }
    m_controller->reloadCollectionView();
}

QStringList JXLibFilmPage::selectedIds() const
{
    QStringList ids;
    for (const LibraryFilmPtr &film : m_list)
        if (film->selected)
            ids << film->filmId;
    return ids;
}

void JXLibFilmPage::didSelectRow(int row)
{
    if (row < 0 || row >= m_list.size())
        return;
    const LibraryFilmPtr &film = m_list.at(row);
    if (!m_isEditing) {
        AppDelegate::openFilmDetail(film->filmId);
        return;
    }
    film->selected = !film->selected;
    if (!film->selected && m_onUntick)
        m_onUntick();
    const QModelIndex changed = m_controller->indexForIndexPath({ 0, row });
    Q_EMIT m_controller->dataChanged(changed, changed);
}

void JXLibFilmPage::deleteHandle()
{
    const QStringList ids = selectedIds();
    if (ids.isEmpty())
        return;
    QPointer<JXLibFilmPage> self(this);
    AlertPresenter::show(
        QStringLiteral("Tevra"), JXLocalizedString(QStringLiteral("Do you want delete films?")),
        { JXLocalizedString(QStringLiteral("Dismiss")), JXLocalizedString(QStringLiteral("OK")) },
        [self, ids](int button) {
            if (!self || button != 1)
                return;
            self->deleteFilms(ids);
            self->reloadList();
        });
}

JXLibRecentView::JXLibRecentView(QWidget *parent)
    : JXLibFilmPage(parent)
{
    setScreenName(QStringLiteral("Recent-Library-View"));
}

QString JXLibRecentView::titleOf(const JXMyRecentObject &recent)
{
    const QString en = recent.name_en().value_or(QString());
    const QString vi = recent.name_vi().value_or(QString());
    const QString year = recent.year().value_or(QString());
    const QString episode = recent.name_episode().value_or(QString());
    if (recent.name_season().value_or(QString()).toInt() < 1)
        return episode.isEmpty() ? QStringLiteral("%1 - %2 (%3)").arg(en, vi, year)
                                 : QStringLiteral("%1 - %2 (%3): %4").arg(en, vi, year, episode);
    return QStringLiteral("%1 - %2 (%3): S%4, %5")
        .arg(en, vi, year, QString::number(recent.id_season().value_or(QString()).toInt() + 1),
             episode);
}

double JXLibRecentView::watchedOf(const JXMyRecentObject &recent)
{
    const double duration = recent.duration().value_or(QString()).toDouble();
    if (!(duration > 0))
        return -1;
    return std::clamp(recent.lastDuration().value_or(QString()).toDouble() / duration, 0.0, 1.0);
}

QList<LibraryFilmPtr> JXLibRecentView::readStore() const
{
    QList<LibraryFilmPtr> films;
    for (const auto &recent : JXUserVideoManager::sharedInstance().getAllMyRecent()) {
        auto film = std::make_shared<LibraryFilm>();
        film->filmId = recent->id_film().value_or(QString());
        film->name = titleOf(*recent);
        const QString thumb = recent->thumb().value_or(QString());
        if (isWebAddress(thumb))
            film->thumb = thumb;
        else
            film->localThumb = ownScreenshot(thumb, film->filmId);
        film->watched = watchedOf(*recent);
        films.append(film);
    }
    return films;
}

void JXLibRecentView::deleteFilms(const QStringList &filmIds)
{
    for (const QString &id : filmIds)
        JXDatabaseHelper::deleteMyRecentWithId(id);
    JXUserVideoManager::sharedInstance().getAllMyRecent();
    JXAPIEngineer::sharedInstance().removeListRecent(
        JXUserObject::sharedInstance().getIdOfUser(), filmIds.join(QLatin1Char(',')),
        [](const QJsonValue &) {
            NotificationCenter::defaultCenter().post(JXNotification::DeleteRecent);
        },
        [filmIds](const ApiError &) {
            qCWarning(lcServices).noquote()
                << "recent delete failed on the service:" << filmIds.join(QLatin1Char(','));
        });
}

JXLibMyListView::JXLibMyListView(QWidget *parent)
    : JXLibFilmPage(parent)
{
    setScreenName(QStringLiteral("Favorite-Library-View"));
    NotificationCenter::defaultCenter().addObserver(this, JXNotification::LibraryChange,
                                                    [this](const QVariant &) { reloadList(); });
}

QList<LibraryFilmPtr> JXLibMyListView::readStore() const
{
    // Row count and contents come from this one list.
    QList<LibraryFilmPtr> films;
    for (const JXMyFavoriteObject &favorite :
         JXUserVideoManager::sharedInstance().getListMyFavorite()) {
        auto film = std::make_shared<LibraryFilm>();
        film->filmId = favorite.id_film.value_or(QString());
        const QString vi = favorite.name_vi.value_or(QString());
        const QString en = favorite.name_en.value_or(QString());
        film->name = vi.isEmpty() ? en : en.isEmpty() ? vi : vi + QStringLiteral(" - ") + en;
        const QString thumb = favorite.thumb.value_or(QString());
        if (isWebAddress(thumb))
            film->thumb = thumb;
        films.append(film);
    }
    return films;
}

void JXLibMyListView::deleteFilms(const QStringList &filmIds)
{
    for (const QString &id : filmIds)
        JXDatabaseHelper::deleteMyFavoriteWithId(id);
    JXUserVideoManager::sharedInstance().getListMyFavorite();
    JXAPIEngineer::sharedInstance().removeListFavorite(
        JXUserObject::sharedInstance().getIdOfUser(), filmIds.join(QLatin1Char(',')),
        [](const QJsonValue &) {},
        [filmIds](const ApiError &) {
            qCWarning(lcServices).noquote()
                << "favourite delete failed on the service:" << filmIds.join(QLatin1Char(','));
        });
}
