#pragma once
// The server-defined medal list request of the market's medal request hub (request type 0): a GET
// of "/rpc/Medal/dispatch" on the market host, through the hub (MedalNetwork) of the market's data,
// below the medals. Without a network it answers at once (status 2), which changes nothing.
//
// A reply comes on the main thread with the request's status (0 answered with "errno" 0, 1 failed
// or "errno" not 0, 2 no network, 3 reply rejected), its type (0) and, for status 0, the reply
// dictionary, whose "medals" holds the server medals.
//
// Main thread only.

#include "medals/store/medal_hub_requests.h"

class MedalListRequests {
 public:
  static constexpr int kRequestTypeMedalList = 0;

  using Reply = MedalHubReply;

  // MedalNetwork requestIsSending: with request type 0.
  static bool isListRequestSending();
  // MedalNetwork sendRequestDownloadNewMedalsWithDelegate:.
  static void sendRequestDownloadNewMedals(Reply reply);
};
