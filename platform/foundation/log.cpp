#include "platform/foundation/log.h"

#include <algorithm>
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

// A log line carries outside text (server answers, pushes, file contents): it is kept to one line
// of bounded length, with control characters written as escapes, so that it can neither forge
// another line nor send terminal escapes.
constexpr std::size_t kMostLogBytes = 4096;

bool needsCleaning(std::string_view message) {
  if (message.size() > kMostLogBytes) return true;
  return std::any_of(message.begin(), message.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

void appendEscaped(std::string& line, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == '\n') {
    line += "\\n";
  } else if (byte < 0x20 || byte == 0x7f) {
    static constexpr char kHex[] = "0123456789abcdef";
    line += "\\x";
    line += kHex[byte >> 4];
    line += kHex[byte & 0xF];
  } else {
    line += c;
  }
}

// The bound holds for the line as written: an escape takes up to four bytes, so a message of control
// characters is cut sooner. A cut never splits a character.
std::string cleaned(std::string_view message) {
  std::string line;
  line.reserve(std::min(message.size(), kMostLogBytes) + 32);
  std::size_t taken = 0;
  for (; taken < message.size(); ++taken) {
    const std::size_t before = line.size();
    appendEscaped(line, message[taken]);
    if (line.size() > kMostLogBytes) {
      line.resize(before);
      break;
    }
  }
  while (taken < message.size() && taken > 0 && (static_cast<unsigned char>(message[taken]) & 0xC0) == 0x80) {
    --taken;
    line.pop_back();
  }
  if (taken < message.size()) line += " ... (" + std::to_string(message.size() - taken) + " bytes more)";
  return line;
}

// Hands a clean line to the sink, or to standard error.
void emit(std::string_view area, std::string_view message) {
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

}  // namespace

void log(std::string_view area, std::string_view message) {
  if (needsCleaning(area) || needsCleaning(message)) {
    emit(cleaned(area), cleaned(message));
  } else {
    emit(area, message);
  }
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
