#pragma once
// A view that only counts how often it is drawn, for tests of when drawing happens and when it
// is skipped.

#include "platform/ui/view.h"

namespace platform::testing {

class CountingDraws : public View {
 public:
  using View::View;
  void drawRect(GraphicsContext&, const Rect&) override { ++draws; }
  int draws = 0;
};

}  // namespace platform::testing
