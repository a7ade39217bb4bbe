/*
 * Keeps the latest service calls in a bounded queue and writes each recorded call to the log as
 * one line of text. record() first turns the arguments into text, then stores them under the mutex
 * and logs after releasing it. The readers return copies, so their callers can go through the
 * results while other threads go on recording.
 */
#include "platform/services/service_journal.h"

#include <deque>
#include <mutex>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

struct JournalState {
  std::mutex mutex;
  std::deque<ServiceCall> calls;
};

JournalState& journalState() {
  static JournalState* instance = [] {
    auto* created = new JournalState;
    registerReset("services.journal", [created] {
      std::lock_guard lock(created->mutex);
      created->calls.clear();
    });
    return created;
  }();
  return *instance;
}

// Declared ahead because describe() and describeArray() call each other for nested values.
std::string describe(const Value& value);

std::string describeArray(const Array& items) {
  std::string text = "(";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    text += describe(items[i]);
  }
  return text + ")";
}

std::string describe(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Data:
      // Only the size is shown, so image bytes do not flood the log: 3 bytes read as <3 bytes>.
      return "<" + std::to_string(value.data().size()) + " bytes>";
    case Value::Kind::Array:
      return describeArray(value.arrayItems());
    case Value::Kind::Dictionary:
      // Nested dictionaries take the same key=value form as the top level, by recursion through
      // describeServiceArguments().
      return "{" + describeServiceArguments(value.dictionaryItems()) + "}";
    case Value::Kind::Nil:
      return "nil";
    default:
      return value.description();
  }
}

}  // namespace

Array textArray(const std::vector<std::string>& texts) {
  Array items;
  for (const std::string& text : texts) items.emplace_back(text);
  return items;
}

std::string describeServiceArguments(const Dictionary& arguments) {
  std::string text;
  for (const auto& [key, value] : arguments) {
    if (!text.empty()) text += ", ";
    text += key + "=" + describe(value);
  }
  return text;
}

ServiceJournal& ServiceJournal::shared() {
  static ServiceJournal journal;
  // Makes sure the state and its reset are registered once the journal has been obtained.
  journalState();
  return journal;
}

void ServiceJournal::record(std::string_view service, std::string_view name, Dictionary arguments) {
  std::string line = std::string(service) + "." + std::string(name);
  // The line has to be built before the arguments are moved into the queue below.
  if (!arguments.empty()) line += " " + describeServiceArguments(arguments);
  {
    JournalState& s = journalState();
    std::lock_guard lock(s.mutex);
    s.calls.push_back({std::string(service), std::string(name), std::move(arguments)});
    // One call goes in and at most one comes out, so the queue never stays above its capacity and
    // the oldest call is lost first.
    if (s.calls.size() > kServiceJournalCapacity) s.calls.pop_front();
  }
  // Outside the block above, so a slow log does not hold up other threads that use the journal.
  log("services", line);
}

std::vector<ServiceCall> ServiceJournal::calls() const {
  JournalState& s = journalState();
  std::lock_guard lock(s.mutex);
  return {s.calls.begin(), s.calls.end()};
}

std::vector<ServiceCall> ServiceJournal::calls(std::string_view service) const {
  JournalState& s = journalState();
  std::lock_guard lock(s.mutex);
  std::vector<ServiceCall> found;
  for (const ServiceCall& call : s.calls) {
    if (call.service == service) found.push_back(call);
  }
  return found;
}

std::vector<ServiceCall> ServiceJournal::calls(std::string_view service, std::string_view name) const {
  std::vector<ServiceCall> found = calls(service);
  // Works on the copy returned by the overload above, so it needs no lock and leaves the journal
  // itself unchanged.
  std::erase_if(found, [&](const ServiceCall& call) { return call.name != name; });
  return found;
}

void ServiceJournal::clear() {
  JournalState& s = journalState();
  std::lock_guard lock(s.mutex);
  s.calls.clear();
}

}  // namespace platform
