#pragma once
// The slide the memory and storage pages come in with when the home tab's row brings their tab
// forward: the page's navigation view moves in from the right over 0.3 s, as a push would, keeping
// the height the tab bar gave it. Main thread only.

namespace platform {
class ViewController;
}  // namespace platform

// Nothing when the page is in no navigation controller.
void slideTabPageIn(platform::ViewController& page);
