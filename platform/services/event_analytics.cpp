/*
 * Keeps the state of one analytics session and writes each reported call to the service journal.
 * startSession stores the key, and from then on logEvent reports that a session took the event;
 * before that it still records but answers false. The version and key share one mutex, which is
 * released before a journal entry is written.
 */
#include "platform/services/event_analytics.h"

#include <mutex>

#include "platform/foundation/reset_registry.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kEventAnalyticsService = "events";

// There is no separate running flag: a non-empty apiKey means that a session has started.
struct EventSessionState {
  std::mutex mutex;
  std::string appVersion;
  std::string apiKey;
};

EventSessionState& session() {
  static EventSessionState* instance = [] {
    auto* created = new EventSessionState;
    registerReset("services.events", [created] {
      std::lock_guard lock(created->mutex);
      created->appVersion.clear();
      created->apiKey.clear();
    });
    return created;
  }();
  return *instance;
}

}  // namespace

EventAnalytics& EventAnalytics::shared() {
  static EventAnalytics analytics;
  // Creates the state early so that its reset is registered with the first use of the object.
  session();
  return analytics;
}

void EventAnalytics::setAppVersion(std::string version) {
  // Recorded first because the string is moved away below.
  recordServiceCall(kEventAnalyticsService, "setAppVersion", {{"version", version}});
  EventSessionState& s = session();
  std::lock_guard lock(s.mutex);
  s.appVersion = std::move(version);
}

bool EventAnalytics::startSession(std::string apiKey) {
  EventSessionState& s = session();
  // Copies the key before it can be moved, so a refused start also shows which key was tried.
  Dictionary arguments{{"apiKey", apiKey}};
  bool started = false;
  {
    std::lock_guard lock(s.mutex);
    arguments["appVersion"] = s.appVersion;
    // Test and assignment share one lock, so of two threads starting at once only one succeeds.
    // After a start with "A", a start with "B" answers false and "A" stays.
    if (!apiKey.empty() && s.apiKey.empty()) {
      s.apiKey = std::move(apiKey);
      started = true;
    }
  }
  arguments["started"] = started;
  recordServiceCall(kEventAnalyticsService, "startSession", std::move(arguments));
  return started;
}

bool EventAnalytics::isSessionStarted() const {
  EventSessionState& s = session();
  std::lock_guard lock(s.mutex);
  return !s.apiKey.empty();
}

std::string EventAnalytics::sessionKey() const {
  EventSessionState& s = session();
  std::lock_guard lock(s.mutex);
  return s.apiKey;
}

bool EventAnalytics::logEvent(std::string_view name) { return record(name, std::nullopt); }

bool EventAnalytics::logEvent(std::string_view name, const Dictionary& parameters) { return record(name, parameters); }

bool EventAnalytics::record(std::string_view name, std::optional<Dictionary> parameters) {
  const bool taken = isSessionStarted();
  Dictionary arguments{{"name", name}, {"session", taken}};
  // Tells the two logEvent forms apart in the journal: no parameters leaves the entry out, while
  // an empty dictionary is still recorded.
  if (parameters) arguments["parameters"] = std::move(*parameters);
  recordServiceCall(kEventAnalyticsService, "logEvent", std::move(arguments));
  return taken;
}

void EventAnalytics::logError(std::string_view name, std::string_view message, std::string_view details) {
  recordServiceCall(kEventAnalyticsService, "logError", {{"name", name}, {"message", message}, {"details", details}});
}

}  // namespace platform
