#pragma once
// Shared by the installed-apps tests: a fake process table, the hosts pointed at the loopback
// server, a runtime context, record answers of the server's shape, installed schemes, and a loader
// timing whose pauses only move its own time.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apps/info/app_info_cache.h"
#include "apps/info/app_info_data_loader.h"
#include "apps/info/app_info_manager_helper.h"
#include "net/net_test_support.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/url_opener.h"

namespace appstest {

// A /proc of the test's home with one folder per process name, pids from 100 up in the order
// given (so a later name of the list is later in the table).
inline void writeProcessTable(const std::vector<std::string>& names) {
  const std::string root = platform::testing::homePath() + "/proc";
  platform::SystemReaders::setProcRoot(root);
  platform::files::createDirectories(root);
  platform::files::writeFile(root + "/stat", "cpu  1 2 3 4\nbtime 1699990000\n");
  int pid = 100;
  for (const std::string& name : names) {
    const std::string folder = root + "/" + std::to_string(pid);
    platform::files::createDirectories(folder);
    platform::files::writeFile(folder + "/stat", std::to_string(pid) + " (" + name +
                                                     ") S 1 1 1 0 -1 0 0 0 0 0 5 3 0 0 20 0 1 0 100 1 1 1\n");
    platform::files::writeFile(folder + "/status", "Name:\t" + name + "\nUid:\t501\t501\t501\t501\n");
    ++pid;
  }
}

// A server record of the twelve keys; "empty" records carry "1" under "empty".
inline platform::Dictionary record(const std::string& id, const std::string& name, const std::string& level = "3",
                                   const std::string& figure = "1.0", const std::string& ownSchemes = "") {
  platform::Dictionary fields{{"id", platform::Value(id)},      {"ti", platform::Value("")},
                              {"en", platform::Value(name)},    {"Cn", platform::Value(name + "中")},
                              {"tw", platform::Value(name + "繁")}, {"p", platform::Value(name)},
                              {"u", platform::Value("")},       {"ou", platform::Value(ownSchemes)},
                              {"gn", platform::Value("")},      {"l", platform::Value(level)},
                              {"ph", platform::Value(figure)},  {"lo", platform::Value("http://img.test/" + id + ".png")}};
  return fields;
}

inline std::string json(const platform::Dictionary& dictionary) {
  return platform::writeJSON(platform::Value(dictionary)).value_or("");
}

// The record path on the server for a library entry and the scheme that opened.
inline std::string recordPath(const std::string& proname, const std::string& scheme) {
  platform::Value entry = platform::Value::dictionary({{"proname", platform::Value(proname)}});
  return "/dataenergy/" + AppInfoCache::getAppInfoLoadUrl(entry, scheme.empty() ? std::nullopt
                                                                                : std::optional<std::string>(scheme));
}

inline std::string plistText(const platform::Value& value) {
  return platform::serializePropertyList(value, platform::PropertyListFormat::XML).value_or("");
}

inline void installSchemes(std::set<std::string> schemes) {
  platform::UrlOpener::shared().setInstalledSchemes(std::move(schemes));
}

// Resources of the test's own: the runtime context's files and the given library.
inline void useLibrary(const platform::Value& library) {
  nettest::startApp();
  ASSERT_TRUE(platform::writePropertyList(library, platform::Resources::root() + "/url__proname.plist"));
}

// Pauses move only this timing's own clock, so a run's 30 s bound passes at once.
class StepTiming final : public AppsLoaderTiming {
 public:
  double now() override { return seconds_.load(); }
  void pause(double seconds) override {
    seconds_ = seconds_.load() + seconds;
    ++pauses_;
  }
  int pauses() const { return pauses_.load(); }

 private:
  std::atomic<double> seconds_ = 0;
  std::atomic<int> pauses_ = 0;
};

// Holds every probe of one URL until opened. The held probe runs on a worker that may outlive the
// gate (a scan that gives up leaves its run waiting here), so the query and the gate share the
// state the wait uses: whoever lets go last frees it.
class ProbeGate {
 public:
  explicit ProbeGate(std::string held = "gate://") : state_(std::make_shared<State>()) {
    AppInfoManagerHelper::setCanOpenQuery([state = state_, held = std::move(held)](std::string_view url) {
      if (url == held) state->hold();
      return platform::UrlOpener::shared().canOpenURL(url);
    });
  }
  ProbeGate(const ProbeGate&) = delete;
  ProbeGate& operator=(const ProbeGate&) = delete;
  ~ProbeGate() { release(); }
  void release() { state_->open(); }
  bool reached() const { return state_->reached(); }
  // reached() for a worker's use: it holds the gate's state, not the gate.
  std::function<bool()> reachedTest() const {
    return [state = state_] { return state->reached(); };
  }

 private:
  class State {
   public:
    void hold() {
      std::unique_lock lock(mutex_);
      reached_ = true;
      // Wakes a main loop that waits for this probe.
      platform::RunLoop::main().post([] {});
      changed_.wait(lock, [this] { return open_; });
    }
    void open() {
      std::lock_guard lock(mutex_);
      open_ = true;
      changed_.notify_all();
    }
    bool reached() {
      std::lock_guard lock(mutex_);
      return reached_;
    }

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool reached_ = false;
  };

  std::shared_ptr<State> state_;
};

// Only for a wait while a probe is held on purpose, which settle() would wait out: runs the main
// loop until the condition, made true by work posted to it (the gate's post, a run's end), holds.
inline bool spinUntil(const std::function<bool()>& condition) {
  return platform::RunLoop::main().runUntil(condition, 10);
}

}  // namespace appstest
