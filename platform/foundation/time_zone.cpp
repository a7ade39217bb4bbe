/*
 * Wraps ICU zones as shared immutable values that answer their name, offset and abbreviation.
 * Zones made by name, by offset or from the environment all pass through one helper that pairs the
 * ICU zone with its name. The default zone is a single value behind a mutex, read from the
 * environment on first use, replaced on request and forgotten at a reset. ICU counts in
 * milliseconds and callers in seconds, so offsets are converted at the border.
 */
#include "platform/foundation/time_zone.h"

#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/clock.h"
#include "platform/foundation/icu_bridge.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

using icu_bridge::toMillis;
using icu_bridge::unicode;
using icu_bridge::utf8;

namespace {

constexpr int kLargestOffset = 18 * 3600;

// The zone must not be null, as its name is read at once. Callers either check it with isUnknown
// or have just made it.
TimeZone adopt(std::unique_ptr<icu::TimeZone> zone) {
  icu::UnicodeString id;
  zone->getID(id);
  return TimeZone(std::make_shared<const TimeZone::Impl>(TimeZone::Impl{utf8(id), std::move(zone)}));
}

// ICU answers a name it does not know with the zone "Etc/Unknown", which behaves as GMT.
bool isUnknown(const std::unique_ptr<icu::TimeZone>& zone) {
  if (!zone) return true;
  icu::UnicodeString id;
  icu::UnicodeString unknownId;
  // getID fills the string it is given and returns a reference to it, so two strings are needed:
  // with one, the comparison would always hold.
  return zone->getID(id) == icu::TimeZone::getUnknown().getID(unknownId);
}

TimeZone zoneFromEnvironment() {
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  return isUnknown(host) ? TimeZone::gmt() : adopt(std::move(host));
}

struct DefaultZone {
  std::mutex mutex;
  // The environment is read once and again after each reset, so a test that changes it is seen.
  std::optional<TimeZone> zone;

  // The reset takes the mutex itself, so resets must not be run by a thread that holds it.
  DefaultZone() {
    registerReset("platform.time_zone", [this] {
      std::lock_guard lock(mutex);
      zone.reset();
    });
  }
};

DefaultZone& defaultZone() {
  static DefaultZone state;
  return state;
}

// The sign is taken apart first so that the divisions work on a positive number: -19800 gives
// 19800 / 3600 = 5 and 1800 / 60 = 30, hence "GMT-0530".
std::string offsetName(int seconds) {
  if (seconds == 0) return "GMT";
  int magnitude = std::abs(seconds);
  char name[16];
  std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                magnitude % 3600 / 60);
  return name;
}

}  // namespace

TimeZone TimeZone::local() {
  DefaultZone& state = defaultZone();
  std::lock_guard lock(state.mutex);
  if (!state.zone) state.zone = zoneFromEnvironment();
  return *state.zone;
}

void TimeZone::setDefault(TimeZone zone) {
  DefaultZone& state = defaultZone();
  std::lock_guard lock(state.mutex);
  state.zone = std::move(zone);
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(name)));
  if (isUnknown(zone)) return std::nullopt;
  return adopt(std::move(zone));
}

std::optional<TimeZone> TimeZone::forSecondsFromGMT(int seconds) {
  if (seconds < -kLargestOffset || seconds > kLargestOffset) return std::nullopt;
  // The range check above also keeps the product within an int: at most 64800 * 1000 = 64,800,000.
  return adopt(std::make_unique<icu::SimpleTimeZone>(seconds * 1000, unicode(offsetName(seconds))));
}

TimeZone TimeZone::gmt() {
  // ICU keeps ownership of the zone getGMT returns, so a clone is adopted.
  static const TimeZone zone = adopt(std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone()));
  return zone;
}

const std::string& TimeZone::name() const { return impl_->name; }

int TimeZone::secondsFromGMT(Date at) const {
  const icu::TimeZone& zone = *impl_->zone;
  // Without a usable date the answer is the standard offset, with no daylight saving.
  if (!icu_bridge::isPlaceable(at)) return zone.getRawOffset() / 1000;
  int32_t raw = 0;
  int32_t daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The false says the time is in GMT, not local wall time. New York in July gives -18,000,000 and
  // 3,600,000, together -14,400 seconds.
  zone.getOffset(toMillis(at), false, raw, daylight, status);
  if (U_FAILURE(status)) return zone.getRawOffset() / 1000;
  return (raw + daylight) / 1000;
}

int TimeZone::secondsFromGMT() const { return secondsFromGMT(Date::fromSince1970(nowSince1970())); }

std::string TimeZone::abbreviation(Date at) const {
  if (!icu_bridge::isPlaceable(at)) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString(u"z"), icu::Locale::getUS(), status);
  if (U_FAILURE(status)) return {};
  format.setTimeZone(*impl_->zone);
  icu::UnicodeString text;
  format.format(toMillis(at), text);
  return utf8(text);
}

}  // namespace platform
