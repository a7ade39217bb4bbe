/*
 * Climbs the superview chain from a view, summing frame origins until n views are counted or the
 * chain ends.
 */
#include "common/foundation/view_functions.h"

#include "platform/ui/view.h"

platform::Point ViewOriginInAncestors(const std::shared_ptr<platform::View>& view, int n) {
  platform::Point sum;
  std::shared_ptr<platform::View> current = view;
  for (int i = 0; i < n && current; ++i) {
    platform::Rect frame = current->frame();
    sum.x += frame.origin.x;
    sum.y += frame.origin.y;
    current = current->superview();
  }
  return sum;
}
