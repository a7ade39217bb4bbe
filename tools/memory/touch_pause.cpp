#include "tools/memory/touch_pause.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/touch_dispatcher.h"

namespace {

// The key of the delayed end of a timed pause: the application's, not a page's.
constexpr char kTimedTouchPause = 0;

struct TouchPause {
  TouchPause() { platform::TouchDispatcher::shared().beginIgnoringInteractionEvents(); }
  ~TouchPause() { platform::TouchDispatcher::shared().endIgnoringInteractionEvents(); }
  TouchPause(const TouchPause&) = delete;
  TouchPause& operator=(const TouchPause&) = delete;
};

}  // namespace

std::shared_ptr<const void> pauseTouches() { return std::make_shared<const TouchPause>(); }

void pauseTouchesFor(double seconds) {
  platform::performAfterDelay(&kTimedTouchPause, "endIgnoringInteractionEvents", {}, seconds,
                              [pause = pauseTouches()]() mutable { pause.reset(); });
}
