#pragma once
// The app detail page's base scroll view: a finger that starts within 50 points of the left edge
// and moves right closes the page (told to the delegate, held weakly). Main thread.

#include <memory>

#include "platform/ui/scroll_view.h"

class FullAppDetailViewDelegate {
 public:
  virtual ~FullAppDetailViewDelegate() = default;
  virtual void appDetailViewTouchMoved() = 0;
};

class FullAppDetailView : public platform::ScrollView {
 public:
  static constexpr double kEdgeWidth = 50;
  static constexpr double kMoveThreshold = 2;

  explicit FullAppDetailView(const platform::Rect& frame);
  void setAppDetailViewDelegate(std::weak_ptr<FullAppDetailViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The two halves of the edge swipe, by location in the view.
  void touchBeganAt(platform::Point location) { lastLocation_ = location; }
  void touchMovedTo(platform::Point location);

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  platform::Point lastLocation_;
  std::weak_ptr<FullAppDetailViewDelegate> delegate_;
};
