#pragma once
// The page jumps other subsystems ask of the application delegate, done on the application's tab
// bar controller (the router's link): jump to a page by name when it is allowed, and prepare the
// screen before a jump that a notification caused. With no tab bar yet, nothing happens and every
// jump answers false. Class operations only; main thread only.

#include <string_view>

class CvnPageJumps {
 public:
  // The app detail overlay of the market, a subview of the tab bar controller's view.
  static constexpr int kAppDetailViewTag = 401;

  // Jumps when the tab bar allows it; the answer is whether it allowed it.
  static bool switchTo(std::string_view name);
  // When a jump to the name is allowed: the selected tab's root page dismisses what it presents and
  // its stack goes back to the root, both without animation.
  static void willJumpToTargetPage(std::string_view name);
  static void removeAppDetailView();
};
