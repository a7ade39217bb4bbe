#include "platform/foundation/date_formatter.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <functional>
#include <map>
#include <mutex>

#include "platform/foundation/icu_bridge.h"

namespace platform {

using icu_bridge::unicode;
using icu_bridge::utf8;

namespace {

// Two-digit years fall in the hundred years from here (1950-01-01 UTC), as on the phone; a fixed
// start also keeps parsing from depending on the wall clock, which ICU would otherwise read.
constexpr UDate kTwoDigitYearStart = -631152000000.0;

icu::DateFormat::EStyle icuStyle(DateFormatStyle style) {
  switch (style) {
    case DateFormatStyle::None: return icu::DateFormat::kNone;
    case DateFormatStyle::Short: return icu::DateFormat::kShort;
    case DateFormatStyle::Medium: return icu::DateFormat::kMedium;
    case DateFormatStyle::Long: return icu::DateFormat::kLong;
    case DateFormatStyle::Full: return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

}  // namespace

struct DateFormatter::Impl {
  Locale locale = Locale::current();
  TimeZone zone = TimeZone::local();
  std::optional<std::string> pattern;  // set by setDateFormat, cleared by a style
  DateFormatStyle dateStyle = DateFormatStyle::None;
  DateFormatStyle timeStyle = DateFormatStyle::None;
  std::optional<std::string> amSymbol;
  std::optional<std::string> pmSymbol;

  // Built on first use after a change and kept; null when there is nothing to format with.
  std::unique_ptr<icu::SimpleDateFormat> format;
  bool stale = true;

  void changed() { stale = true; }

  icu::SimpleDateFormat* current() {
    if (stale) {
      format = build();
      stale = false;
    }
    return format.get();
  }

  std::unique_ptr<icu::DateFormat> makeFormat() const {
    if (pattern) {
      if (pattern->empty()) return nullptr;
      UErrorCode status = U_ZERO_ERROR;
      auto made =
          std::make_unique<icu::SimpleDateFormat>(unicode(*pattern), icu_bridge::icuLocale(locale), status);
      return U_SUCCESS(status) ? std::move(made) : nullptr;
    }
    if (dateStyle == DateFormatStyle::None && timeStyle == DateFormatStyle::None) return nullptr;
    return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), icu_bridge::icuLocale(locale)));
  }

  std::unique_ptr<icu::SimpleDateFormat> build() const {
    std::unique_ptr<icu::DateFormat> made = makeFormat();
    // Styles come back as the base class; every locale's styles are simple patterns in fact.
    if (!dynamic_cast<icu::SimpleDateFormat*>(made.get())) return nullptr;
    std::unique_ptr<icu::SimpleDateFormat> format(static_cast<icu::SimpleDateFormat*>(made.release()));
    format->setTimeZone(icu_bridge::icuZone(zone));
    format->setLenient(false);
    UErrorCode status = U_ZERO_ERROR;
    format->set2DigitYearStart(kTwoDigitYearStart, status);
    if (amSymbol || pmSymbol) replaceMarkers(*format);
    return format;
  }

  void replaceMarkers(icu::SimpleDateFormat& format) const {
    auto symbols = std::make_unique<icu::DateFormatSymbols>(*format.getDateFormatSymbols());
    int32_t count = 0;
    const icu::UnicodeString* markers = symbols->getAmPmStrings(count);
    icu::UnicodeString replaced[2] = {count > 0 ? markers[0] : icu::UnicodeString(),
                                      count > 1 ? markers[1] : icu::UnicodeString()};
    if (amSymbol) replaced[0] = unicode(*amSymbol);
    if (pmSymbol) replaced[1] = unicode(*pmSymbol);
    symbols->setAmPmStrings(replaced, 2);
    format.adoptDateFormatSymbols(symbols.release());
  }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}

DateFormatter::DateFormatter(std::string pattern) : DateFormatter() { impl_->pattern = std::move(pattern); }

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern) {
  impl_->pattern = std::move(pattern);
  impl_->changed();
}

std::string DateFormatter::dateFormat() const {
  if (impl_->pattern) return *impl_->pattern;
  icu::SimpleDateFormat* format = impl_->current();
  if (!format) return {};
  icu::UnicodeString pattern;
  format->toPattern(pattern);
  return utf8(pattern);
}

void DateFormatter::setDateStyle(DateFormatStyle style) {
  impl_->dateStyle = style;
  impl_->pattern.reset();
  impl_->changed();
}

void DateFormatter::setTimeStyle(DateFormatStyle style) {
  impl_->timeStyle = style;
  impl_->pattern.reset();
  impl_->changed();
}

const Locale& DateFormatter::locale() const { return impl_->locale; }

void DateFormatter::setLocale(Locale locale) {
  impl_->locale = std::move(locale);
  impl_->changed();
}

const TimeZone& DateFormatter::timeZone() const { return impl_->zone; }

void DateFormatter::setTimeZone(TimeZone zone) {
  impl_->zone = std::move(zone);
  impl_->changed();
}

void DateFormatter::setAMSymbol(std::string symbol) {
  impl_->amSymbol = std::move(symbol);
  impl_->changed();
}

void DateFormatter::setPMSymbol(std::string symbol) {
  impl_->pmSymbol = std::move(symbol);
  impl_->changed();
}

std::string DateFormatter::stringFromDate(Date date) const {
  if (!icu_bridge::isPlaceable(date)) return {};
  icu::SimpleDateFormat* format = impl_->current();
  if (!format) return {};
  icu::UnicodeString text;
  format->format(icu_bridge::toMillis(date), text);
  return utf8(text);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  icu::SimpleDateFormat* format = impl_->current();
  if (!format) return std::nullopt;
  icu::UnicodeString input = unicode(text);
  icu::ParsePosition position(0);
  UDate millis = format->parse(input, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return icu_bridge::fromMillis(millis);
}

namespace {

std::optional<std::string> bestPattern(std::string_view skeleton, const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icu_bridge::icuLocale(locale), status));
  if (U_FAILURE(status) || !generator) return std::nullopt;
  icu::UnicodeString pattern = generator->getBestPattern(unicode(skeleton), status);
  if (U_FAILURE(status) || pattern.isEmpty()) return std::nullopt;
  return utf8(pattern);
}

}  // namespace

// A pattern generator reads a good part of the locale's data (a thousand blocks and a few hundred
// kilobytes of ICU's pages each time), and clocks ask every minute whether the locale uses a
// 24-hour clock; the locale data never changes while the program runs, so each answer is kept.
std::optional<std::string> dateFormatFromTemplate(std::string_view skeleton, const Locale& locale) {
  static std::mutex lock;
  static std::map<std::string, std::optional<std::string>, std::less<>> answers;
  std::string key = locale.identifier() + '|' + std::string(skeleton);
  std::lock_guard<std::mutex> guard(lock);
  if (auto known = answers.find(key); known != answers.end()) return known->second;
  std::optional<std::string> answer = bestPattern(skeleton, locale);
  answers.emplace(std::move(key), answer);
  return answer;
}

bool uses24HourClock(const Locale& locale) {
  std::optional<std::string> pattern = dateFormatFromTemplate("j", locale);
  if (!pattern) return false;
  // Quoted text is literal ("HH 'Uhr'"); only an unquoted "a" is the marker field.
  bool quoted = false;
  for (char c : *pattern) {
    if (c == '\'') quoted = !quoted;
    if (c == 'a' && !quoted) return false;
  }
  return true;
}

}  // namespace platform
