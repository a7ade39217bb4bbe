#pragma once
// A segmented control: a row of segments, each showing a title or an image, of which one is
// selected. Lifting a finger on another segment than the selected one selects it and sends value
// changed; a momentary control sends value changed on every tap and keeps no selection (the
// tapped index is selectedSegmentIndex while its actions run). Selecting from code sends nothing.
//
// Segments take the width set for them; those left at 0 share what remains of the bounds
// equally. Made with items, the control sizes itself to fit them. Main thread only.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"

namespace platform {

using SegmentItem = std::variant<std::string, std::shared_ptr<const Image>>;

// The phone's numbering; kept for callers, all drawn in one flat style.
enum class SegmentedControlStyle : int { Plain = 0, Bordered = 1, Bar = 2, Bezeled = 3 };

class SegmentedControl : public Control {
 public:
  static constexpr int kNoSegment = -1;
  static constexpr double kHeight = 29;

  explicit SegmentedControl(std::vector<SegmentItem> items = {});

  int numberOfSegments() const { return static_cast<int>(segments_.size()); }
  // At the index, clamped to the present count; the selection moves with its segment.
  void insertSegment(SegmentItem item, int index, bool animated = false);
  void removeSegment(int index, bool animated = false);
  void removeAllSegments();

  // A segment shows a title or an image: setting one takes the other away. Out-of-range indexes
  // change nothing and read as empty.
  void setTitle(std::string title, int segment);
  std::string titleForSegment(int segment) const;
  void setImage(std::shared_ptr<const Image> image, int segment);
  std::shared_ptr<const Image> imageForSegment(int segment) const;
  // 0: automatic.
  void setWidth(double width, int segment);
  double widthForSegment(int segment) const;
  void setEnabled(bool enabled, int segment);
  bool isEnabledForSegment(int segment) const;
  using Control::setEnabled;

  int selectedSegmentIndex() const { return selected_; }
  // kNoSegment or an index out of range clears the selection.
  void setSelectedSegmentIndex(int index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  SegmentedControlStyle segmentedControlStyle() const { return style_; }
  void setSegmentedControlStyle(SegmentedControlStyle style) { style_ = style; }

  // Where each segment lies now, left to right.
  std::vector<Rect> segmentRects() const;

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  bool beginTracking(const Touch& touch, const Event& event) override;
  void endTracking(const Touch& touch, const Event& event) override;
  void cancelTracking(const Event& event) override;

 private:
  struct Segment {
    std::string title;
    std::shared_ptr<const Image> image;
    double width = 0;
    bool enabled = true;
  };

  bool isValid(int segment) const { return segment >= 0 && segment < numberOfSegments(); }
  int segmentAt(Point point) const;
  double contentWidth(const Segment& segment) const;
  void drawSegment(GraphicsContext& context, const Segment& segment, const Rect& rect, bool selected) const;

  std::vector<Segment> segments_;
  int selected_ = kNoSegment;
  int pressed_ = kNoSegment;
  bool momentary_ = false;
  Color tintColor_ = Color::fromRGB255(0, 122, 255);
  SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
};

}  // namespace platform
