#pragma once
// Drives the laid-out windows as a person does, for tests of whole user paths: finds what the
// screen shows by its text, taps and drags it through the touch dispatcher (hit-tested from the
// window down, so a view covering another takes the touch, as on the phone), types into the field
// that has the focus, and reads the texts on screen. Every action ends at the settle point; time
// passes only where the test moves the clock.
//
// A view counts as on screen when it and its ancestors are shown (not hidden, alpha of at least
// 0.01), its window is shown, and some of it lies inside every clipping ancestor and the screen.
// Texts are those of labels (button titles included), text fields (their placeholder while
// empty) and a swiped row's delete button. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {
class View;
}

namespace platform::testing {

// The part of the view on screen, in screen points; nothing when none of it is.
std::optional<Rect> visibleRectOnScreen(const View& view);
// The text a view shows itself (not its subviews'): a label's, a text field's, a delete button's; empty
// otherwise.
std::string shownText(const View& view);

class UserPath {
 public:
  // Every view on screen that the test accepts, front window first, each window's views in
  // drawing order from the front.
  std::vector<std::shared_ptr<View>> findAll(const std::function<bool(const View&)>& accepts) const;
  // The front-most view on screen showing exactly this text; null when none does.
  std::shared_ptr<View> find(std::string_view text) const;
  // The texts on screen, front window first.
  std::vector<std::string> texts() const;
  bool shows(std::string_view text) const { return find(text) != nullptr; }

  // A finger down and up at the middle of the view's part on screen, then settles. Answers the
  // view the touch went to (maybe one covering the view), or null: the view is not on screen or
  // nothing took the touch. The text form fails the test when no view shows the text.
  std::shared_ptr<View> tap(const View& view) const;
  std::shared_ptr<View> tap(std::string_view text) const;
  // A finger down at the middle of the view's part on screen, moved by the offset in even steps
  // over the given time (the clock moves with it), and lifted; then settles. False when the touch
  // was not taken.
  bool drag(const View& view, Point offset, double seconds = 0.25, int steps = 5) const;
  // Types into the focused text input ("\n" is the return key), then settles. False when nothing
  // that takes text has the focus.
  bool type(std::string_view text) const;
  // Presses the delete key so many times on the focused text input, then settles. False when
  // nothing that takes text has the focus.
  bool erase(int characters) const;
};

}  // namespace platform::testing
