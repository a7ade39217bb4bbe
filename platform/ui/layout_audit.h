#pragma once
// The layout audit: walks a laid-out window as it is shown and reports what a person would see as a
// fault of the screen, so that tests find it before a person has to.
//
// - Cut text: a label whose text needs more room than its text rectangle gives (wider than one
//   line, or more lines than fit), at the font it draws with, shrinking included.
// - Overlapping text: the drawn text of two labels shares area.
// - Outside the window: a label with text or a control lies partly outside the window (one wholly
//   outside is parked, not shown, and is left alone).
// - Behind the tab bar: a label with text or a control that is drawn before a shown tab bar (not
//   scrolled content) shares area with it.
// - Low contrast: the text colour against what is drawn behind the text, the median of its pixels,
//   is below 4.5:1 (the relative luminance ratio of the web content guidelines).
//
// Only what is meant to be seen is looked at: views that are not hidden, not transparent and not
// clipped away by an ancestor that clips (scroll views clip). The geometry is the model's, so the
// window is audited once its animations have settled. Used by tests; main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {

class Window;

enum class LayoutFindingKind { CutText, OverlappingText, OutsideWindow, BehindTabBar, LowContrast };

struct LayoutFinding {
  LayoutFindingKind kind = LayoutFindingKind::CutText;
  // The label's text, or the view's class with the first text inside it.
  std::string subject;
  // For overlapping text, the other label's text.
  std::string other;
  Rect rect;            // where, in window coordinates
  double contrast = 0;  // for low contrast: the ratio found
};

// "cut-text", "overlapping-text", "outside-window", "behind-tab-bar", "low-contrast".
std::string_view layoutFindingKindName(LayoutFindingKind kind);
// One line naming the kind, the subject (and the other text), the place and the ratio.
std::string describeLayoutFinding(const LayoutFinding& finding);

// The findings of the window as it is now. Draws the window once, without its labels, to see what
// lies behind each text.
std::vector<LayoutFinding> auditLayout(Window& window);

// The least contrast ratio text must reach.
inline constexpr double kLayoutAuditMinimumContrast = 4.5;

}  // namespace platform
