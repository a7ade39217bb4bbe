/*
 * Keeps a row of segments, lays them out, draws them and turns touches into a selection. Hit
 * testing and drawing both take their geometry from segmentRects, so a tap lands on the segment
 * seen there. A touch sets pressed_ when it begins, and its end turns that into selected_ and
 * sends value changed. Edits to the segments ask for a redraw but leave the frame alone; only the
 * constructor sizes the control.
 */
#include "platform/ui/segmented_control.h"

#include <algorithm>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"

namespace platform {

namespace {

constexpr double kCornerRadius = 4;
constexpr double kContentPadding = 10;

Font segmentFont() { return Font::boldSystemFont(13); }

}  // namespace

// Appends the items one by one, then sizes the frame, which has to come last because sizeThatFits
// measures the segments already stored. With no items the frame is 0 wide and kHeight high.
SegmentedControl::SegmentedControl(std::vector<SegmentItem> items) {
  setOpaque(false);
  for (SegmentItem& item : items) insertSegment(std::move(item), numberOfSegments());
  setFrame(Rect(Point{}, sizeThatFits({})));
}

void SegmentedControl::insertSegment(SegmentItem item, int index, bool) {
  // With three segments, 99 becomes 3, which appends, and -5 becomes 0.
  index = std::clamp(index, 0, numberOfSegments());
  Segment segment;
  // The variant holds one alternative, so just one of these two lines fills its field and the
  // other stays empty.
  if (auto* title = std::get_if<std::string>(&item)) segment.title = std::move(*title);
  if (auto* image = std::get_if<std::shared_ptr<const Image>>(&item)) segment.image = std::move(*image);
  segments_.insert(segments_.begin() + index, std::move(segment));
  // A segment at or after the insertion point has moved one place right, so the selection follows
  // it: with 1 selected, inserting at 0 gives 2. kNoSegment is below any clamped index and is left
  // as it is.
  if (selected_ >= index) ++selected_;
  setNeedsDisplay();
}

void SegmentedControl::removeSegment(int index, bool) {
  if (!isValid(index)) return;
  segments_.erase(segments_.begin() + index);
  // With 1 selected, removing 0 leaves 0 selected, removing 1 clears the selection and removing 2
  // changes nothing. No action is sent in any of these cases.
  if (selected_ == index) {
    selected_ = kNoSegment;
  } else if (selected_ > index) {
    --selected_;
  }
  setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = kNoSegment;
  setNeedsDisplay();
}

void SegmentedControl::setTitle(std::string title, int segment) {
  if (!isValid(segment)) return;
  segments_[segment].title = std::move(title);
  // Measuring and drawing both prefer the image when there is one, so one left behind would hide
  // the new title.
  segments_[segment].image.reset();
  setNeedsDisplay();
}

std::string SegmentedControl::titleForSegment(int segment) const {
  return isValid(segment) ? segments_[segment].title : std::string();
}

void SegmentedControl::setImage(std::shared_ptr<const Image> image, int segment) {
  if (!isValid(segment)) return;
  segments_[segment].image = std::move(image);
  segments_[segment].title.clear();
  setNeedsDisplay();
}

std::shared_ptr<const Image> SegmentedControl::imageForSegment(int segment) const {
  return isValid(segment) ? segments_[segment].image : nullptr;
}

void SegmentedControl::setWidth(double width, int segment) {
  if (!isValid(segment)) return;
  // A negative width becomes 0 and so makes the segment automatic.
  segments_[segment].width = std::max(0.0, width);
  setNeedsDisplay();
}

double SegmentedControl::widthForSegment(int segment) const { return isValid(segment) ? segments_[segment].width : 0; }

void SegmentedControl::setEnabled(bool enabled, int segment) {
  if (!isValid(segment)) return;
  segments_[segment].enabled = enabled;
  setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegment(int segment) const { return isValid(segment) && segments_[segment].enabled; }

void SegmentedControl::setSelectedSegmentIndex(int index) {
  // Keeps selected_ either a valid index or kNoSegment, whatever the caller passes.
  selected_ = isValid(index) ? index : kNoSegment;
  setNeedsDisplay();
}

void SegmentedControl::setTintColor(const Color& color) {
  tintColor_ = color;
  setNeedsDisplay();
}

double SegmentedControl::contentWidth(const Segment& segment) const {
  double content = segment.image ? segment.image->size().width : measureText(segment.title, segmentFont()).width;
  return content + 2 * kContentPadding;
}

// In bounds 200 wide, widths of 80, 0 and 0 leave 120 to share, so the automatic segments get 60
// each and the rects start at 0, 80 and 140.
std::vector<Rect> SegmentedControl::segmentRects() const {
  double fixed = 0;
  int automatic = 0;
  for (const Segment& segment : segments_) {
    fixed += segment.width;
    if (segment.width <= 0) ++automatic;
  }
  // When fixed widths use up the bounds the automatic segments shrink to 0 rather than going
  // negative, and the fixed ones may run past the right edge. The count test avoids dividing by
  // zero when no segment is automatic.
  double shared = automatic > 0 ? std::max(0.0, bounds().width() - fixed) / automatic : 0;
  std::vector<Rect> rects;
  double x = 0;
  for (const Segment& segment : segments_) {
    double width = segment.width > 0 ? segment.width : shared;
    rects.emplace_back(x, 0, width, bounds().height());
    x += width;
  }
  return rects;
}

int SegmentedControl::segmentAt(Point point) const {
  std::vector<Rect> rects = segmentRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].contains(point)) return static_cast<int>(i);
  }
  return kNoSegment;
}

// The proposed size is ignored. A fixed 60 beside automatic contents of 40 and 50, padding
// included, gives 60 + 2 * 50 = 160.
Size SegmentedControl::sizeThatFits(Size) const {
  // Automatic segments are as wide as the widest of them, as on the phone.
  double widest = 0;
  double fixed = 0;
  int automatic = 0;
  for (const Segment& segment : segments_) {
    if (segment.width > 0) {
      fixed += segment.width;
    } else {
      widest = std::max(widest, contentWidth(segment));
      ++automatic;
    }
  }
  return {fixed + widest * automatic, kHeight};
}

bool SegmentedControl::beginTracking(const Touch& touch, const Event&) {
  int segment = segmentAt(touch.locationInView(this));
  // The validity test has to come first, since segmentAt gives kNoSegment for a point outside
  // every rect and that must not index the vector.
  if (!isValid(segment) || !segments_[segment].enabled) return false;
  pressed_ = segment;
  setNeedsDisplay();
  return true;
}

// Acts on the segment where the touch began, not the one under the finger at the end. The press is
// cleared before any action runs, and the index is checked again because segments may have been
// removed while the finger was down.
void SegmentedControl::endTracking(const Touch&, const Event&) {
  int segment = pressed_;
  pressed_ = kNoSegment;
  setNeedsDisplay();
  if (!isTouchInside() || !isValid(segment)) return;
  if (momentary_) {
    selected_ = segment;
    sendActionsForControlEvents(ControlEvent::kValueChanged);
    // Reset only after the actions return, so a selection they make themselves is dropped too.
    selected_ = kNoSegment;
  } else if (segment != selected_) {
    selected_ = segment;
    sendActionsForControlEvents(ControlEvent::kValueChanged);
  }
}

void SegmentedControl::cancelTracking(const Event&) {
  pressed_ = kNoSegment;
  setNeedsDisplay();
}

void SegmentedControl::drawSegment(GraphicsContext& context, const Segment& segment, const Rect& rect,
                                   bool selected) const {
  Color ink = selected ? Color::whiteColor() : tintColor_;
  if (!segment.enabled || !isEnabled()) ink = ink.withAlpha(0.4);
  if (segment.image) {
    Size size = segment.image->size();
    Point topLeft{rect.midX() - size.width / 2, rect.midY() - size.height / 2};
    context.drawImage(*segment.image, Rect(topLeft, size));
    return;
  }
  Font font = segmentFont();
  double height = font.lineHeight();
  // Leaves 2 free at each side of the title; a segment narrower than 4 gets an empty line rather
  // than a negative width.
  Rect line(rect.minX() + 2, rect.midY() - height / 2, std::max(0.0, rect.width() - 4), height);
  context.setFillColor(ink);
  context.drawText(segment.title, line, font, TextOptions{TextAlignment::Center, LineBreakMode::TruncateTail, 1});
}

void SegmentedControl::drawRect(GraphicsContext& context, const Rect&) {
  Rect outline = bounds().insetBy(0.5, 0.5);
  if (outline.isNull() || segments_.empty()) return;
  std::vector<Rect> rects = segmentRects();
  context.saveState();
  // The clip cuts the square segment fills to the rounded corners. It is lifted by restoreState
  // before the outline is stroked, or the outer half of that line would be cut away.
  context.addRoundedRect(outline, kCornerRadius);
  context.clip();
  context.setFillColor(Color::whiteColor());
  context.fillRect(bounds());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    int index = static_cast<int>(i);
    // The selected fill wins when the selected segment is also the pressed one.
    if (index == selected_) {
      context.setFillColor(tintColor_);
      context.fillRect(rects[i]);
    } else if (index == pressed_) {
      context.setFillColor(tintColor_.withAlpha(0.2));
      context.fillRect(rects[i]);
    }
  }
  context.restoreState();
  context.setStrokeColor(tintColor_);
  context.setLineWidth(1);
  context.addRoundedRect(outline, kCornerRadius);
  context.strokePath();
  // Starts at 1 so that dividers fall only between segments: three segments get two.
  for (std::size_t i = 1; i < rects.size(); ++i) {
    double x = rects[i].minX();
    context.strokeLine({x, 0}, {x, bounds().height()});
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    drawSegment(context, segments_[i], rects[i], static_cast<int>(i) == selected_);
  }
}

}  // namespace platform
