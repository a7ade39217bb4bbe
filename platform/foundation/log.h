#pragma once
// The console log. Lines go to standard error unless a sink is installed (tests capture lines to
// check that something was reported; the host may write them to a file as well).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes one line tagged with its area ("net", "ui", "battery"...).
void log(std::string_view area, std::string_view message);
// Writes the line only the first time this key is seen in the process (reset between tests).
void logOnce(std::string_view key, std::string_view area, std::string_view message);

using LogSink = std::function<void(std::string_view area, std::string_view message)>;
// Replaces the sink; an empty sink puts standard error back.
void setLogSink(LogSink sink);

// Collects log lines while it lives, for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> lines() const;  // "area: message"
  bool contains(std::string_view fragment) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
