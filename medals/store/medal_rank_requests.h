#pragma once
// The rank-and-beat requests of the market's medal request hub, as the medal engine and the
// owned-medal store use them: one medal at its award, and every owned medal still without a rank
// at launch. The hub (MedalNetwork) lives with the market's data, below the medals; it leaves out
// the medals that take no rank and sends nothing without the medals' check value, and without a
// network it answers at once (status 2), which changes nothing.
//
// A reply comes on the main thread with the request's status (0 answered, 1 failed, 2 no network,
// 3 reply rejected), its type (3 for a rank request that went out) and, for status 0, the reply
// dictionary, whose "data" holds "rank": items {"bid" medal id, "id" sub id, "n" rank, "b" beat}.
//
// Main thread only.

#include <vector>

#include "medals/store/medal_hub_requests.h"

struct MedalRankItem {
  int medalId = 0;
  int subId = 0;
  friend bool operator==(const MedalRankItem&, const MedalRankItem&) = default;
};

class MedalRankRequests {
 public:
  static constexpr int kStatusAnswered = 0;
  static constexpr int kStatusFailed = 1;
  static constexpr int kStatusNoNetwork = 2;
  static constexpr int kStatusRejected = 3;
  static constexpr int kRequestTypeRankAndBeat = 3;

  using Reply = MedalHubReply;

  // MedalNetwork sendRequestGetRankAndBeatWithID:andSubID:withDelegate:.
  static void sendRequestGetRankAndBeat(MedalRankItem medal, Reply reply);
  // MedalNetwork sendRequestGetRanksAndBeatsWithUIMedals:withDelegate: (the hub leaves out the
  // medals that take no rank, and asks nothing when none is left).
  static void sendRequestGetRanksAndBeats(std::vector<MedalRankItem> medals, Reply reply);
};
