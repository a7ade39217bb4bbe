#pragma once
// Shared by the wallpaper tests: wallpaper items and page replies, a loopback wallpaper server that
// the service's URLs point at, the network up, and a listener that keeps every notification of the
// three lists. Included by tests only.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "appearance/wallpapers/wallpaper_reply.h"
#include "platform/device/reachability.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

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

// Answers held back until the test lets them go, so that a test sees its screens while a download
// is still on its way however busy the machine is.
class ReplyGate {
 public:
  platform::fixtures::LoopbackServer::Handler hold(platform::testing::Reply reply) {
    return [this, reply = std::move(reply)](const platform::fixtures::ServedRequest&) {
      std::unique_lock lock(mutex_);
      opened_.wait(lock, [this] { return open_; });
      return reply;
    };
  }
  void letGo() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

class WallpaperServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ServerHosts::shared().set("wallpaper", server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  }
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override {
    held.letGo();
    platform::testing::settle();
    platform::Reachability::setOverride(std::nullopt);
  }

  // The replies announced so far, once the program is at rest.
  std::size_t settledPosts() {
    platform::testing::settle();
    return listener.posts.size();
  }

  ReplyGate held;  // outlives the server, whose threads may wait on it
  platform::testing::HttpTestServer server;
  WallpaperListener listener;
};

}  // namespace wallpapertest

#include "appearance/wallpapers/wallpaper_view_controller.h"
#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/file_manager.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace wallpapertest {

// The share panel's target buttons, in the order of the string table's list.
inline void collectShareTargets(const platform::View& view, std::vector<std::shared_ptr<platform::Button>>& found) {
  for (const auto& subview : view.subviews()) {
    if (auto button = std::dynamic_pointer_cast<platform::Button>(subview)) {
      for (const void* target : button->allTargets()) {
        const auto actions = button->actionsForTarget(target, platform::ControlEvent::kTouchUpInside);
        if (std::find(actions.begin(), actions.end(), "_on_select:") != actions.end()) found.push_back(button);
      }
    }
    collectShareTargets(*subview, found);
  }
}

// The wallpaper screen over a plain root page in a key window, against the loopback server, whose
// three lists answer pages of 30 from lists of `total` items.
class WallpaperScreenTest : public WallpaperServerTest {
 protected:
  void SetUp() override {
    WallpaperServerTest::SetUp();
    platform::Resources::setRoot(platform::testing::resourcesPath());
    useLanguage("zh-Hans");
    useScreen(568);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }

  static void useLanguage(const std::string& language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(language == "en" ? "en_US" : "zh_CN");
  }

  static void useScreen(double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
  }

  void serveLists(int total, int pages = 5) {
    for (int page = 0; page < pages; ++page) {
      const std::string number = std::to_string(page);
      server.route("/mh/wp-t6-p" + number + ".json", jsonReply(wallpaperPage(page * 30, 30, total)));
      server.route("/mh/hot-p" + number + ".json", jsonReply(wallpaperPage(1000 + page * 30, 30, total)));
      server.route("/mh/rand-p" + number + ".json", jsonReply(wallpaperPage(2000 + page * 30, 30, total)));
    }
  }

  // The project's own wallpaper answers (platform/fixtures/answers/wallpaper): the list pages with
  // their pictures, at this server's address.
  void serveFixtureAnswers() {
    const std::string folder = platform::fixtures::FixtureServer::defaultAnswersFolder() + "/wallpaper/";
    const std::string base = server.url("");
    for (const std::string& name : platform::files::list(folder + "mh")) {
      std::string body = platform::files::readText(folder + "mh/" + name).value_or("");
      for (std::size_t at = body.find("$(server:wallpaper)"); at != std::string::npos; at = body.find("$(server:wallpaper)")) {
        body.replace(at, std::string("$(server:wallpaper)").size(), base);
      }
      server.route("/mh/" + name, platform::testing::Reply{.body = body});
    }
    for (const std::string& name : platform::files::list(folder + "wp")) {
      server.route("/wp/" + name, platform::testing::Reply{.headers = {{"Content-Type", "image/jpeg"}},
                                                           .body = platform::files::readText(folder + "wp/" + name).value_or("")});
    }
  }

  // Shows the screen and runs its first turn: the pages it asks for are still on their way.
  std::shared_ptr<WallpaperViewController> pushScreen() {
    auto screen = WallpaperViewController::create();
    navigation->pushViewController(screen, false);
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }

  // The grid's items once the program is at rest.
  static std::size_t settledItems(WallpaperBaseTableView& grid) {
    platform::testing::settle();
    return grid.data() ? grid.data()->size() : 0;
  }

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
  std::shared_ptr<platform::NavigationController> navigation = std::make_shared<platform::NavigationController>(root);
};

}  // namespace wallpapertest
