#pragma once

// The sizes that recur across the screens, in pixels (one point is one pixel).
namespace JXMetrics {
constexpr int buttonHeight = 40; // the full-width buttons of forms and sheets
constexpr int cornerRadius = 6; // buttons, fields and notes
} // namespace JXMetrics
