#pragma once
// The message center's top tip (`TopTipViewManage`), which the home tab and the message center
// hide when the home page is rebuilt or the application goes to the background. The tip lives with
// the message center's screens, above both, which install it from their module; until then hiding
// does nothing, and the first call logs that the port is unlinked. Main thread only.

#include "common/ports/ports.h"

class TopTipPort {
 public:
  virtual ~TopTipPort() = default;
  // `TopTipViewManage` `topViewHide`; unlinked: nothing.
  virtual void topViewHide() {}
};

ports::PortSlot<TopTipPort>& topTipPort();
