/*
 * Audits a window by geometry, by text measurement and by pixels. auditLayout settles the layout,
 * LayoutWalk flattens the shown view tree into one list in drawing order, and LayoutAuditor
 * narrows that list to the texts that can be seen before its checks append to a shared list of
 * findings. The text records point into the view list, so that list must not change once they are
 * collected, and the view tree must stay as it is while an audit runs. Both classes move their
 * results out and serve for one use.
 */
#include "platform/ui/layout_audit.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/graphics/color.h"
#include "platform/graphics/text.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// Less than this much shared area, in points, is anti-aliasing and rounding, not a fault.
constexpr double kLayoutAuditSlack = 1.0;
constexpr double kLayoutAuditLeastAlpha = 0.01;

// One shown view, as the walk met it.
struct AuditedView {
  View* view = nullptr;
  Rect inWindow;   // its bounds in window coordinates
  Rect clip;       // what its clipping ancestors leave of the plane (infinite without any)
  double alpha = 1;
  bool scrolled = false;     // inside a scroll view
  bool inTabBar = false;     // the tab bar or inside it
  bool inControl = false;    // inside a control, which answers for its parts
  int order = 0;             // drawing order
  // A view of order 3 with two recorded descendants ends at 6; a leaf ends at its own order plus
  // one. Another view whose order falls between the two therefore lies inside this one.
  int subtreeEnd = 0;        // the order after its last descendant
};

constexpr Rect kLayoutAuditPlane(-1e9, -1e9, 2e9, 2e9);

// Both sides of the common rectangle must exceed the slack, so a strip 300 long and 0.8 high does
// not count, however large its area.
bool sharesArea(const Rect& a, const Rect& b) {
  Rect common = a.intersection(b);
  return !common.isNull() && common.width() > kLayoutAuditSlack && common.height() > kLayoutAuditSlack;
}

// typeid on a reference to a polymorphic object names the object's own class, so a button passed
// as a View gives platform::Button. The mangled name is used when demangling fails.
std::string layoutAuditClassName(const View& view) {
  const char* mangled = typeid(view).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

const Label* textLabel(const View& view) {
  const auto* label = dynamic_cast<const Label*>(&view);
  return label && !label->text().empty() ? label : nullptr;
}

std::string firstTextInside(const View& view) {
  if (const Label* label = textLabel(view)) return label->text();
  for (const auto& subview : view.subviews()) {
    std::string text = firstTextInside(*subview);
    if (!text.empty()) return text;
  }
  return {};
}

std::string subjectOf(const View& view) {
  if (const Label* label = textLabel(view)) return label->text();
  std::string text = firstTextInside(view);
  return layoutAuditClassName(view) + (text.empty() ? "" : " \"" + text + "\"");
}

class LayoutWalk {
 public:
  explicit LayoutWalk(Window& window) : window_(window) {}

  std::vector<AuditedView> walk() {
    visit(window_, kLayoutAuditPlane, 1, Inside{});
    return std::move(views_);
  }

 private:
  struct Inside {
    bool scrolled = false;
    bool tabBar = false;
    bool control = false;
  };

  // Visits the parent before its subviews, so a view's index in the list equals its order. The
  // early return for a hidden or nearly transparent view drops its whole subtree.
  void visit(View& view, Rect clip, double alpha, Inside inside) {
    if (view.isHidden() || view.alpha() * alpha < kLayoutAuditLeastAlpha) return;
    const bool isTabBar = dynamic_cast<TabBar*>(&view) != nullptr;
    // The scroll and control flags speak of ancestors only, while the tab bar flag includes the
    // view itself. A button is thus judged in its own right, but the labels inside it are marked
    // as its parts.
    AuditedView audited{&view,         view.convertRectToView(view.bounds(), &window_), clip, view.alpha() * alpha,
                        inside.scrolled, inside.tabBar || isTabBar, inside.control, order_++};
    const bool isScroll = dynamic_cast<ScrollView*>(&view) != nullptr;
    // A view's own clipping binds its subviews and not itself, so the record keeps the incoming
    // clip and only the narrowed one is passed down.
    Rect inner = view.clipsToBounds() || isScroll ? clip.intersection(audited.inWindow) : clip;
    // When nothing is left of the clip, an empty rectangle goes down: descendants still get order
    // numbers but have no visible area.
    if (inner.isNull()) inner = Rect(0, 0, 0, 0);
    // An index is kept because the pushes made for subviews can reallocate the list, which would
    // leave a reference dangling.
    const std::size_t index = views_.size();
    views_.push_back(audited);
    const Inside below{inside.scrolled || isScroll, audited.inTabBar,
                       inside.control || dynamic_cast<Control*>(&view) != nullptr};
    for (const auto& subview : view.subviews()) visit(*subview, inner, audited.alpha, below);
    views_[index].subtreeEnd = order_;
  }

  Window& window_;
  std::vector<AuditedView> views_;
  int order_ = 0;
};

// Where the label's text is drawn, in window coordinates, as Label draws it: centred vertically,
// placed by its alignment, no wider than its text rectangle.
Rect drawnTextRect(const Label& label, const Window& window) {
  const Rect area = label.textRectForBounds(label.bounds(), label.numberOfLines());
  const Font font = label.fontForDrawing();
  Size size = measureText(label.text(), font, Size{area.width(), area.height()}, label.lineBreakMode(),
                          label.numberOfLines());
  // The cap keeps the centring offset from going below zero. In an area 100 wide, a text 60 wide
  // starts 20 in when centred and 40 in when aligned right.
  size.width = std::min(size.width, area.width());
  double x = area.minX();
  if (label.textAlignment() == TextAlignment::Center) x += (area.width() - size.width) / 2;
  if (label.textAlignment() == TextAlignment::Right) x = area.maxX() - size.width;
  const Rect local(x, area.minY() + (area.height() - size.height) / 2, size.width, size.height);
  return label.convertRectToView(local, &window);
}

// A line's height holds its leading; the glyphs are cut only once the label is clearly shorter.
double heightSlack(const Font& font) { return std::max(kLayoutAuditSlack, 0.2 * font.pointSize()); }

bool textIsCut(const Label& label) {
  const Rect area = label.textRectForBounds(label.bounds(), label.numberOfLines());
  if (area.width() <= 0 || area.height() <= 0) return false;
  const Font font = label.fontForDrawing();
  if (label.numberOfLines() == 1) {
    const Size natural = measureText(label.text(), font);
    return natural.width > area.width() + kLayoutAuditSlack || natural.height > area.height() + heightSlack(font);
  }
  // The text is wrapped twice, without and with the line limit. If it is taller than the area, its
  // lines do not fit; if it is taller than the limited text, lines were dropped even where the
  // area has height to spare. With a limit of 0 both measures are the same and only the area
  // decides.
  const Size whole = measureText(label.text(), font, Size{area.width(), 0}, LineBreakMode::WordWrap, 0);
  const Size allowed = measureText(label.text(), font, Size{area.width(), 0}, LineBreakMode::WordWrap,
                                   label.numberOfLines());
  return whole.height > area.height() + heightSlack(font) || whole.height > allowed.height + kLayoutAuditSlack;
}

// The colour Label draws its text in now.
Color drawnColor(const Label& label) {
  // The order matters: a disabled label is grey even while highlighted, and a highlighted one
  // without a highlight colour falls back to its text colour.
  if (!label.isEnabled()) return Color::lightGrayColor();
  if (label.isHighlighted() && !label.highlightedTextColor().isClear()) return label.highlightedTextColor();
  return label.textColor();
}

double relativeLuminance(double red, double green, double blue) {
  auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// Symmetric in its arguments: equal luminances give 1, black and white give 1.05 / 0.05 = 21. The
// 0.05 also keeps the divisor above zero.
double contrastRatio(double first, double second) {
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The median ratio of the text colour, laid over each pixel behind the text, to that pixel.
double medianContrast(const Snapshot& behind, const Rect& box, const Color& text, double alpha) {
  std::vector<double> ratios;
  // Colour alpha and combined view opacity multiply. White at 0.3 over black is drawn as 0.3,
  // whose luminance is about 0.073, so the ratio is 0.123 / 0.05, or about 2.5.
  const double opacity = text.alpha * alpha;
  // The snapshot has one pixel a point, so window coordinates index it directly; floor and ceil
  // take in pixels the box only partly covers.
  for (int y = static_cast<int>(std::floor(box.minY())); y < static_cast<int>(std::ceil(box.maxY())); ++y) {
    for (int x = static_cast<int>(std::floor(box.minX())); x < static_cast<int>(std::ceil(box.maxX())); ++x) {
      if (x < 0 || y < 0 || x >= behind.width() || y >= behind.height()) continue;
      const Rgba8 pixel = behind.pixels.at(x, y);
      // Premultiplied; what the window leaves transparent shows the screen's black.
      const double red = pixel.red / 255.0;
      const double green = pixel.green / 255.0;
      const double blue = pixel.blue / 255.0;
      const double drawnRed = text.red * opacity + red * (1 - opacity);
      const double drawnGreen = text.green * opacity + green * (1 - opacity);
      const double drawnBlue = text.blue * opacity + blue * (1 - opacity);
      ratios.push_back(contrastRatio(relativeLuminance(drawnRed, drawnGreen, drawnBlue),
                                     relativeLuminance(red, green, blue)));
    }
  }
  // With no pixel to judge, the result is exactly the minimum, which the strict comparison in
  // checkTexts does not report.
  if (ratios.empty()) return kLayoutAuditMinimumContrast;
  // Only the middle element needs its sorted place. For an even count it is the upper middle one:
  // of four ratios, the third smallest.
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  return ratios[ratios.size() / 2];
}

// The window drawn once at one pixel a point with every text label hidden.
Snapshot drawWithoutText(Window& window, const std::vector<AuditedView>& views) {
  std::vector<View*> hidden;
  for (const AuditedView& audited : views) {
    if (textLabel(*audited.view)) {
      // The walk left hidden views out, so the labels hidden here were all shown before, and
      // showing them again after the snapshot restores the tree.
      audited.view->setHidden(true);
      hidden.push_back(audited.view);
    }
  }
  Snapshot behind = snapshot(window, 1);
  for (View* view : hidden) view->setHidden(false);
  return behind;
}

struct ShownText {
  const AuditedView* audited;
  const Label* label;
  Rect box;  // the drawn text, cut by its clipping ancestors and the window
};

class LayoutAuditor {
 public:
  explicit LayoutAuditor(Window& window) : window_(window), views_(LayoutWalk(window).walk()) {}

  std::vector<LayoutFinding> run() {
    collectTexts();
    checkTexts();
    checkOverlaps();
    checkPlacement();
    return std::move(findings_);
  }

 private:
  void collectTexts() {
    const Rect windowRect = window_.bounds();
    for (const AuditedView& audited : views_) {
      const Label* label = textLabel(*audited.view);
      if (!label || label->bounds().isEmpty()) continue;
      Rect box = drawnTextRect(*label, window_).intersection(audited.clip).intersection(windowRect);
      if (box.isNull() || box.width() <= kLayoutAuditSlack || box.height() <= kLayoutAuditSlack) continue;
      if (isCovered(audited, box)) continue;
      texts_.push_back({&audited, label, box});
    }
  }

  // Text under an opaque view drawn after it (a page over a page, a panel over a list) is not seen.
  bool isCovered(const AuditedView& text, const Rect& box) const {
    for (const AuditedView& other : views_) {
      // Views drawn earlier, the label itself and its descendants cannot cover the text. A cover
      // must be fully opaque, its ancestors' alpha included.
      if (other.order < text.subtreeEnd || other.alpha < 1 || other.view->backgroundColor().alpha < 1) continue;
      // One view has to hide the whole box; two that cover half each leave the text in the list.
      if (other.inWindow.intersection(other.clip).contains(box)) return true;
    }
    return false;
  }

  void checkTexts() {
    if (texts_.empty()) return;
    const Snapshot behind = drawWithoutText(window_, views_);
    for (const ShownText& text : texts_) {
      if (textIsCut(*text.label)) findings_.push_back({LayoutFindingKind::CutText, text.label->text(), {}, text.box});
      const Color color = drawnColor(*text.label);
      if (color.isClear()) continue;
      const double ratio = medianContrast(behind, text.box, color, text.audited->alpha);
      if (ratio < kLayoutAuditMinimumContrast) {
        findings_.push_back({LayoutFindingKind::LowContrast, text.label->text(), {}, text.box, ratio});
      }
    }
  }

  // A line's box holds its leading above and below the glyphs; two lines stacked tightly share
  // only that, which nobody sees, so the glyphs' part of each box is compared.
  static Rect inkOf(const ShownText& text) {
    // At 14 points, 2.8 comes off the top and the bottom, so a box 20 high leaves 14.4. The
    // quarter cap serves boxes cut low by clipping: one 8 high loses 2 a side and keeps half its
    // height.
    const double inset = std::min(0.2 * text.label->fontForDrawing().pointSize(), text.box.height() / 4);
    return text.box.insetBy(0, inset);
  }

  void checkOverlaps() {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      // Starting at i + 1 meets each pair once. The list is in drawing order, so the subject is
      // the text drawn first.
      for (std::size_t j = i + 1; j < texts_.size(); ++j) {
        const Rect first = inkOf(texts_[i]);
        const Rect second = inkOf(texts_[j]);
        if (!sharesArea(first, second)) continue;
        findings_.push_back({LayoutFindingKind::OverlappingText, texts_[i].label->text(), texts_[j].label->text(),
                             first.intersection(second)});
      }
    }
  }

  // Labels with text and controls: partly outside the window, or drawn under a shown tab bar.
  void checkPlacement() {
    const Rect windowRect = window_.bounds();
    std::vector<const AuditedView*> tabBars;
    for (const AuditedView& audited : views_) {
      if (dynamic_cast<TabBar*>(audited.view) && sharesArea(audited.inWindow.intersection(audited.clip), windowRect)) {
        tabBars.push_back(&audited);
      }
    }
    for (const AuditedView& audited : views_) {
      const bool content = textLabel(*audited.view) || dynamic_cast<Control*>(audited.view);
      // Parts of a control are skipped because the control itself is judged; otherwise a button
      // and its title could both be reported.
      if (!content || audited.inTabBar || audited.inControl || audited.inWindow.isEmpty()) continue;
      const Rect shown = audited.inWindow.intersection(audited.clip);
      if (shown.isNull() || !sharesArea(shown, windowRect)) continue;
      // Shrinking by the slack first forgives an overhang of up to one point. A button from 280 to
      // 360 in a window 320 wide still reaches 359 and is reported.
      if (!windowRect.contains(shown.insetBy(kLayoutAuditSlack, kLayoutAuditSlack))) {
        findings_.push_back({LayoutFindingKind::OutsideWindow, subjectOf(*audited.view), {}, shown});
      }
      for (const AuditedView* bar : tabBars) {
        // A view ordered after the bar is drawn over it or inside it, not behind it. One that
        // starts before the bar and ends after the bar's order contains it: order 3 with end 6
        // holds a bar of order 5.
        if (audited.scrolled || audited.order >= bar->order || audited.subtreeEnd > bar->order) continue;
        if (sharesArea(shown, bar->inWindow)) {
          findings_.push_back({LayoutFindingKind::BehindTabBar, subjectOf(*audited.view), {}, shown.intersection(bar->inWindow)});
        }
      }
    }
  }

  Window& window_;
  std::vector<AuditedView> views_;
  std::vector<ShownText> texts_;
  std::vector<LayoutFinding> findings_;
};

}  // namespace

std::string_view layoutFindingKindName(LayoutFindingKind kind) {
  switch (kind) {
    case LayoutFindingKind::CutText: return "cut-text";
    case LayoutFindingKind::OverlappingText: return "overlapping-text";
    case LayoutFindingKind::OutsideWindow: return "outside-window";
    case LayoutFindingKind::BehindTabBar: return "behind-tab-bar";
    case LayoutFindingKind::LowContrast: return "low-contrast";
  }
  return "unknown";
}

std::string describeLayoutFinding(const LayoutFinding& finding) {
  char place[96];
  std::snprintf(place, sizeof place, " at (%.0f, %.0f, %.0f, %.0f)", finding.rect.minX(), finding.rect.minY(),
                finding.rect.width(), finding.rect.height());
  std::string line = std::string(layoutFindingKindName(finding.kind)) + ": \"" + finding.subject + "\"";
  if (!finding.other.empty()) line += " and \"" + finding.other + "\"";
  line += place;
  if (finding.kind == LayoutFindingKind::LowContrast) {
    char ratio[32];
    // Rounded for reading only: a ratio of 4.46 prints as 4.5:1 and is still a finding.
    std::snprintf(ratio, sizeof ratio, ", %.1f:1", finding.contrast);
    line += ratio;
  }
  return line;
}

// Layout has to come first, since constructing the auditor already walks the tree and records its
// rectangles.
std::vector<LayoutFinding> auditLayout(Window& window) {
  window.layoutIfNeeded();
  return LayoutAuditor(window).run();
}

}  // namespace platform
