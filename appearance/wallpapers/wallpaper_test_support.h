#pragma once
// Shared by the wallpaper tests: wallpaper items and page replies, a loopback wallpaper server that
// the service's URLs point at, the network up, and a listener that keeps every notification of the
// three lists. Included by tests only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appearance/wallpapers/wallpaper_reply.h"
#include "platform/device/reachability.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"

namespace wallpapertest {

using platform::Array;
using platform::Dictionary;
using platform::Value;

inline Value wallpaperElement(int id) {
  const Value count(id * 7);
  Value element = Value::dictionary({{"id", id},
                                     {"bu", "http://127.0.0.1/full/" + std::to_string(id) + ".jpg"},
                                     {"su", "http://127.0.0.1/thumb/" + std::to_string(id) + ".jpg"}});
  element.set("c", count);
  return element;
}

// Items first to first + count − 1, in a reply of that list size.
inline Value wallpaperPage(int first, int count, int total, double mtime = 0) {
  Array data;
  for (int id = first; id < first + count; ++id) data.push_back(wallpaperElement(id));
  Value reply = Value::dictionary({{"code", 0}, {"total", total}, {"count", count}, {"data", Value(std::move(data))}});
  if (mtime > 0) reply.set("mtime", mtime);
  return reply;
}

inline Array wallpaperItems(int count) {
  Array items;
  for (int id = 0; id < count; ++id) {
    items.push_back(Value::dictionary({{"id", id},
                                       {"bu", "http://127.0.0.1/full/" + std::to_string(id) + ".jpg"},
                                       {"su", "http://127.0.0.1/thumb/" + std::to_string(id) + ".jpg"},
                                       {"c", id * 7}}));
  }
  return items;
}

inline platform::testing::Reply jsonReply(const Value& value) {
  return platform::testing::Reply{.body = platform::writeJSON(value).value_or("")};
}

class WallpaperListener {
 public:
  WallpaperListener() {
    for (const char* name : {wallpaper::kFetchWallpaperNotification, wallpaper::kFetchHotWallpaperNotification,
                             wallpaper::kFetchRandomWallpaperNotification}) {
      observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
          name, nullptr, [this](const platform::Notification& n) { posts.push_back({n.name, n.userInfo}); }));
    }
  }
  struct Post {
    std::string name;
    Dictionary info;
  };
  std::vector<Post> posts;

 private:
  std::vector<platform::ScopedObservation> observations_;
};

class WallpaperServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ServerHosts::shared().set("wallpaper", server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  bool waitForPosts(std::size_t count) {
    return platform::RunLoop::main().runUntil([&] { return listener.posts.size() >= count; }, 10);
  }

  platform::testing::HttpTestServer server;
  WallpaperListener listener;
};

}  // namespace wallpapertest
