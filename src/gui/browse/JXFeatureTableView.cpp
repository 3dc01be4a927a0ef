#include "gui/browse/JXFeatureTableView.h"

#include "gui/browse/BrowseHelper.h"
#include "gui/browse/JXFeatureRows.h"

#include "core/account/JXUserObject.h"
#include "core/api/ApiAnswer.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceProfile.h"
#include "core/device/Reachability.h"
#include "core/store/JXDatabaseHelper.h"
#include "core/store/JXUserVideoManager.h"
#include "gui/ui/JXActivityIndicatorView.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXFontFormat.h"
#include "gui/ui/JXGetSizeItemHelper.h"
#include "gui/ui/Shell.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kPlaceholderRows = 4;
constexpr int kPlaceholderFilms = 10;

// A row of blank posters shown before any answer.
std::shared_ptr<CollectionObject> collectionDefault()
{
    QJsonArray films;
    for (int i = 0; i < kPlaceholderFilms; ++i)
        films.append(QJsonObject { { QStringLiteral("name_en"), QString() },
                                   { QStringLiteral("name_vi"), QString() } });
    const QJsonObject group { { QStringLiteral("contents"), films },
                              { QStringLiteral("name"), QString() } };
    return std::make_shared<CollectionObject>(
        QJsonObject { { QStringLiteral("ads"), QStringLiteral("0") },
                      { QStringLiteral("style"), QStringLiteral("1") },
                      { QStringLiteral("contents"), QJsonArray { group } } });
}

QList<QVariant> itemsOf(const std::optional<RecordList<FilmObject>> &films)
{
    QList<QVariant> items;
    if (films)
        for (const auto &film : *films)
            items.append(QVariant::fromValue(film));
    return items;
}

} // namespace

JXFeatureTableView::RowSpec JXFeatureTableView::rowFor(CollectionObject &collection, bool last)
{
    const JXGetSizeItemHelper &sizes = JXGetSizeItemHelper::sharedInstance();
    const int style = collection.getCollectionStype().toInt();
    const bool ads = collection.getAds();
    RowSpec shape { RowKind::TopFilm, sizes.getSizeTableFeatureTop() };
    if (style == 2) {
        shape = { RowKind::CategoryBanner, sizes.getHeightListCateFeature() };
    } else if (ads) {
        shape = { RowKind::Empty,
                  style == 1 ? sizes.getHeightFeatureHeaderBanner()
                             : sizes.getHeightListCateFeature() };
    } else {
        const auto films = collection.getListFilmOfCollection();
        if (!films || films->isEmpty())
            shape.kind = RowKind::Empty;
    }
    if (last && !(style == 1 && ads))
        shape.height += 10;
    return shape;
}

JXFeatureTableView::JXFeatureTableView(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px 1px; }"
        "QScrollBar::handle { background: rgba(255,255,255,60); border-radius: 2px; min-height: "
        "30px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    m_content = new QWidget;
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    m_content->setPalette(palette);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 60);
    m_layout->setSpacing(0);
    setWidget(m_content);
    // Every reported change of the network asks the service's client initialisation
    // again; the catalogue is asked again when the network comes back after a failure.
    connect(&Reachability::shared(), &Reachability::statusChanged, this,
            [this](Reachability::Status status) {
                Shell::current().checkUpdate();
                if (status != Reachability::NotReachable
                    && (m_topFailed || m_listTopFilms.isEmpty()))
                    setdataForTableView();
            });
}

JXFeatureTableView::~JXFeatureTableView() = default;

void JXFeatureTableView::initDelegateAndDataSource()
{
    setdataForTableView();
}

void JXFeatureTableView::dataDefualt()
{
    m_listBanner.clear();
    m_listTopFilms.clear();
    for (int i = 0; i < kPlaceholderRows; ++i)
        m_listTopFilms.append(collectionDefault());
    m_placeholder = true;
    rebuildRows();
}

void JXFeatureTableView::setdataForTableView()
{
    ++m_generation;
    m_isBannerResponse = false;
    m_isTopResponse = false;
    m_topFailed = false;
    if (m_listTopFilms.isEmpty() || m_errorShown)
        dataDefualt();
    callAPIGetBanner();
    callAPIGetListTop();
}

void JXFeatureTableView::answered()
{
    if (!m_isBannerResponse || !m_isTopResponse)
        return;
    if (m_refreshing) {
        m_refreshing = false;
        if (m_refreshSpinner) {
            m_refreshSpinner->stopAnimating();
            m_refreshSpinner->hide();
        }
    }
    reloadData();
    completeBlockSetDataForTableView();
}

void JXFeatureTableView::completeBlockSetDataForTableView()
{
    if (JXUserObject::sharedInstance().checkIsLogin())
        callAPIGetRecent();
    if (!JXNetworkHelper::detectInternet()) {
        Shell::current().setTabBarCanTouch(true);
        setEnabled(true);
    }
}

void JXFeatureTableView::callAPIGetListTop()
{
    const int generation = m_generation;
    QPointer<JXFeatureTableView> self(this);
    JXAPIEngineer::sharedInstance().getAllListCategoryWithCompleteBlock(
        [self, generation](const QJsonValue &answer) {
            if (!self || generation != self->m_generation)
                return;
            // A cache miss comes as an empty answer: it counts, and changes nothing.
            const ApiAnswer reply(answer);
            if (!answer.isNull() && reply.isAccepted()) {
                const auto list = CollectionObject::createListDataFromListDict(reply.data());
                self->m_listTopFilms = list.value_or(RecordList<CollectionObject>());
                self->m_placeholder = false;
            } else if (!answer.isNull()) {
                self->m_topFailed = self->m_placeholder;
            }
            self->m_isTopResponse = true;
            self->answered();
        },
        [self, generation](const ApiError &) {
            if (!self || generation != self->m_generation)
                return;
            self->m_topFailed = true;
            self->m_isTopResponse = true;
            self->answered();
        });
}

void JXFeatureTableView::callAPIGetBanner()
{
    const int generation = m_generation;
    QPointer<JXFeatureTableView> self(this);
    JXAPIEngineer::sharedInstance().getDiscoverHeaderWithPosition(
        0, 1, 1, true,
        [self, generation](const QJsonValue &answer) {
            if (!self || generation != self->m_generation)
                return;
            const ApiAnswer reply(answer);
            if (!answer.isNull() && reply.isAccepted()) {
                // Fresh banners replace the cached ones.
                self->m_listBanner = BrowseHelper::bannersFromAnswer(reply.data());
            }
            self->m_isBannerResponse = true;
            self->answered();
        },
        [self, generation](const ApiError &) {
            if (!self || generation != self->m_generation)
                return;
            self->m_isBannerResponse = true;
            self->answered();
        });
}

void JXFeatureTableView::getListRecent()
{
    if (!Shell::current().isReview())
        callAPIGetRecent();
}

void JXFeatureTableView::callAPIGetRecent()
{
    QPointer<JXFeatureTableView> self(this);
    JXAPIEngineer::sharedInstance().getListRecentOfUser(
        JXUserObject::sharedInstance().getIdOfUser(), 6, 0,
        [self](const QJsonValue &answer) {
            const ApiAnswer reply(answer);
            if (reply.isAccepted()) {
                const QJsonArray items = reply.data().toArray();
                for (const QJsonValue &value : items) {
                    const QJsonObject item = value.toObject();
                    auto recent = JXMyRecentObject::myRecentObjectFromObject(
                        item.value(QLatin1String("ext")));
                    if (!recent)
                        continue;
                    const QJsonValue cover = item.value(QLatin1String("data"))
                                                 .toObject()
                                                 .value(QLatin1String("cover"));
                    if (cover.isObject())
                        recent->setThumb(JXAPIEngineer::textForm(
                            cover.toObject().value(QLatin1String("320")).toVariant()));
                    JXDatabaseHelper::addOneMyRecentWithEpObject(*recent);
                }
            }
            if (self)
                self->reloadData();
        },
        [self](const ApiError &) {
            if (self)
                self->reloadData();
        });
}

void JXFeatureTableView::refreshHeaderDidChange()
{
    getListRecent();
    setdataForTableView();
}

void JXFeatureTableView::startRefresh()
{
    if (m_refreshing)
        return;
    if (!JXNetworkHelper::detectInternet())
        return;
    m_refreshing = true;
    if (!m_refreshSpinner) {
        m_refreshSpinner = new JXActivityIndicatorView(viewport());
        m_refreshSpinner->setColor(JXColor::orangeColor());
    }
    m_refreshSpinner->setGeometry((viewport()->width() - 28) / 2, 8, 28, 28);
    m_refreshSpinner->show();
    m_refreshSpinner->raise();
    m_refreshSpinner->startAnimating();
    refreshHeaderDidChange();
}

bool JXFeatureTableView::viewportEvent(QEvent *event)
{
    const bool atTop = verticalScrollBar()->value() == 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pullTracking = atTop;
        m_pullStartY = int(static_cast<QMouseEvent *>(event)->position().y());
        break;
    case QEvent::MouseButtonRelease:
        if (m_pullTracking && atTop
            && static_cast<QMouseEvent *>(event)->position().y() - m_pullStartY > kPullDistance)
            startRefresh();
        m_pullTracking = false;
        break;
    case QEvent::Wheel: {
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        m_wheelPull = atTop && dy > 0 ? m_wheelPull + dy : 0;
        if (m_wheelPull >= 3 * 120) {
            m_wheelPull = 0;
            startRefresh();
        }
        break;
    }
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

bool JXFeatureTableView::showsRecents() const
{
    return JXUserObject::sharedInstance().checkIsLogin() && !Shell::current().isReview()
        && !JXUserVideoManager::sharedInstance().getAllMyRecent().isEmpty();
}

void JXFeatureTableView::reloadData()
{
    ++m_reloadCount;
    rebuildRows();
}

void JXFeatureTableView::rebuildRows()
{
    const int scroll = verticalScrollBar()->value();
    for (QWidget *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    while (m_layout->count())
        delete m_layout->takeAt(0);
    const JXGetSizeItemHelper &sizes = JXGetSizeItemHelper::sharedInstance();
    auto add = [this](QWidget *row, double height) {
        row->setFixedHeight(int(height));
        m_layout->addWidget(row);
        m_rows.append(row);
    };

    if (!m_listBanner.isEmpty()) {
        auto *header = new JXFeatureTopHeaderView(m_content);
        header->dataForCell(m_listBanner);
        add(header, sizes.getHeightFeatureHeaderBanner() + 4);
        m_header = header;
    }
    if (showsRecents()) {
        auto *recent = new JXMyRecentTableViewCell(m_content);
        recent->dataForCell();
        add(recent, sizes.getSizeTableFeatureRecent());
        m_recentRow = recent;
    }
    m_errorShown = m_topFailed && (m_placeholder || m_listTopFilms.isEmpty());
    if (m_errorShown) {
        auto *box = new QWidget(m_content);
        auto *label
            = new QLabel(JXLocalizedString(QStringLiteral(
                             "Could not load the catalogue. Check your connection and try again.")),
                         box);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: rgb(200,202,206);"));
        label->setFont(JXFontFormat::normalFontWithSize(14));
        auto *retry = new QPushButton(JXLocalizedString(QStringLiteral("Try again")), box);
        retry->setObjectName(QStringLiteral("retryButton"));
        retry->setCursor(Qt::PointingHandCursor);
        retry->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: rgb(216,63,22); border-radius: "
                           "4px; padding: 8px 22px; }"));
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(30, 40, 30, 20);
        layout->addWidget(label);
        layout->addWidget(retry, 0, Qt::AlignHCenter);
        connect(retry, &QPushButton::clicked, this, [this] { setdataForTableView(); });
        add(box, 200);
    } else {
        for (int i = 0; i < m_listTopFilms.size(); ++i) {
            CollectionObject &collection = *m_listTopFilms[i];
            const RowSpec shape = rowFor(collection, i == m_listTopFilms.size() - 1);
            // Ads are never shown, so their rows take no room.
            if (shape.kind == RowKind::Empty)
                continue;
            const auto films = collection.getListFilmOfCollection();
            if (shape.kind == RowKind::CategoryBanner) {
                auto *row = new JXFeatureTopFilmTableViewCell(
                    JXFeatureStripController::Kind::CategoryBanners, m_content);
                row->dataForCell(itemsOf(films), QString(), collection.getCollectionName());
                row->buttonSeeAll()->hide();
                add(row, shape.height);
                continue;
            }
            auto *row = new JXFeatureTopFilmTableViewCell(JXFeatureStripController::Kind::Films,
                                                          m_content);
            const QString name = collection.getCollectionName();
            row->dataForCell(itemsOf(films), collection.getColletionID(), name);
            row->buttonSeeAll()->setHidden(name.isEmpty());
            add(row, shape.height);
        }
    }
    add(new JXFeatureInfoTableViewCell(m_content), DeviceProfile::isPad() ? 150 : 140);
    m_layout->addStretch(1);
    QTimer::singleShot(0, this, [self = QPointer<JXFeatureTableView>(this), scroll] {
        if (self)
            self->verticalScrollBar()->setValue(scroll);
    });
}
