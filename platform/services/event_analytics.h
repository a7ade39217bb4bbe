#pragma once
// Session-based event analytics: the application reports a version, starts a session with its key
// and logs named events, with or without parameters, and errors. Recorded (service "events") and
// logged; nothing leaves the machine.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

class EventAnalytics {
 public:
  static EventAnalytics& shared();

  // The version reported with the session; set before it starts.
  void setAppVersion(std::string version);
  // Starts the session; an empty key starts nothing and answers false. A second start keeps the
  // session of the first.
  bool startSession(std::string apiKey);
  bool isSessionStarted() const;
  std::string sessionKey() const;

  // Each answers whether a session was running to take the event; the call is recorded either way.
  bool logEvent(std::string_view name);
  bool logEvent(std::string_view name, const Dictionary& parameters);
  // Errors are kept whether or not a session runs, so a crash before the start is still reported.
  void logError(std::string_view name, std::string_view message, std::string_view details);

  EventAnalytics(const EventAnalytics&) = delete;
  EventAnalytics& operator=(const EventAnalytics&) = delete;

 private:
  EventAnalytics() = default;
  bool record(std::string_view name, std::optional<Dictionary> parameters);
};

}  // namespace platform
