#include "gui/account/JXAboutViewController.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/net/NetworkPolicy.h"
#include "gui/account/AccountRows.h"
#include "gui/ui/JXNavigationBar.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr qint64 kMaxPageBytes = 512 * 1024;

// QTextBrowser runs no script; this keeps it from fetching anything either.
class OfflineBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

JXAboutViewController::JXAboutViewController(QWidget *parent)
    : JXBaseViewController(parent)
{
    loadViewIfNeeded();
}

JXAboutViewController::~JXAboutViewController()
{
    if (m_reply)
        m_reply->abort();
}

QUrl JXAboutViewController::pageAddress(const QString &aboutLink, const QString &appUrl)
{
    const QString address = !aboutLink.isEmpty() ? aboutLink : appUrl;
    const QUrl url(address, QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

void JXAboutViewController::viewDidLoad()
{
    JXBaseViewController::viewDidLoad();
    AccountRows::styleScreen(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, JXNavigationBar::kBarHeight, 0, 0);
    m_status = AccountRows::textLabel(JXLocalizedString(QStringLiteral("Loading...")), 13, this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_webView = new OfflineBrowser(this);
    m_webView->setOpenLinks(false);
    m_webView->setOpenExternalLinks(false);
    m_webView->setFrameShape(QFrame::NoFrame);
    m_webView->setStyleSheet(
        QStringLiteral("QTextBrowser{background:transparent;color:white;padding:10px;}"));
    m_webView->hide();
    layout->addWidget(m_webView, 1);

    JXUserObject &user = JXUserObject::sharedInstance();
    const QUrl url = pageAddress(user.aboutLink(), user.app_url_on_parse());
    if (url.isEmpty()) {
        finish({});
        return;
    }
    // A page read as text: the cloud-page kind's timeout and size cap.
    m_reply
        = NetworkPolicy::shared().get(NetworkPolicy::request(NetworkPolicy::Kind::CloudPages, url));
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxPageBytes && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply *reply = m_reply;
        if (!reply)
            return;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            m_status->setText(JXLocalizedString(QStringLiteral("The page could not be loaded.")));
            m_finished = true;
            return;
        }
        finish(QString::fromUtf8(reply->readAll().left(kMaxPageBytes)));
    });
}

void JXAboutViewController::finish(const QString &html)
{
    m_finished = true;
    QString page = html;
    // Scripts and styles never show as text.
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b[^>]*>.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    page.remove(hidden);
    m_webView->setHtml(page);
    m_status->hide();
    m_webView->show();
}

void JXAboutViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    bar->drawButtonLeftKind(JXNavigationBar::LeftKind::BackOrange);
    bar->drawButtonRightKind(JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->title()->setText(JXLocalizedString(QStringLiteral("About")));
}
