#pragma once
// A finger swiped across the screen on a schedule, for runs without a window that must move
// through a page the way a person does: scroll a list to its end so that every row it loads is
// shown, or swipe sideways to the next grid. Each swipe goes through the touch dispatcher, like the
// window's mouse: a finger down at the screen's middle, moved kSwipeDistance points in a few steps
// over kSwipeSeconds, and lifted; the next one follows kSwipeInterval clock seconds later, when the
// list has come to rest. Main thread only.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/graphics/geometry.h"

namespace platform {

// The way the finger moves: "up" scrolls a list towards its end.
enum class SwipeDirection { Up, Down, Left, Right };

// "up*20,left,up*20": directions (up, down, left, right), each repeated by an optional count of 1 to
// 1000; nothing when an item is not of that form.
std::optional<std::vector<SwipeDirection>> parseSwipes(std::string_view text);

class ScriptedSwipes {
 public:
  static constexpr double kSwipeDistance = 240;
  static constexpr double kSwipeSeconds = 0.2;
  static constexpr int kSwipeSteps = 4;
  static constexpr double kSwipeInterval = 1.5;

  explicit ScriptedSwipes(std::vector<SwipeDirection> swipes);
  // The first swipe begins after that many clock seconds.
  void start(double delay);
  bool isFinished() const { return next_ >= swipes_.size(); }

 private:
  void beginSwipe();
  void moveFinger();

  std::vector<SwipeDirection> swipes_;
  std::size_t next_ = 0;
  int step_ = 0;
  Point from_;
  Point offset_;
  MemberTimer timer_;
};

}  // namespace platform
