#include "JXLibDownloadedView.h"

#include "app/AppDelegate.h"
#include "base/NotificationManager.h"
#include "ui/BaseCollectionView.h"
#include "ui/JXColor.h"

#include <QVBoxLayout>

JXLibDownloadedView::JXLibDownloadedView(QWidget *parent)
    : BaseViewController(parent)
    , m_collectionView(new BaseCollectionView(this))
    , m_controller(new DownloadedController(this))
{
    setScreenName(QStringLiteral("Downloaded View"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);
    m_controller->setReviewMode(AppDelegate::shareInstance().isReview());
    m_controller->initWithTargetCollection(m_collectionView);
}

JXLibDownloadedView::~JXLibDownloadedView()
{
    NotificationManager::removeObserver(this);
}

void JXLibDownloadedView::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, JXColor::backgroundColor());
    setPalette(palette);
    const auto reread = [this](const QVariant &) { m_controller->getData(); };
    NotificationManager::registerNotificationWhenStartDownloadFilmWithObserver(this, reread);
    NotificationManager::registerNotificationWhenPauseDownloadFilmWithObserver(this, reread);
    NotificationManager::registerNotificationWhenDownloadedFilmWithObserver(this, reread);
    m_controller->getData();
}

void JXLibDownloadedView::updateFrameForCollectionView()
{
    m_controller->reloadCollectionView();
}
