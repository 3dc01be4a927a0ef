#pragma once

#include <QString>

// The sizes that recur across the screens, in pixels (one point is one pixel).
namespace JXMetrics {
constexpr int buttonHeight = 40; // the full-width buttons of forms and sheets
constexpr int cornerRadius = 6; // buttons, fields and notes
constexpr int cardRadius = 8; // pickers, panels and the comment fields
constexpr int popupRadius = 10; // pop-ups over a screen
constexpr int smallButtonRadius = 5; // small filled buttons of the account screens
constexpr int badgeRadius = 3; // badges and tags
constexpr int pickerRowPadding = 10; // on either side of a player picker row's title
constexpr int pickerRingWidth = 2; // the ring of the picker row the keys are on

// A length for a style sheet, written as "8px".
inline QString px(int value)
{
    return QString::number(value) + QStringLiteral("px");
}
} // namespace JXMetrics
