#pragma once
// Time zones by IANA name or fixed offset, backed by ICU's zone data.
//
// The process has one default zone. The phone distinguishes its default, local and system zones;
// here they are all `TimeZone::local()`, so that a test setting the zone controls every reading.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

class TimeZone {
 public:
  // The default zone: the one set by setDefault, else the zone of the environment (TZ, then the
  // system's configured zone), else GMT.
  static TimeZone local();
  // Replaces the default zone for the whole process until the next reset.
  static void setDefault(TimeZone zone);

  // A zone by IANA name ("Asia/Shanghai") or ICU custom name ("GMT+08:00"); nullopt when ICU
  // does not know the name.
  static std::optional<TimeZone> named(std::string_view name);
  // A fixed zone named "GMT" or "GMT+0800" style; nullopt beyond 18 hours either way.
  static std::optional<TimeZone> forSecondsFromGMT(int seconds);
  static TimeZone gmt();

  const std::string& name() const;
  // The offset from GMT in seconds at a date, daylight saving included.
  int secondsFromGMT(Date at) const;
  // The offset now, by the installed clock.
  int secondsFromGMT() const;
  // ICU's short name of the zone at a date in English: "EST"/"EDT" where English has one,
  // otherwise the offset form "GMT+8". Fixed rather than following the current locale, as the
  // phone's abbreviations are.
  std::string abbreviation(Date at) const;

  friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.name() == b.name(); }

  // The ICU side, for the dates sources only. Zones are immutable and share it between copies.
  struct Impl;
  explicit TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  const Impl& impl() const { return *impl_; }

 private:
  std::shared_ptr<const Impl> impl_;
};

}  // namespace platform
