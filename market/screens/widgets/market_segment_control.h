#pragma once
// The older market's three-button segment bar. A touch on another segment selects it and tells the
// delegate; a touch on the selected one tells it of the second touch only. The delegate (the page
// that owns the bar) is held weakly, so neither keeps the other alive. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/view.h"

namespace platform {
class Button;
}

class MarketSegmentControl;

class MarketSegmentControlDelegate {
 public:
  virtual ~MarketSegmentControlDelegate() = default;
  virtual void MarketSegmentControlClicked(MarketSegmentControl&) {}
  virtual void MarketSegmentControlDoubleClicked(MarketSegmentControl&) {}
};

class MarketSegmentControl : public platform::View {
 public:
  static constexpr int kFirstButtonTag = 10000;

  // Titled with the localized "limitfree", "hot" and "nessary".
  static std::shared_ptr<MarketSegmentControl> create(const platform::Rect& frame);
  // The first three titles of the list.
  static std::shared_ptr<MarketSegmentControl> create(const platform::Rect& frame,
                                                      const std::vector<std::string>& titles);
  explicit MarketSegmentControl(const platform::Rect& frame);

  // As a touch on that segment; an index outside 0 to 2 does nothing.
  void setSelectionIndex(int index);
  int currentSelection() const { return currentSelection_; }
  void setCurrentSelection(int selection) { currentSelection_ = selection; }
  std::shared_ptr<MarketSegmentControlDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MarketSegmentControlDelegate> delegate) { delegate_ = std::move(delegate); }
  platform::Button* button(int index) const;

 private:
  void build(const std::vector<std::string>& titles);
  void btnClicked(platform::Button& button);

  std::weak_ptr<MarketSegmentControlDelegate> delegate_;
  int currentSelection_ = 0;
  platform::Color unselectedColor_;
  platform::Color selectedColor_;
  std::vector<std::shared_ptr<platform::Button>> buttons_;
};
