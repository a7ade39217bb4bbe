#pragma once
// How the medals' server requests go through the market's medal request hub (MedalNetwork). The hub
// holds its receivers weakly, so each request's receiver is kept here until its reply has been
// handed on; one the hub answered at once, or whose request never went out (no medal takes a rank,
// no check value), is let go at once. The test reset drops the receivers still waiting.
//
// Main thread only.

#include <functional>
#include <memory>

#include "platform/foundation/value.h"

class MedalNetwork;
class MedalNetworkDelegate;

// The request's status (0 answered, 1 failed, 2 no network, 3 rejected), its type and, for status
// 0, the reply dictionary.
using MedalHubReply = std::function<void(int status, int requestType, const platform::Value& reply)>;

class MedalHubRequests {
 public:
  using Send = std::function<void(MedalNetwork& hub, const std::shared_ptr<MedalNetworkDelegate>& receiver)>;

  // Calls `sendThrough` with the hub and a receiver that hands the reply to `reply`.
  static void send(MedalHubReply reply, const Send& sendThrough);
  // Makes the hub's default receiver one that hands every reply it gets to `reply`, and returns it:
  // the hub holds it weakly, so it serves while the caller keeps it. The hub answers each request at
  // the receiver sent with it, so no reply reaches this one.
  static std::shared_ptr<MedalNetworkDelegate> setDefaultReceiver(MedalHubReply reply);
};
