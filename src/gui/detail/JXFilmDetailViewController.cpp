#include "JXFilmDetailViewController.h"

#include "account/LoginState.h"
#include "analytics/JXFacebookHelper.h"
#include "api/JXAPIEngineer.h"
#include "base/AppConfig.h"
#include "base/HTMLString.h"
#include "base/LocalizationSystem.h"
#include "device/DeviceHelper.h"
#include "ui/JXBorder.h"
#include "ui/JXColor.h"
#include "ui/JXFontFormat.h"
#include "ui/JXImage.h"
#include "ui/JXQWActivityView.h"

#include <QLabel>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kMargin = 16;

QSize posterSize()
{
    return DeviceHelper::isDeviceIPad() ? QSize(180, 270) : QSize(120, 180);
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QLabel *makeLabel(QWidget *parent, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A rounded poster cropped to fill its box.
QPixmap roundedPoster(const QPixmap &picture, const QSize &box, qreal dpr)
{
    QPixmap out(box * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box)), 8, 8);
    painter.setClipPath(clip);
    if (picture.isNull()) {
        QLinearGradient shade(0, 0, 0, box.height());
        shade.setColorAt(0, QColor(48, 57, 66));
        shade.setColorAt(1, QColor(32, 39, 46));
        painter.fillRect(QRect(QPoint(0, 0), box), shade);
        const int icon = box.width() / 3;
        painter.drawPixmap((box.width() - icon) / 2, (box.height() - icon) / 2,
                           JXImage::named(QStringLiteral("tabbar_movies.png"), QSize(icon, icon),
                                          QColor(255, 255, 255, 60)));
    } else {
        const QPixmap scaled
            = picture.scaled(box * dpr, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QPointF offset((scaled.width() / dpr - box.width()) / 2,
                             (scaled.height() / dpr - box.height()) / 2);
        QPixmap source = scaled;
        source.setDevicePixelRatio(dpr);
        painter.drawPixmap(-offset, source);
    }
    return out;
}

} // namespace

JXFilmDetailViewController::JXFilmDetailViewController(const QString &filmId, QWidget *parent)
    : JXBaseViewController(parent)
    , m_filmId(filmId)
{
    setScreenName(QStringLiteral("Film Detail"));
}

void JXFilmDetailViewController::viewDidLoad()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    // The screen's own background (with its glow) shows through the scrolled content.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content = new QWidget;
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);

    const bool pad = DeviceHelper::isDeviceIPad();
    m_poster = new QLabel(m_content);
    m_poster->setFixedSize(posterSize());
    m_nameVi = makeLabel(m_content, JXFontFormat::boldFontWithSize(pad ? 24 : 19), Qt::white);
    m_nameEn = makeLabel(m_content, JXFontFormat::normalFontWithSize(pad ? 16 : 14),
                         QColor(176, 181, 187));
    m_facts = makeLabel(m_content, JXFontFormat::normalFontWithSize(13), JXColor::grayColor());
    m_description = makeLabel(m_content, JXFontFormat::normalFontWithSize(pad ? 15 : 14),
                              QColor(214, 217, 221));
    m_content->hide();
    m_scroll->show(); // made while the screen shows, so shown by hand

    m_message = makeLabel(this, JXFontFormat::normalFontWithSize(14), QColor(196, 201, 207));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->hide();
    m_retry = new QPushButton(JXLocalizedString(QStringLiteral("Retry")), this);
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFixedSize(120, 36);
    m_retry->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                       " border-radius: 18px; font-weight: bold; }")
            .arg(JXColor::orangeColor().name()));
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, [this] { callAPIgetDataWithFilmId(m_filmId); });

    JXBaseViewController::viewDidLoad();
    callAPIgetDataWithFilmId(m_filmId);
}

void JXFilmDetailViewController::setCustomNavigationBarInViewController(QWidget *controller)
{
    JXBaseViewController::setCustomNavigationBarInViewController(controller);
    JXNavigationBar *bar = navigationBar();
    // A popover's first screen has nothing to go back to.
    bar->drawButtonLeftKind(DeviceHelper::isDeviceIPad() && m_isFirstViewController
                                 ? JXNavigationBar::LeftKind::None
                                 : JXNavigationBar::LeftKind::BackWhite);
    // Sharing needs the loaded film and its poster.
    const bool canShare = m_film && !m_film->getPoster().isEmpty();
    bar->drawButtonRightKind(canShare ? JXNavigationBar::RightKind::Share
                                      : JXNavigationBar::RightKind::None);
    bar->drawCenterViewWithKind(JXNavigationBar::CenterKind::Title);
    bar->setDelegate(this);
    if (m_film) {
        const QString vi = m_film->getFilmNameVI();
        bar->title()->setText(vi.isEmpty() ? m_film->getFilmNameEN() : vi);
    }
}

void JXFilmDetailViewController::callAPIgetDataWithFilmId(const QString &filmId)
{
    m_loading = true;
    m_message->hide();
    m_retry->hide();
    if (!m_activity) {
        m_activity = JXQWActivityView::drawJXView<JXQWActivityView>(this);
        m_activity->move((width() - m_activity->width()) / 2,
                         (height() - m_activity->height()) / 2);
    }
    m_activity->startJXQWActivityView();

    QPointer<JXFilmDetailViewController> self(this);
    JXAPIEngineer::sharedInstance().getFilmDetailWithFilmId(
        filmId, LoginState::shared().getIdOfUser(),
        [self](const QJsonValue &answer) {
            if (!self)
                return;
            self->m_loading = false;
            if (self->m_activity)
                self->m_activity->stopJXQWActivityView();
            const QJsonObject object = answer.toObject();
            const QJsonValue code = object.value(QLatin1String("code"));
            if (JsonValue::integerValue(code) != 0 || !JsonValue::isPresent(code)
                || !object.value(QLatin1String("data")).isObject()) {
                self->showFailure(JXLocalizedString(QStringLiteral("This film is not available.")));
                return;
            }
            self->setDataForDetailWithDetailFilmObject(DetailFilmObject(answer));
        },
        [self](const ApiError &) {
            if (!self)
                return;
            self->m_loading = false;
            if (self->m_activity)
                self->m_activity->stopJXQWActivityView();
            self->showFailure(
                JXLocalizedString(QStringLiteral("The service did not answer. Please try again.")));
            self->m_retry->show();
            self->layoutContent();
        });
}

void JXFilmDetailViewController::showFailure(const QString &message)
{
    m_message->setText(message);
    m_message->show();
    layoutContent();
}

void JXFilmDetailViewController::setDataForDetailWithDetailFilmObject(const DetailFilmObject &film)
{
    m_film = film;
    const QString vi = film.getFilmNameVI();
    const QString en = film.getFilmNameEN();
    m_nameVi->setText(vi.isEmpty() ? en : vi);
    m_nameEn->setText(vi.isEmpty() ? QString() : en);
    m_nameEn->setVisible(!m_nameEn->text().isEmpty());
    QStringList facts;
    for (const QString &fact : { film.getYear(), film.getRuntime(), film.getQuality() }) {
        if (!fact.isEmpty())
            facts.append(fact);
    }
    if (!film.getImdbRate().isEmpty())
        facts.append(QStringLiteral("IMDb %1").arg(film.getImdbRate()));
    m_facts->setText(facts.join(QStringLiteral("  ·  ")));
    m_description->setText(
        HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(film.getDescription()).trimmed());
    m_poster->setPixmap(roundedPoster({}, posterSize(), devicePixelRatioF()));
    m_content->show();
    setCustomNavigationBarInViewController(this);
    layoutContent();
    setImageForHeader(film.getPoster());
}

void JXFilmDetailViewController::setImageForHeader(const QString &address)
{
    const QUrl url(address);
    if (!isWebAddress(url))
        return;
    QNetworkReply *reply
        = JXAPIEngineer::sharedInstance().networkAccessManager()->get(QNetworkRequest(url));
    QPointer<JXFilmDetailViewController> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply] {
        reply->deleteLater();
        if (!self || reply->error() != QNetworkReply::NoError)
            return;
        QPixmap picture;
        if (!picture.loadFromData(reply->readAll()))
            return;
        self->m_posterPicture = picture;
        self->m_poster->setPixmap(roundedPoster(picture, posterSize(), self->devicePixelRatioF()));
        self->update();
    });
}

void JXFilmDetailViewController::didPressShare()
{
    if (!m_film)
        return;
    const QString poster = m_film->getPoster();
    if (poster.isEmpty())
        return; // nothing to show with the link
    const QString vi = m_film->getFilmNameVI();
    const QString en = m_film->getFilmNameEN();
    QString title = vi;
    if (!en.isEmpty())
        title = vi.size() > 1 ? QStringLiteral("%1 - %2").arg(vi, en) : en;
    JXFacebookHelper::shareFacebookWithURL(
        AppConfig::value(QStringLiteral("service/public_web")).toString(), title, poster, this);
}

void JXFilmDetailViewController::resizeEvent(QResizeEvent *event)
{
    JXBaseViewController::resizeEvent(event);
    layoutContent();
}

void JXFilmDetailViewController::layoutContent()
{
    if (!m_scroll)
        return;
    const int top = JXNavigationBar::kBarHeight;
    m_scroll->setGeometry(0, top, width(), qMax(0, height() - top));
    if (m_activity)
        m_activity->move((width() - m_activity->width()) / 2,
                         (height() - m_activity->height()) / 2);
    const int messageWidth = qMax(0, width() - 4 * kMargin);
    m_message->setGeometry(2 * kMargin, height() / 2 - 40, messageWidth,
                           m_message->heightForWidth(messageWidth));
    m_retry->move((width() - m_retry->width()) / 2, m_message->geometry().bottom() + 16);

    const int contentWidth = m_scroll->viewport()->width();
    const QSize poster = posterSize();
    m_poster->move(kMargin, kMargin);
    const int columnX = kMargin + poster.width() + kMargin;
    const int columnWidth = qMax(0, contentWidth - columnX - kMargin);
    int y = kMargin + 4;
    for (QLabel *label : { m_nameVi, m_nameEn, m_facts }) {
        if (!label->isVisibleTo(m_content) || label->text().isEmpty()) {
            continue;
        }
        const int h = label->heightForWidth(columnWidth);
        label->setGeometry(columnX, y, columnWidth, h);
        y += h + 8;
    }
    const int descriptionTop = qMax(kMargin + poster.height(), y) + 20;
    const int descriptionWidth = qMax(0, contentWidth - 2 * kMargin);
    const int descriptionHeight = m_description->heightForWidth(descriptionWidth);
    m_description->setGeometry(kMargin, descriptionTop, descriptionWidth, descriptionHeight);
    m_content->resize(contentWidth, descriptionTop + descriptionHeight + 3 * kMargin);
}

void JXFilmDetailViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), JXColor::backgroundColor());
    if (!m_film)
        return;
    // A soft glow behind the header, taken from the poster's colours when it came.
    QColor glow(60, 72, 84);
    if (!m_posterPicture.isNull()) {
        const QImage tiny = m_posterPicture.toImage().scaled(1, 1, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
        glow = QColor(tiny.pixel(0, 0)).darker(160);
    }
    QLinearGradient shade(0, JXNavigationBar::kBarHeight, 0, JXNavigationBar::kBarHeight + 320);
    shade.setColorAt(0, glow);
    shade.setColorAt(1, JXColor::backgroundColor());
    painter.fillRect(QRect(0, JXNavigationBar::kBarHeight, width(), 320), shade);
}
