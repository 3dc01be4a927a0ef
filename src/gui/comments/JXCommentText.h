#pragma once

#include "core/base/LocalizationSystem.h"

#include <QString>

#include <functional>
#include <optional>

class JXCommentObject;
class Navigator;
class QImage;
class QPainter;
class QRectF;
class QTextLayout;
class QWidget;

// What the rating and comment widgets share: the star texts, how a comment's
// text and time read on screen, the length rule of a comment, and the alerts of
// a missing login or network.
namespace JXCommentText {

constexpr int kMinLength = 3;
constexpr int kMaxLength = 250;
// The most a comment may take once encoded (UTF-8): a few user-perceived
// characters can carry thousands of combining marks.
constexpr qsizetype kMaxEncodedBytes = qsizetype(8) * 1024;
// A key, like the other length errors.
inline const QString kTooLargeMessage
    = QStringLiteral(JX_LOCALIZABLE("The comment is too long, please shorten it"));
// The most of a comment's text a row lays out: well past what the app lets anyone
// write, far under what a service could send.
constexpr qsizetype kMaxShownChars = 1000;
// The placeholder of a comment that came without a text.
inline const QString kPlaceholder = QStringLiteral(JX_LOCALIZABLE("So good!"));

// The localised text of a star count (0 to 5; others are clamped).
QString starText(int stars);
// A service rating read as a star count, clamped to 0..5.
int clampedStars(const QString &rating);

// The text as shown: "&#34;" and "&#39;" decoded, cut to kMaxShownChars with "…".
// A comment without a text (absent or JSON null) shows the placeholder when asked,
// else nothing.
QString displayText(const JXCommentObject &comment, bool placeholderWhenAbsent);
QString decodeQuotes(const QString &text);
// "HH:mm:ss dd/MM/yyyy" of the publish time (seconds since 1970).
QString dateText(const QString &publishedTime);

// Lays the text out at width, breaking inside a word only when a word alone is wider.
void layOut(QTextLayout &layout, int width);

// A commenter's picture in a circle with a white ring; without a picture, the first
// letter of the name on a tinted disc.
void paintAvatar(QPainter *painter, const QRectF &circle, const QImage &picture,
                 const QString &userName);

// The text trimmed of white space and line breaks at both ends.
QString trimmed(const QString &text);
// Length in user-perceived characters.
int characterCount(const QString &text);
// The length rule for a trimmed text: the key of its error (or kTooLargeMessage),
// or nothing when valid.
std::optional<QString> lengthError(const QString &trimmedText);

// The login gate: an alert naming the action with "Login" and "Cancel"; "Login"
// opens the login overlay.
void showLoginAlert(Navigator &navigator, const QString &title, const QString &message);
// "Error" / "Can not post your comment. Please check your network" / "Dismiss".
void showOfflineAlert();

} // namespace JXCommentText
