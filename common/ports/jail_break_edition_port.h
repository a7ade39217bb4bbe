#pragma once
// What the edition for jailbroken devices reads of the networking layer: the remote-install page of
// the URL table and the real-time switch that allows recommending the edition. The networking layer
// installs it from its module; until then there is no page (the download opens nothing) and the
// switch says NO, as for a switch the server has not sent; the first call logs that the port is
// unlinked. Any thread.

#include <string>

#include "common/ports/ports.h"

class JailBreakEditionPort {
 public:
  virtual ~JailBreakEditionPort() = default;
  // `CommomURL` `get_DEF_DownLoad_JailBreak_URL`; unlinked: empty.
  virtual std::string remoteInstallPageURL() const { return {}; }
  // `RealTimeSwitchConfig` `isRecommendJDVersion` of the current switches; unlinked: NO.
  virtual bool isRecommendSwitchOn() const { return false; }
};

ports::PortSlot<JailBreakEditionPort>& jailBreakEditionPort();
