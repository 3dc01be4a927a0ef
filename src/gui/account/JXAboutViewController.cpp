/*
 * Fetches a web page as text and shows it in a text browser, with a status label in its place
 * until the text arrives. viewDidLoad builds the views, chooses the address and starts the
 * request; the finished handler then either puts an error in the label or passes the text to
 * finish, which cleans it and swaps the two views. Pictures take a second path: the document asks
 * loadResource for each one, gets a cached picture or a blank at once, and is laid out again when
 * the loader delivers the real one.
 */
#include "gui/account/JXAboutViewController.h"

#include "core/account/JXUserObject.h"
#include "core/api/JXAPIEngineer.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "core/net/NetworkPolicy.h"
#include "gui/account/AccountRows.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/screens/JXNavigationBar.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// 524288 bytes. The download is aborted once more than this has arrived, and the text read is also
// cut to this length.
constexpr qint64 kMaxPageBytes = 512ll * 1024;

// The page address, its links and its pictures all pass this test. QUrl keeps schemes in lower
// case, so plain comparison is enough. The host test turns away forms such as "http:about", which
// have a scheme but no host.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

// QTextBrowser runs no script. Of what a page names it loads only pictures, through
// the image loader (the network policy's images kind: http and https, its timeout
// and size cap); style sheets and local files are never read.
class JXAboutBrowser : public QTextBrowser
{
public:
    // The loader is held by reference and has to outlive the browser.
    JXAboutBrowser(ImageLoader &images, QWidget *parent)
        : QTextBrowser(parent)
        , m_images(images)
    {
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        const QUrl url = document()->baseUrl().resolved(name);
        // A picture refused, failed or still on its way takes no room and shows no
        // broken-picture sign.
        if (!isWebAddress(url))
            return blank();
        const QString address = url.toString(QUrl::FullyEncoded);
        const QImage cached = m_images.cachedImage(address);
        if (!cached.isNull()) {
            m_shown.insert(address);
            return fitted(cached);
        }
        // The document may ask for the same picture again, so an address goes to the loader once.
        // It stays in the set after a failure too, which leaves the blank in place without further
        // requests.
        if (!m_asked.contains(address)) {
            m_asked.insert(address);
            m_images.load(address, this, [this, url, address](const QImage &image) {
                if (image.isNull())
                    return;
                // Stored under the resolved address, the one the document looks up, so the picture
                // takes over from the blank.
                document()->addResource(QTextDocument::ImageResource, url, fitted(image));
                m_shown.insert(address);
                // Lays the text out again around the picture's real size.
                document()->markContentsDirty(0, document()->characterCount());
                viewport()->update();
            });
        }
        return blank();
    }

    // Counts different addresses: a picture used twice on the page counts once.
    int imagesShown() const { return int(m_shown.size()); }

private:
    static QImage blank()
    {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(JXColor::clearColor());
        return image;
    }

    // Never wider than the page.
    QImage fitted(const QImage &image) const
    {
        // A viewport 400 wide with a margin of 4 leaves 400 - 8 - 20 = 372, so a picture 1000 wide
        // shrinks to 372 and one 300 wide is kept. The floor of 40 keeps the target width positive
        // while the viewport is still very narrow.
        const int room = qMax(40, viewport()->width() - 2 * int(document()->documentMargin()) - 20);
        return image.width() > room ? image.scaledToWidth(room, Qt::SmoothTransformation) : image;
    }

    ImageLoader &m_images;
    QSet<QString> m_asked;
    QSet<QString> m_shown;
};

JXAboutViewController::JXAboutViewController(const AppSeams &seams, QWidget *parent)
    : JXBaseViewController(parent)
    , m_seams(seams)
    , m_navigator(seams.navigator)
{
    loadViewIfNeeded();
}

JXAboutViewController::~JXAboutViewController()
{
    // abort() emits finished at once, so the handler still runs here. It uses the label and the
    // members, which exist as long as the destructor body is running.
    if (m_reply)
        m_reply->abort();
}

QUrl JXAboutViewController::pageAddress(const QString &aboutLink, const QString &appUrl)
{
    // appUrl is used only when aboutLink is empty. An address that fails the test gives an empty
    // QUrl, which viewDidLoad takes as "no page".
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
    m_webView = new JXAboutBrowser(m_seams.images, this);
    // Links open in the system browser, and only web pages.
    m_webView->setOpenLinks(false);
    m_webView->setOpenExternalLinks(false);
    // anchorClicked is still emitted with link opening switched off. Links that do not resolve to
    // a web address, mailto: for one, are ignored.
    connect(m_webView, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl url = m_webView->document()->baseUrl().resolved(link);
        if (isWebAddress(url))
            m_navigator.openBrowser(url);
    });
    m_webView->setFrameShape(QFrame::NoFrame);
    JXStyleSheet::setLook(m_webView, "aboutText");
    m_webView->hide();
    layout->addWidget(m_webView, 1);

    JXUserObject &user = m_seams.user;
    const QUrl url = pageAddress(user.aboutLink(), user.app_url_on_parse());
    if (url.isEmpty()) {
        // With no address no request is sent: an empty page replaces the loading text and the
        // screen counts as finished.
        finish({});
        return;
    }
    // A page read as text: the cloud-page kind's timeout and size cap.
    m_pageUrl = url;
    m_reply = m_seams.network.get(NetworkPolicy::request(NetworkPolicy::Kind::CloudPages, url));
    // An aborted reply ends with an error, so a page over the limit shows the failure text and not
    // a shortened page.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxPageBytes && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply *reply = m_reply;
        if (!reply)
            return;
        // The reply is still emitting its signal here, so it must not be deleted directly.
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
    // The lazy match stops at the first closing tag of the same name, so text between two scripts
    // is kept.
    page.remove(hidden);
    // Relative pictures and links are the page's own.
    m_webView->document()->setBaseUrl(m_pageUrl);
    // Comes after setBaseUrl, because loadResource resolves picture names against that base.
    m_webView->setHtml(page);
    m_status->hide();
    m_webView->show();
}

int JXAboutViewController::imagesShown() const
{
    // The cast holds because viewDidLoad stores nothing but a JXAboutBrowser in m_webView.
    return static_cast<const JXAboutBrowser *>(m_webView)->imagesShown();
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
