#pragma once
// What the charge-plan pages share: the look of their tables (scrolling, no separator lines, a
// slate background view of 48, 50, 58 behind the rows), the look and touch feedback of their rows,
// their way back (the common back button and a right swipe), and the 0.8 s pause of touches
// around a save or a back navigation, so that a second press cannot land while the page slides.
//
// The pause covers the tab bar controller the page lives in (every touch of the tab bar and its
// pages), or the page's navigation stack when it is presented on its own. Main thread only.

#include <functional>

namespace platform {
class TableView;
class ViewController;
}  // namespace platform

class CvnTableViewCell;

class CvnChargePlanUI {
 public:
  static constexpr double kTouchPauseDuration = 0.8;

  static void initTableView(platform::TableView& tableView);
  // No selection style, the stretched "state_cell_separator.png" behind it, highlighted while a
  // finger is down.
  static void styleRow(CvnTableViewCell& cell);
  // The common back button on the left of the page's bar, and a right swipe on its view, both
  // calling back.
  static void addBackNavigation(platform::ViewController& page, std::function<void()> back);
  // Switches the touches off now and on again after kTouchPauseDuration.
  static void pauseTouches(platform::ViewController& page);
};
