#pragma once
// Private to the dates sources: the ICU objects behind TimeZone and Locale, and the conversions
// between our texts and dates and ICU's. Include from source files only; it pulls in ICU.

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/value.h"

namespace platform {

struct TimeZone::Impl {
  std::string name;
  std::unique_ptr<const icu::TimeZone> zone;
};

namespace icu_bridge {

icu::UnicodeString unicode(std::string_view utf8);
std::string utf8(const icu::UnicodeString& text);

inline icu::Locale icuLocale(const Locale& locale) { return icu::Locale(locale.identifier().c_str()); }
inline const icu::TimeZone& icuZone(const TimeZone& zone) { return *zone.impl().zone; }

// ICU counts milliseconds since 1970 and cannot place NaN or infinities.
inline bool isPlaceable(Date date) { return std::isfinite(date.sinceReferenceDate); }
inline UDate toMillis(Date date) { return date.since1970() * 1000.0; }
inline Date fromMillis(UDate millis) { return Date::fromSince1970(millis / 1000.0); }

}  // namespace icu_bridge
}  // namespace platform
