/*
 * Helpers the statistics recorder uses on texts, dictionaries, lists, dates and timers. Several
 * build on each other: tqmStat_valueText() settles how a value is written as text, for the URL
 * query of tqmStat_v5Join() and for joined lists alike, and the query escapes its parts with
 * tqmStat_urlEncode(). Merging dictionaries rests on the copy function, and fetching a typed entry
 * falls back on the one that creates it. Apart from a date formatter cached per thread, the code
 * here keeps no state between calls.
 */
#include "net/stats/tqm_stat_extensions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "common/foundation/utf16.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"

namespace {

constexpr std::string_view kStatRandomAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr char kStatUpperHex[] = "0123456789ABCDEF";
constexpr char kStatLowerHex[] = "0123456789abcdef";
constexpr double kStatSecondsPerDay = 86400;

// What a URL may hold, less the characters the recorder escapes besides: letters, digits and -._~
bool isKeptInStatUrl(unsigned char c) {
  // The ranges are spelled out so that the result doesn't depend on the C locale; bytes from 0x80
  // up fail them all and get escaped.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// One formatter per thread, remade only when what it formats with has changed.
struct StatThreadFormatter {
  std::string pattern;
  std::string locale;
  std::string zone;
  std::unique_ptr<platform::DateFormatter> formatter;
};

}  // namespace

namespace NSString_TqmStat {

// Works byte by byte, so a character beyond ASCII gives one escape per UTF-8 byte: "a b" becomes
// "a%20b" and "é" becomes "%C3%A9".
std::string tqmStat_urlEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // char may be signed; without the cast a byte such as 0xC3 would be negative and index outside
    // the digit table. As unsigned it gives 12 and 3, hence "C3".
    const auto c = static_cast<unsigned char>(ch);
    if (isKeptInStatUrl(c)) {
      out += ch;
      continue;
    }
    out += '%';
    out += kStatUpperHex[c >> 4];
    out += kStatUpperHex[c & 0xF];
  }
  return out;
}

}  // namespace NSString_TqmStat

namespace NSString_TqmStatV5 {

// "ios_battery_func_using#with_args" gives "ios_battery_func_using". Without a '#', find() returns
// npos and substr() keeps the whole name.
std::string tqmStat_realActionName(std::string_view name) { return std::string(name.substr(0, name.find('#'))); }

std::string tqmStat_randomStringOfLength(std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    // The bound comes from the alphabet's own size, 62 here, so the alphabet can change without
    // touching this line.
    out += kStatRandomAlphabet[platform::random::arc4randomUniform(
        static_cast<std::uint32_t>(kStatRandomAlphabet.size()))];
  }
  return out;
}

// Writes each UTF-16 unit in hex without leading zeros: "A" gives "41", a line feed just "a". A
// character outside the basic plane is two units, so U+1F600 gives "d83dde00".
std::string tqmStat_toHex(std::string_view text) {
  std::string out;
  for (char16_t unit : utf16::fromUtf8(text)) {
    std::string digits;
    unsigned value = unit;
    // A do loop, so that a zero unit still yields one digit, "0". The digits come out lowest first
    // and are therefore inserted at the front.
    do {
      digits.insert(digits.begin(), kStatLowerHex[value & 0xF]);
      value >>= 4;
    } while (value != 0);
    out += digits;
  }
  return out;
}

}  // namespace NSString_TqmStatV5

namespace NSDictionary_TqmStatV5 {

std::string tqmStat_valueText(const platform::Value& value) {
  if (value.isDate()) {
    // A date from a damaged record may lie past what milliseconds in 64 bits can hold.
    constexpr double kLimitSeconds = 9.2e15;
    const double since1970 = value.date().since1970();
    // The fraction is dropped before the scaling, so 1.9 seconds gives "1000". The limit keeps the
    // product at 9.2e18, just under the 64-bit maximum of about 9.22e18; NaN becomes 0 because
    // clamp would let it through to an undefined integer conversion.
    const double seconds = std::isnan(since1970) ? 0 : std::clamp(std::trunc(since1970), -kLimitSeconds, kLimitSeconds);
    return std::to_string(static_cast<std::int64_t>(seconds) * 1000);
  }
  if (value.isText()) return value.text();
  return value.description();
}

// Key and value are escaped separately, so an '&' or '=' inside them can't be taken for a divider:
// key "a" with text "1&2" gives "a=1%262". Each pair adds at least '=', so an empty out reliably
// means the first pair.
std::string tqmStat_v5Join(const platform::Dictionary& dictionary) {
  std::string out;
  for (const auto& [key, value] : dictionary) {
    if (!out.empty()) out += '&';
    out += NSString_TqmStat::tqmStat_urlEncode(key);
    out += '=';
    out += NSString_TqmStat::tqmStat_urlEncode(tqmStat_valueText(value));
  }
  return out;
}

}  // namespace NSDictionary_TqmStatV5

namespace NSData_TqmStatV5 {

// Bytes are read as signed, so 0xFF gives -1; an index past the end is therefore told by nullopt
// and not by a special number.
std::optional<std::int8_t> tqmStat_characterAtIndex(const platform::Data& data, std::size_t index) {
  if (index >= data.size()) return std::nullopt;
  return static_cast<std::int8_t>(data[index]);
}

}  // namespace NSData_TqmStatV5

namespace NSDictionary_TqmStat {

// Keys already in the target are overwritten. Copying a dictionary onto itself would change
// nothing and is skipped.
void tqmStat_copyToDictionary(const platform::Dictionary& dictionary, platform::Dictionary* other) {
  if (other == nullptr || other == &dictionary) return;
  for (const auto& [key, value] : dictionary) (*other)[key] = value;
}

// On a shared key the second dictionary wins; recordFuncUsing() relies on this order. Neither
// argument is changed.
platform::Dictionary tqmStat_combineDictionary(const platform::Dictionary& dictionary,
                                               const platform::Dictionary& other) {
  if (other.empty()) return dictionary;
  if (dictionary.empty()) return other;
  platform::Dictionary combined = dictionary;
  tqmStat_copyToDictionary(other, &combined);
  return combined;
}

std::string tqmStat_joinBy(const platform::Dictionary& dictionary, std::string_view separator,
                           const std::function<std::optional<std::string>(const std::string& key,
                                                                          const platform::Value& value)>& converter,
                           bool ignoreNull) {
  std::string out;
  for (const auto& [key, value] : dictionary) {
    const std::optional<std::string> piece = converter(key, value);
    if (!piece && ignoreNull) continue;
    // The divider depends on out already holding text, not on a count: the pieces "", "a" and ""
    // joined by ',' give "a,".
    if (!out.empty()) out += separator;
    out += piece.value_or(std::string());
  }
  return out;
}

}  // namespace NSDictionary_TqmStat

namespace NSMutableDictionary_TqmStat {

// Overwrites whatever the key held with an empty value of the kind. The reference leads into the
// dictionary, so the caller can fill the entry in place.
platform::Value& tqmStat_setObjectWithType(platform::Dictionary& dictionary, platform::Value::Kind kind,
                                           const std::string& key) {
  using Kind = platform::Value::Kind;
  platform::Value& stored = dictionary[key];
  switch (kind) {
    case Kind::Text:
      stored = platform::Value(std::string());
      break;
    case Kind::Data:
      stored = platform::Value(platform::Data());
      break;
    case Kind::Array:
      stored = platform::Value(platform::Array());
      break;
    case Kind::Dictionary:
      stored = platform::Value(platform::Dictionary());
      break;
    // Any other kind is stored as null, so the value handed back then need not be of the kind
    // asked for.
    default:
      stored = platform::Value::null();
  }
  return stored;
}

// A value of another kind counts as absent: it is replaced by an empty one and its content is
// lost.
platform::Value& tqmStat_objectForKey(platform::Dictionary& dictionary, const std::string& key,
                                      platform::Value::Kind kind) {
  auto found = dictionary.find(key);
  if (found != dictionary.end() && found->second.kind() == kind) return found->second;
  return tqmStat_setObjectWithType(dictionary, kind, key);
}

}  // namespace NSMutableDictionary_TqmStat

namespace NSArray_TqmStat {

platform::Array tqmStat_selectUsingConverter(const platform::Array& items, const ValueConverter& converter) {
  platform::Array selected;
  for (const platform::Value& item : items) {
    // Tests whether a value was returned, not what it is: a converter that returns a null Value
    // still adds an entry, and only nullopt drops the item.
    if (std::optional<platform::Value> converted = converter(item)) selected.push_back(std::move(*converted));
  }
  return selected;
}

// Flattens one level: results [a, b] and [c] become [a, b, c], while a list inside them stays a
// list. Results that are not lists are passed over.
platform::Array tqmStat_selectAllUsingConverter(const platform::Array& items, const ListConverter& converter) {
  platform::Array selected;
  for (const platform::Value& item : items) {
    const platform::Value converted = converter(item);
    if (!converted.isArray()) continue;
    selected.insert(selected.end(), converted.arrayItems().begin(), converted.arrayItems().end());
  }
  return selected;
}

std::string tqmStat_joinBy(const platform::Array& items, std::string_view separator, bool ignoreNull,
                           std::optional<std::size_t> maxCount, std::string_view postfix) {
  std::string out;
  std::size_t joined = 0;
  bool leftOut = false;
  for (const platform::Value& item : items) {
    // Nulls are skipped before the limit is tested, so they neither count nor cause the postfix.
    // With a limit of 2, the items a, null, b, c joined by ',' with postfix "..." give "a,b...";
    // without c there is no postfix.
    if (ignoreNull && item.isNull()) continue;
    if (maxCount && joined == *maxCount) {
      leftOut = true;
      break;
    }
    // Goes by the count and not by the text so far, so an empty first item still gets its
    // separator: "" and "b" give ",b".
    if (joined > 0) out += separator;
    out += NSDictionary_TqmStatV5::tqmStat_valueText(item);
    ++joined;
  }
  if (leftOut) out += postfix;
  return out;
}

// Items without a key are left out, and a later item replaces an earlier one with the same key. An
// empty valueOf stores the item itself; one that returns nullopt stores null.
platform::Dictionary tqmStat_fillDictionary(
    const platform::Array& items, const std::function<std::optional<std::string>(const platform::Value&)>& keyOf,
    const std::function<std::optional<platform::Value>(const platform::Value&)>& valueOf) {
  platform::Dictionary filled;
  for (const platform::Value& item : items) {
    const std::optional<std::string> key = keyOf(item);
    if (!key) continue;
    filled[*key] = valueOf ? valueOf(item).value_or(platform::Value::null()) : item;
  }
  return filled;
}

}  // namespace NSArray_TqmStat

namespace NSDate_TqmStat {

// The stored date moves only when the answer is true, so refused calls don't prolong the wait.
// With 60 seconds and nothing stored, calls at 0, 59 and 61 give true, false, true, and the next
// true comes at 121 at the earliest.
bool tqmStat_passed(std::optional<platform::Date>& stored, double seconds) {
  const double now = platform::nowSince1970();
  if (stored && now - stored->since1970() < seconds) return false;
  stored = platform::Date::fromSince1970(now);
  return true;
}

// Fractions are kept: a date 36 hours back gives 1.5, one in the future a negative number.
double tqmStat_daysSinceFrom(platform::Date date) {
  return (platform::nowSince1970() - date.since1970()) / kStatSecondsPerDay;
}

// Gives the start of the date's day in UTC, whatever the local zone: 100000 seconds becomes 86400.
platform::Date tqmStat_selectDate(platform::Date date) {
  const auto whole = static_cast<std::int64_t>(std::trunc(date.since1970()));
  const auto day = static_cast<std::int64_t>(kStatSecondsPerDay);
  std::int64_t start = whole - whole % day;
  // The remainder of a negative number is negative in C++, so the line above lands on the
  // following midnight: -1 gives 0, and this step takes it back to -86400.
  if (whole % day < 0) start -= day;
  return platform::Date::fromSince1970(static_cast<double>(start));
}

std::string tqmStat_toStringWithFormat(platform::Date date, std::string_view format) {
  // One per thread, so no lock is needed. It holds a single entry, so a thread that alternates
  // between two formats rebuilds it on each call.
  thread_local StatThreadFormatter cached;
  const std::string locale = platform::Locale::current().identifier();
  const platform::TimeZone zone = platform::TimeZone::local();
  // Locale and zone are read anew on every call, so a change in the settings takes effect with the
  // next date formatted.
  if (!cached.formatter || cached.pattern != format || cached.locale != locale || cached.zone != zone.name()) {
    cached.formatter = std::make_unique<platform::DateFormatter>(std::string(format));
    cached.formatter->setLocale(platform::Locale(locale));
    cached.formatter->setTimeZone(zone);
    cached.pattern = std::string(format);
    cached.locale = locale;
    cached.zone = zone.name();
  }
  return cached.formatter->stringFromDate(date);
}

}  // namespace NSDate_TqmStat

namespace NSObject_TqmStat {

// An empty block is ignored, and a negative delay counts as zero.
void tqmStat_performBlockOnMainThread(std::function<void()> block, double delay) {
  if (!block) return;
  platform::performAfterDelay(nullptr, "tqmStat.performBlockOnMainThread", platform::Value(), std::max(0.0, delay),
                              std::move(block));
}

}  // namespace NSObject_TqmStat

namespace NSTimer_TqmStat {

void tqmStat_scheduledTimerWithTimeIntervalOnMainThread(platform::MemberTimer& timer, double interval,
                                                        std::function<void(platform::Timer&)> fire, bool repeats) {
  // The block refers to timer and fire in place, so both must still exist when it runs; fire is
  // moved out there, into the timer.
  platform::RunLoop::main().performOnMain([&timer, interval, &fire, repeats] { timer.start(interval, repeats, std::move(fire)); },
                                          true);
}

}  // namespace NSTimer_TqmStat
