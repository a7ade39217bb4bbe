#pragma once
// The message store as the night screen reads it: the number of messages for its message button
// and the titled messages for its ticker. The messages sit above the charge plans and install the
// port from their module; until then there is no message, and the first call logs that the port is
// unlinked. Main thread only.

#include <optional>
#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

class NightMessagesPort {
 public:
  virtual ~NightMessagesPort() = default;

  virtual int messageCount() { return 0; }
  // The stored messages whose title is not empty, in the store's order.
  virtual platform::Array messagesWithTitle() { return {}; }
  virtual std::optional<std::string> messageTitle(const platform::Value& /*message*/) { return std::nullopt; }

  // Posted by the message store after the number of messages changed.
  static constexpr const char* kMessagesCountChangeNotification = "MessagesManageNotification.MessagesCountChange";
};

ports::PortSlot<NightMessagesPort>& nightMessagesPort();
