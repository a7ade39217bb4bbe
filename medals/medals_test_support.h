#pragma once
// What the medal tests share: a fixture in UTC with the information file (and so the medal salt)
// loaded, the events the intake receives in order, a stand-in for the market's rank requests,
// and short ways to move time and to read the stored files.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/medal_rank_requests.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"

namespace medals_testing {

// Tests wait for the program only through the settle point, and let time pass with settleFor, so
// that what the bus, the network and the workers hand back in between acts at its time.
using platform::testing::settle;
using platform::testing::settleFor;

// (type, parameter1, parameter2) of one event.
using PostedEvent = std::tuple<int, int, std::int64_t>;

inline platform::Date now() { return platform::Date::fromSince1970(platform::nowSince1970()); }
inline MedalEnvironmentMgr& counters() { return MedalEnvironmentMgr::sharedSingleton(); }
inline std::string documentsFile(const std::string& name) {
  return platform::Sandbox::current().documentsPath() + "/" + name;
}

// The clock at a UTC date and time (the test runs in UTC).
inline void setClock(int year, int month, int day, int hour = 12, int minute = 0) {
  platform::DateComponents parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  parts.hour = hour;
  parts.minute = minute;
  platform::testing::clock().set(platform::Calendar(platform::TimeZone::gmt()).date(parts)->since1970());
}

// Records every event the intake receives, in posting order.
class EventLog {
 public:
  EventLog() { link(); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  // Again after a relaunch, which drops the intake.
  void link() {
    events.clear();
    MedalDataBaseMgr::linkRemoteMedals([this](int type, int p1, std::int64_t p2, const platform::Value&,
                                              platform::Date, MedalEnvironmentMgr&) { events.emplace_back(type, p1, p2); });
  }
  std::vector<PostedEvent> events;
};

// The market's rank requests, answered by the test.
class FakeRankRequests final : public MedalRankRequests {
 public:
  void sendRequestGetRankAndBeat(MedalRankItem medal, Reply reply) override {
    single.push_back(medal);
    replies.push_back(std::move(reply));
  }
  void sendRequestGetRanksAndBeats(std::vector<MedalRankItem> medals, Reply reply) override {
    batches.push_back(std::move(medals));
    replies.push_back(std::move(reply));
  }
  std::vector<MedalRankItem> single;
  std::vector<std::vector<MedalRankItem>> batches;
  std::vector<Reply> replies;
};

inline std::shared_ptr<FakeRankRequests> linkFakeRankRequests() {
  auto fake = std::make_shared<FakeRankRequests>();
  MedalRankRequests::link(fake);
  return fake;
}

class MedalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setDefault(platform::TimeZone::gmt());
    CvnApp::currentApp().loadInfo();
  }
};

}  // namespace medals_testing
