#include "market/screens/detail/full_app_detail_view.h"

#include "platform/ui/touch.h"

FullAppDetailView::FullAppDetailView(const platform::Rect& frame) : platform::ScrollView(frame) {}

void FullAppDetailView::touchMovedTo(platform::Point location) {
  if (lastLocation_.x > kEdgeWidth || location.x - lastLocation_.x <= kMoveThreshold) return;
  if (auto delegate = delegate_.lock()) delegate->appDetailViewTouchMoved();
}

void FullAppDetailView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  touchBeganAt(touches.empty() ? platform::Point{0, 0} : touches.front()->locationInView(this));
  ScrollView::touchesBegan(touches, event);
}

void FullAppDetailView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
  if (!touches.empty()) touchMovedTo(touches.front()->locationInView(this));
  ScrollView::touchesMoved(touches, event);
}
