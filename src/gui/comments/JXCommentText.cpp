/*
 * Turns a comment's raw fields into what the screen shows, checks typed text before it is sent,
 * and holds the text layout, avatar painting and alerts that go with comments. Stored text is
 * shortened and decoded for display, while typed text is expected trimmed before its length is
 * checked. The functions keep no state between calls; layouts and painters belong to the caller.
 */
#include "gui/comments/JXCommentText.h"

#include "gui/ui/lists/CellText.h"
#include "gui/ui/style/JXColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "core/api/JXCommentObject.h"
#include "core/base/AlertPresenter.h"
#include "core/base/JXDateFormater.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Navigator.h"

#include <QTextBoundaryFinder>

namespace JXCommentText {

// The table holds untranslated keys and the lookup happens on each call. Out-of-range values take
// the nearest end: -2 gives the first text, 7 the last.
QString starText(int stars)
{
    static const char *const kKeys[]
        = { JX_LOCALIZABLE("Rate and Comment"), JX_LOCALIZABLE("I really hate it"),
            JX_LOCALIZABLE("I hate it"),        JX_LOCALIZABLE("It's good"),
            JX_LOCALIZABLE("I like it"),        JX_LOCALIZABLE("I love it") };
    return JXLocalizedString(QString::fromLatin1(kKeys[qBound(0, stars, 5)]));
}

// Only whole numbers count: " 7 " becomes 5, "-2" becomes 0, and "4.5" or an empty text fails to
// parse and gives 0.
int clampedStars(const QString &rating)
{
    bool ok = false;
    const int stars = rating.trimmed().toInt(&ok);
    return ok ? qBound(0, stars, 5) : 0;
}

QString decodeQuotes(const QString &text)
{
    QString decoded = text;
    decoded.replace(QLatin1String("&#34;"), QLatin1String("\""));
    decoded.replace(QLatin1String("&#39;"), QLatin1String("'"));
    return decoded;
}

QString displayText(const JXCommentObject &comment, bool placeholderWhenAbsent)
{
    if (!comment.hasCommentText())
        return placeholderWhenAbsent ? JXLocalizedString(kPlaceholder) : QString();
    // An entity is at most five characters: this much of the text decodes to at least
    // what is shown, so a text of millions is never read whole.
    const QString text = comment.getComment();
    bool cut = false;
    // The one character beyond the limit lets a longer text be told from one that just fits. With
    // a limit of 10, 55 characters are read and decode to at least 11; an entity split at the end
    // lies past those shown.
    QString shown
        = CellText::capped(decodeQuotes(text.left(5 * (kMaxShownChars + 1))), &cut, kMaxShownChars);
    if (cut)
        shown += QChar(0x2026);
    return shown;
}

QString dateText(const QString &publishedTime)
{
    bool ok = false;
    // Text that is no number is formatted as time 0.
    const double seconds = publishedTime.left(19).trimmed().toDouble(&ok);
    return JXDateFormater::timeStampToTimezone(ok ? seconds : 0);
}

QString trimmed(const QString &text)
{
    return text.trimmed();
}

// Counts what a reader sees as characters, not QChars: an "e" followed by a combining accent is
// one here but two in size(). Empty text gives 0, as the finder returns -1 at once.
int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::optional<QString> lengthError(const QString &trimmedText)
{
    const int count = characterCount(trimmedText);
    if (count < kMinLength)
        return QStringLiteral(JX_LOCALIZABLE("Comment must be equal to 3 characters"));
    // The character count does not bound the size: three letters with a thousand two-byte accents
    // each count as 3 but take 6003 bytes. Tested before the upper limit, so text that breaks both
    // gets this message.
    if (trimmedText.toUtf8().size() > kMaxEncodedBytes)
        return kTooLargeMessage;
    if (count > kMaxLength)
        return QStringLiteral(JX_LOCALIZABLE("Comment must be less than 250 characters"));
    return std::nullopt;
}

// Title and message are passed as keys and translated here. The navigator is captured by
// reference, so it must outlive the alert.
void showLoginAlert(Navigator &navigator, const QString &title, const QString &message)
{
    AlertPresenter::show(
        JXLocalizedString(title), JXLocalizedString(message),
        { JXLocalizedString(QStringLiteral("Login")), JXLocalizedString(QStringLiteral("Cancel")) },
        [&navigator](int button) {
            // Buttons are numbered in list order, so 0 is Login.
            if (button == 0)
                navigator.openLogin(nullptr);
        });
}

void showOfflineAlert()
{
    AlertPresenter::show(
        JXLocalizedString(QStringLiteral("Error")),
        JXLocalizedString(QStringLiteral("Can not post your comment. Please check your network")),
        { JXLocalizedString(QStringLiteral("Dismiss")) });
}

} // namespace JXCommentText

void JXCommentText::layOut(QTextLayout &layout, int width)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first because a line has no height until it is set. At least 1 keeps a
        // widget not yet sized from giving a zero or negative width.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

void JXCommentText::paintAvatar(QPainter *painter, const QRectF &circle, const QImage &picture,
                                const QString &userName)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter->setClipPath(clip, Qt::IntersectClip);
        painter->drawImage(circle, picture);
        // The clip ends before the ring is drawn, as the ring's pen straddles the edge and its
        // outer half would be cut off.
        painter->setClipping(false);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(JXColor::avatarPlaceholderColor());
        painter->drawEllipse(circle);
        QFont font = painter->font();
        // Half the circle's height, but at least 9: a circle of 40 gets 20, one of 14 gets 9. A
        // blank name leaves the disc without a letter.
        font.setPixelSize(qMax(9, qRound(circle.height() / 2)));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(JXColor::whiteColor());
        painter->drawText(circle, Qt::AlignCenter, userName.trimmed().left(1).toUpper());
    }
    painter->setPen(QPen(JXColor::whiteColor(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);
    painter->restore();
}
