#pragma once
// The server-defined medal list request of the market's medal request hub (request type 0): a GET
// of "/rpc/Medal/dispatch" on the market host. The hub (MedalNetwork) lives with the market and is
// joined here at start-up; until then every request answers at once as having no network (status
// 2), which changes nothing, and no request is ever in flight.
//
// A reply comes on the main thread with the request's status (0 answered with "errno" 0, 1 failed
// or "errno" not 0, 2 no network, 3 reply rejected), its type (0) and, for status 0, the reply
// dictionary, whose "medals" holds the server medals.
//
// Main thread only.

#include <functional>
#include <memory>

#include "platform/foundation/value.h"

class MedalListRequests {
 public:
  static constexpr int kRequestTypeMedalList = 0;

  using Reply = std::function<void(int status, int requestType, const platform::Value& reply)>;

  virtual ~MedalListRequests() = default;
  // MedalNetwork requestIsSending: with request type 0.
  virtual bool isListRequestSending() const = 0;
  // MedalNetwork sendRequestDownloadNewMedalsWithDelegate:.
  virtual void sendRequestDownloadNewMedals(Reply reply) = 0;

  // Joins the hub; null goes back to answering "no network".
  static void link(std::shared_ptr<MedalListRequests> requests);
  static MedalListRequests& linked();
};
