#include "platform/foundation/log.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

struct Logger {
  std::mutex mutex;
  LogSink sink;
  std::set<std::string, std::less<>> onceKeys;
};

Logger& logger() {
  static Logger* instance = [] {
    auto* created = new Logger;
    registerReset("platform.log", [created] {
      std::lock_guard lock(created->mutex);
      created->onceKeys.clear();
    });
    return created;
  }();
  return *instance;
}

}  // namespace

void log(std::string_view area, std::string_view message) {
  Logger& l = logger();
  LogSink sink;
  {
    std::lock_guard lock(l.mutex);
    sink = l.sink;
  }
  if (sink) {
    sink(area, message);
    return;
  }
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(area.size()), area.data(), static_cast<int>(message.size()),
               message.data());
}

void logOnce(std::string_view key, std::string_view area, std::string_view message) {
  Logger& l = logger();
  {
    std::lock_guard lock(l.mutex);
    if (!l.onceKeys.emplace(key).second) return;
  }
  log(area, message);
}

void setLogSink(LogSink sink) {
  Logger& l = logger();
  std::lock_guard lock(l.mutex);
  l.sink = std::move(sink);
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  setLogSink([weak](std::string_view area, std::string_view message) {
    if (auto state = weak.lock()) {
      std::lock_guard lock(state->mutex);
      state->lines.push_back(std::string(area) + ": " + std::string(message));
    }
  });
}

LogCapture::~LogCapture() { setLogSink(nullptr); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(state_->mutex);
  return state_->lines;
}

bool LogCapture::contains(std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& line : state_->lines) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform
