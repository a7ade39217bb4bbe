#pragma once
// The newer market's segment bar over its segmented lists: the platform's segmented control drawn
// in the market's style (a stretched bar picture, the selected and the pressed segment on the
// selected picture, separator pictures between segments, titles in Arial 16, white, and green when
// selected). A touched segment becomes the selected one and the delegate hears its index; an index
// chosen by the page (selectIndex) is told the same way, and choosing the selected one tells
// nothing. The delegate is held weakly. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/segmented_control.h"

class MarketSegmentBar;

class MarketSegmentBarDelegate {
 public:
  virtual ~MarketSegmentBarDelegate() = default;
  virtual void segmentBarDidSelectIndex(MarketSegmentBar& bar, int index) = 0;
};

class MarketSegmentBar final : public platform::SegmentedControl {
 public:
  static constexpr double kBarHeight = 40;
  static constexpr double kTitleSize = 16;
  static constexpr platform::EdgeInsets kContentInsets{2, 2, 3, 2};

  // The bar with one segment a title, in order, the first selected.
  static std::shared_ptr<MarketSegmentBar> setupSegmentedControlWithTitles(const platform::Rect& frame,
                                                                          const std::vector<std::string>& titles);
  // The newest, hottest and must-have segments.
  static std::shared_ptr<MarketSegmentBar> setupSegmentedControl1(const platform::Rect& frame);

  explicit MarketSegmentBar(const std::vector<std::string>& titles);

  static platform::Color selectedTitleColor() { return platform::Color::fromRGB255(161, 227, 1); }

  void setDelegate(std::weak_ptr<MarketSegmentBarDelegate> delegate) { delegate_ = std::move(delegate); }
  // As a touch on that segment: selects it and tells the delegate, unless it is selected already or
  // out of range.
  void selectIndex(int index);
  // The segments' places inside the bar's content insets.
  std::vector<platform::Rect> styledSegmentRects() const;
  int highlightedIndex() const { return highlighted_; }

  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
  bool beginTracking(const platform::Touch& touch, const platform::Event& event) override;
  void endTracking(const platform::Touch& touch, const platform::Event& event) override;
  void cancelTracking(const platform::Event& event) override;

 private:
  void tellDelegate();
  int styledSegmentAt(platform::Point point) const;

  std::weak_ptr<MarketSegmentBarDelegate> delegate_;
  int highlighted_ = kNoSegment;
};
