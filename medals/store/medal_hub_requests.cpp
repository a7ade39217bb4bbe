/*
 * Sends medal requests through the shared hub and keeps each request's receiver alive until its
 * reply is delivered. send puts a MedalHubReceiver in the pending list, and the receiver takes
 * itself out when the hub calls it. The default receiver is owned by the caller instead and may be
 * called repeatedly.
 */
#include "medals/store/medal_hub_requests.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "market/data/hub/medal_network.h"
#include "platform/foundation/singleton.h"

using platform::Value;

namespace {

class MedalHubReceiver;

struct MedalHubPending {
  std::vector<std::shared_ptr<MedalHubReceiver>> receivers;
};

MedalHubPending& medalHubPending() { return platform::Singleton<MedalHubPending>::get("medals.MedalHubPending"); }

void forgetMedalHubReceiver(const MedalHubReceiver* receiver) {
  // Does nothing when the receiver has already left the list, so send may call it after an
  // immediate reply.
  std::erase_if(medalHubPending().receivers, [receiver](const auto& held) { return held.get() == receiver; });
}

class MedalHubReceiver final : public MedalNetworkDelegate {
 public:
  explicit MedalHubReceiver(MedalHubReply reply) : reply_(std::move(reply)) {}

  void onRequestReturn_resultDic(int status, int reqType, const Value& resultDic, const DataCollectionRef&) override {
    // Moved to a local first, since leaving the list may destroy this object and its member with
    // it.
    MedalHubReply reply = std::move(reply_);
    forgetMedalHubReceiver(this);  // may end this receiver; only locals from here
    if (reply) reply(status, reqType, resultDic);
  }

 private:
  MedalHubReply reply_;
};

// Hands on every reply, for as long as its owner keeps it.
class MedalHubDefaultReceiver final : public MedalNetworkDelegate {
 public:
  explicit MedalHubDefaultReceiver(MedalHubReply reply) : reply_(std::move(reply)) {}

  void onRequestReturn_resultDic(int status, int reqType, const Value& resultDic, const DataCollectionRef&) override {
    if (reply_) reply_(status, reqType, resultDic);
  }

 private:
  MedalHubReply reply_;
};

}  // namespace

std::shared_ptr<MedalNetworkDelegate> MedalHubRequests::setDefaultReceiver(MedalHubReply reply) {
  auto receiver = std::make_shared<MedalHubDefaultReceiver>(std::move(reply));
  MedalNetwork::sharedSingleton().setDelegate(receiver);
  return receiver;
}

void MedalHubRequests::send(MedalHubReply reply, const Send& sendThrough) {
  MedalNetwork& hub = MedalNetwork::sharedSingleton();
  auto receiver = std::make_shared<MedalHubReceiver>(std::move(reply));
  // Listed before sending, because the hub may answer inside sendThrough.
  medalHubPending().receivers.push_back(receiver);
  const std::size_t inFlightBefore = hub.requestsInFlight();
  sendThrough(hub, receiver);
  // With two requests in flight before and three after, the receiver stays; still two means no
  // reply is outstanding, so it is let go.
  if (hub.requestsInFlight() == inFlightBefore) forgetMedalHubReceiver(receiver.get());
}
