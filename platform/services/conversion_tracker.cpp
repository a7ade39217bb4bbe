#include "platform/services/conversion_tracker.h"

#include <mutex>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kConversionTrackerService = "conversion";

std::mutex& pingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string pingsPath() { return Sandbox::current().libraryPath() + "/ConversionPings.plist"; }
const KeptPlace pingsKept(&pingsPath);

// The pings sent so far. A damaged record is moved aside rather than overwritten, so it can still
// be looked at; the pings it held may then go out once more.
Dictionary readSentPings(const std::string& path) {
  if (!files::exists(path)) return {};
  Value sent = readPropertyList(path, PropertyListRoot::Dictionary);
  if (sent.isDictionary()) return sent.dictionaryItems();
  const std::string aside = files::moveAside(path);
  log("services", "conversion: unreadable record of sent pings moved to " + aside);
  return {};
}

}  // namespace

ConversionTracker& ConversionTracker::shared() {
  static ConversionTracker tracker;
  return tracker;
}

bool ConversionTracker::ping(const std::string& conversionId, const std::string& label, const std::string& value,
                             bool repeatable) {
  Dictionary arguments{{"conversionId", conversionId}, {"label", label}, {"value", value}, {"repeatable", repeatable}};
  bool sent = !conversionId.empty();
  if (sent && !repeatable) {
    std::lock_guard lock(pingMutex());
    const std::string path = pingsPath();
    Dictionary pings = readSentPings(path);
    const std::string key = conversionId + "/" + label;
    if (pings.contains(key)) {
      sent = false;
      arguments["skipped"] = "already sent";
    } else {
      pings[key] = Date::fromSince1970(nowSince1970());
      std::string error;
      // A lost marker costs one repeated ping, not the user's data: it is not flushed to disk.
      if (!writePropertyList(Value(std::move(pings)), path, &error, PropertyListFormat::XML,
                             files::Durability::Replaceable)) {
        log("services", "conversion: " + error);
      }
    }
  }
  arguments["sent"] = sent;
  recordServiceCall(kConversionTrackerService, "ping", std::move(arguments));
  return sent;
}

}  // namespace platform
