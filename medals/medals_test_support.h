#pragma once
// What the medal tests share: a fixture in UTC with the information file (and so the medal salt)
// loaded, the events the intake receives in order, the market's request hub over the loopback
// server, and short ways to move time and to read the stored files.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "market/data/hub/medal_check_value_port.h"
#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/medal_pictures.h"
#include "medals/store/medal_rank_requests.h"
#include "net/config/commom_url.h"
#include "platform/device/reachability.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"

namespace medals_testing {

// Tests wait for the program only through the settle point, and let time pass with settleFor, so
// that what the bus, the network and the workers hand back in between acts at its time.
using platform::testing::settle;
using platform::testing::settleFor;

// Fetches the medal pictures at these addresses into the medal store and waits for them: true when
// every one is kept.
inline bool keepMedalPictures(const std::vector<std::string>& urls) {
  MedalPictures::shared().fetch(urls, {});
  settle();
  for (const std::string& url : urls) {
    if (!MedalPictures::shared().has(url)) return false;
  }
  return true;
}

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
  EventLog() { listen(); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  // Again after a relaunch, which drops the notification center.
  void listen() {
    events.clear();
    observation_ = platform::NotificationCenter::defaultCenter().observe(
        MedalDataBaseMgr::kDidPostEventNotification, nullptr, [this](const platform::Notification& note) {
          events.emplace_back(platform::valueFor(note.userInfo, "t").intValue(),
                              platform::valueFor(note.userInfo, "p1").intValue(),
                              platform::valueFor(note.userInfo, "p2").integerValue());
        });
  }
  std::vector<PostedEvent> events;

 private:
  platform::ScopedObservation observation_;
};

// The market's medal request hub over the loopback server, with the rank requests signed: what
// the medals asked for, and the rank replies the test gives.
class MedalHubServer {
 public:
  MedalHubServer() { connect(); }
  // Again after a relaunch, which drops the hosts, the network and the ports.
  void connect() {
    for (const char* market : {server_host::kMarket, "market-intl"}) platform::ServerHosts::shared().set(market, server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    medalCheckValuePort().install(std::make_shared<Signed>());
  }
  // The medals of each rank request, in the order sent; `single` picks the one-medal requests sent
  // at an award (or the launch's batches).
  std::vector<std::vector<MedalRankItem>> rankRequests(bool single) {
    settle();
    std::vector<std::vector<MedalRankItem>> asked;
    for (const platform::testing::ServedRequest& request : server.requests()) {
      if (request.path != "/rpc/Medal/getMrank" || request.query.empty() != single) continue;
      std::vector<MedalRankItem> medals;
      const platform::Value ids = platform::parseJSON(request.formFields()[0].second);
      for (const platform::Value& id : ids.arrayItems()) {
        medals.push_back({id["bid"].intValue(), id["id"].intValue()});
      }
      asked.push_back(medals);
    }
    return asked;
  }
  void answerRanks(const std::string& body) {
    server.route("/rpc/Medal/getMrank", platform::testing::Reply{.body = body});
  }

  platform::testing::HttpTestServer server;

 private:
  class Signed final : public MedalCheckValuePort {
   public:
    std::optional<std::string> getDataCheckValue(std::span<const std::uint8_t> bytes) const override {
      return ConfigFileUtility::getDataCheckValue(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
  };
};

class MedalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setDefault(platform::TimeZone::gmt());
    CvnApp::currentApp().loadInfo();
  }
};

}  // namespace medals_testing
