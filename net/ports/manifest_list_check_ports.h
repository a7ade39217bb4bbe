#pragma once
// The server lists above the networking layer that read the version manifest: each checks its key
// a turn after every manifest, the app modules first, then the push messages. The message center
// and the installed apps install them from their modules; until then the list checks nothing, and
// the first call logs that the port is unlinked. Main thread only.

#include "common/ports/ports.h"

class PushMessageListCheckPort {
 public:
  virtual ~PushMessageListCheckPort() = default;
  // `pushMessageDataSource` `checkIsNeedUpdate`; unlinked: nothing.
  virtual void checkIsNeedUpdate() {}
};

class AppModuleListCheckPort {
 public:
  virtual ~AppModuleListCheckPort() = default;
  // `appModuleDataSource` `checkIsNeedUpdate`; unlinked: nothing.
  virtual void checkIsNeedUpdate() {}
};

ports::PortSlot<PushMessageListCheckPort>& pushMessageListCheckPort();
ports::PortSlot<AppModuleListCheckPort>& appModuleListCheckPort();
