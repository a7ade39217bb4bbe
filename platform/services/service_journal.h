#pragma once
// The record of calls made to the outside-service stand-ins. Every service writes each call here
// and to the log (area "services"), so tests can inspect what the application asked for and a
// person can follow it in the console.
//
// Only the most recent calls are kept (kServiceJournalCapacity), so that a long run of the
// application does not grow without end. Thread-safe.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

struct ServiceCall {
  std::string service;  // "analytics", "chatapp", "keychain"...
  std::string name;     // the operation, such as "sendEvent"
  Dictionary arguments;
};

inline constexpr std::size_t kServiceJournalCapacity = 2000;

class ServiceJournal {
 public:
  static ServiceJournal& shared();

  void record(std::string_view service, std::string_view name, Dictionary arguments = {});
  std::vector<ServiceCall> calls() const;
  std::vector<ServiceCall> calls(std::string_view service) const;
  std::vector<ServiceCall> calls(std::string_view service, std::string_view name) const;
  void clear();

  ServiceJournal(const ServiceJournal&) = delete;
  ServiceJournal& operator=(const ServiceJournal&) = delete;

 private:
  ServiceJournal() = default;
};

// Records one call on the shared journal.
inline void recordServiceCall(std::string_view service, std::string_view name, Dictionary arguments = {}) {
  ServiceJournal::shared().record(service, name, std::move(arguments));
}

// A list of texts as a recordable array.
Array textArray(const std::vector<std::string>& texts);

// A one-line rendering of call arguments for the log: "key=value, ..." with data shown by size.
std::string describeServiceArguments(const Dictionary& arguments);

}  // namespace platform
