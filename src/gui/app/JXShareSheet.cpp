/*
 * Puts a card with a film's title, picture and description over a whole window, with the film's
 * link already on the clipboard. present() is the way in, as the constructor is private: it finds
 * a window, copies the link, then creates and shows the sheet. Everything that depends on width
 * goes through layoutCard(), which runs at construction, when the picture arrives and when the
 * host changes size. The close button, a press on the backdrop, the back key and the share button
 * all end in dismiss(), and closing deletes the sheet.
 */
#include "gui/app/JXShareSheet.h"

#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"
#include "gui/ui/ground/KeyboardFocus.h"
#include "gui/ui/ground/LayerStack.h"
#include "gui/ui/pictures/ImageLoader.h"
#include "gui/ui/pictures/JXImage.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"
#include "gui/ui/style/JXStyleSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPictureSize = 50;

QPushButton *makeButton(const QString &text, bool primary, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(JXMetrics::buttonHeight);
    button->setFont(JXFontFormat::bodyBoldFont());
    JXStyleSheet::setLook(button, primary ? "sharePrimary" : "shareButton");
    KeyboardFocus::markFocus(button); // a lighter fill alone is hard to see
    return button;
}

// The first lines of a long description, as a card of that text width has room for.
QString shortDescription(const QString &text, const QFont &font, int lineWidth)
{
    constexpr int kMaxLines = 4;
    const QFontMetrics metrics(font);
    // Line breaks and runs of spaces become single spaces, so the text can be measured as one
    // line.
    QString flat = text.simplified();
    // The text's length as a single line is held against the room of four lines. With 384 pixels a
    // line, up to 1536 pixels stay whole and anything longer is cut with an ellipsis. This is an
    // estimate, since word wrap leaves gaps at the line ends.
    if (metrics.horizontalAdvance(flat) <= kMaxLines * lineWidth)
        return flat;
    return metrics.elidedText(flat, Qt::ElideRight, kMaxLines * lineWidth);
}

} // namespace

JXShareSheet *JXShareSheet::present(const JXFacebookHelper::ShareContent &content, QWidget *host)
{
    QWidget *window = host ? host->window() : QApplication::activeWindow();
    if (!window) {
        // With no host and no active window, as when another application is in front, the first
        // visible top-level window serves.
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *top : tops) {
            if (top->isVisible()) {
                window = top;
                break;
            }
        }
    }
    // Leaves before the clipboard is touched: without a window nothing is copied and the caller
    // gets null.
    if (!window)
        return nullptr;
    QApplication::clipboard()->setText(content.url.toString());
    // The window owns the sheet as its parent, but closing deletes it earlier, so a caller must
    // not use the returned pointer after that.
    auto *sheet = new JXShareSheet(content, window);
    LayerStack::open(sheet);
    sheet->show();
    sheet->raise();
    return sheet;
}

// Keeps its own copy of the content, because layoutCard() shortens the full description again for
// each new width.
JXShareSheet::JXShareSheet(const JXFacebookHelper::ShareContent &content, QWidget *host)
    : QWidget(host)
    , m_content(content)
    , m_sharePage(JXFacebookHelper::webSharePage(content.url, content.title))
{
    Q_ASSERT(host); // present() finds the window first
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(host->rect());
    // The sheet lies in no layout of its host, so it has to watch the host's resize events to keep
    // covering it. Qt drops the filter when the sheet is destroyed.
    host->installEventFilter(this);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("shareCard"));
    JXStyleSheet::setLook(m_card, "shareCard");
    m_card->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    m_picture = new QLabel(m_card);
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    // While hidden, the picture takes no room in the row and the title starts at the card's left
    // margin.
    m_picture->setVisible(false);
    head->addWidget(m_picture);
    auto *title = new QLabel(content.title, m_card);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(JXFontFormat::boldFontWithSize(16));
    JXStyleSheet::setLook(title, "whiteText");
    head->addWidget(title, 1);
    layout->addLayout(head);

    // The label is made without text, which layoutCard() fills in once the width is known. With no
    // description m_description stays null, and layoutCard() checks for that.
    if (!content.description.isEmpty()) {
        m_description = new QLabel(m_card);
        m_description->setObjectName(QStringLiteral("shareDescription"));
        m_description->setTextFormat(Qt::PlainText);
        m_description->setWordWrap(true);
        m_description->setFont(JXFontFormat::smallFont());
        JXStyleSheet::setLook(m_description, "grayText");
        layout->addWidget(m_description);
    }

    // A drawn tick before the words: symbol glyphs are missing from many fonts.
    auto *copied = new QWidget(m_card);
    copied->setObjectName(QStringLiteral("copiedNotice"));
    auto *copiedRow = new QHBoxLayout(copied);
    copiedRow->setContentsMargins(0, 0, 0, 0);
    copiedRow->setSpacing(6);
    auto *tick = new QLabel(copied);
    tick->setPixmap(JXImage::named(QStringLiteral("icon_category_check.png"), QSize(14, 14),
                                   JXColor::grayColor()));
    copiedRow->addWidget(tick);
    auto *copiedText = new QLabel(JXLocalizedString(QStringLiteral("Link copied")), copied);
    copiedText->setFont(JXFontFormat::smallFont());
    JXStyleSheet::setLook(copiedText, "grayText");
    copiedRow->addWidget(copiedText, 1);
    layout->addWidget(copied);

    // Without a usable share page the sheet still confirms the copy and offers only the close
    // button.
    if (m_sharePage.isValid() && !m_sharePage.isEmpty()) {
        auto *share
            = makeButton(JXLocalizedString(QStringLiteral("Share on Facebook")), true, m_card);
        share->setObjectName(QStringLiteral("shareButton"));
        connect(share, &QPushButton::clicked, this, &JXShareSheet::openSharePage);
        layout->addWidget(share);
    }
    auto *close = makeButton(JXLocalizedString(QStringLiteral("Close")), false, m_card);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &JXShareSheet::dismiss);
    layout->addWidget(close);

    // Needs all the card's widgets in place. The picture is asked for last because it may come at
    // once from memory, and its callback lays the card out again.
    layoutCard();
    if (!content.imageLink.isEmpty())
        loadPicture(content.imageLink);
}

void JXShareSheet::loadPicture(const QUrl &image)
{
    // The sheet shows at once; the picture joins it when it arrives (or never).
    ImageLoader::sharedInstance().load(
        image.toString(QUrl::FullyEncoded), this, [this](const QImage &picture) {
            // A failed load brings a null image; the label then stays hidden and the card keeps
            // its layout.
            if (picture.isNull())
                return;
            // Scaled to fill the square, not to fit in it: a 100 by 200 picture becomes 50 by 100,
            // and the label's fixed 50 by 50 cuts off the rest.
            m_picture->setPixmap(QPixmap::fromImage(picture).scaled(kPictureSize, kPictureSize,
                                                                    Qt::KeepAspectRatioByExpanding,
                                                                    Qt::SmoothTransformation));
            m_picture->setVisible(true);
            // The picture and the spacing take 62 pixels from the title, which may now wrap onto
            // more lines and need a taller card.
            layoutCard();
        });
}

void JXShareSheet::layoutCard()
{
    const int margin = 12;
    // A window 390 wide gives a card of 366, one 1000 wide stops at 420.
    const int width = qMin(this->width() - 2 * margin, 420);
    m_card->setFixedWidth(width);
    if (m_description) {
        const QMargins inside = m_card->layout()->contentsMargins();
        // Cut from the stored text and not from the label's own, so a window made wider brings
        // words back.
        m_description->setText(shortDescription(m_content.description, m_description->font(),
                                                width - inside.left() - inside.right()));
    }
    // The wrapped title and description take the height they need at this width;
    // the card's size hint knows no width and would squeeze them. The picture may
    // have just joined the title (at once, from memory, before the sheet shows):
    // every layout of the card measures afresh.
    const QList<QLayout *> inner = m_card->findChildren<QLayout *>();
    for (QLayout *layout : inner)
        layout->invalidate();
    m_card->layout()->invalidate();
    const int height
        = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : m_card->sizeHint().height();
    // Centred across and 20 pixels above the bottom edge: in a window of 1000 by 600, a card of
    // 420 by 250 goes to x = 290, y = 330.
    m_card->setGeometry((this->width() - width) / 2, this->height() - height - margin - 8, width,
                        height);
}

void JXShareSheet::openSharePage()
{
    // QUrl keeps schemes in lower case, so plain comparisons are enough. With any other scheme
    // nothing opens, yet the sheet still closes.
    const QString scheme = m_sharePage.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        Navigator::current().openBrowser(m_sharePage);
    dismiss();
}

void JXShareSheet::dismiss()
{
    close();
}

void JXShareSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The sheet has no background of its own, so this half-transparent black lets the window show
    // through, dimmed.
    painter.fillRect(rect(), JXColor::black(150));
}

void JXShareSheet::mousePressEvent(QMouseEvent *event)
{
    // Presses on the card's labels are ignored there and travel up to the sheet, so the position
    // must be tested. Both the card's geometry and the event's position are in the sheet's
    // coordinates.
    if (!m_card->geometry().contains(event->position().toPoint()))
        dismiss();
}

bool JXShareSheet::goBack()
{
    dismiss();
    return true;
}

bool JXShareSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The host already has its new size when the event arrives. The sheet must take that size
    // first, as layoutCard() measures by it. The event is passed on so that the host still handles
    // its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}
