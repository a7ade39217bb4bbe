#pragma once
// The launch overlays as the charging and home tabs ask after them: the first-run introduction's mask and the
// launch pictures. While one shows, plugging in raises neither the charging tab nor the night
// screen. They sit above the battery (shell/intro) and install the port from the introduction's
// module; until then neither shows, and the first call logs that the port is unlinked. Main thread
// only.

#include "common/ports/ports.h"

class LaunchOverlaysPort {
 public:
  virtual ~LaunchOverlaysPort() = default;
  virtual bool introductionMaskIsShowing() const { return false; }
  virtual bool launchingImagesIsShowing() const { return false; }
};

ports::PortSlot<LaunchOverlaysPort>& launchOverlaysPort();
