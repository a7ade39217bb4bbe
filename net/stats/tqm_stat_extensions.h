#pragma once
// The statistics recorder's own small helpers over texts, dates and dictionaries, used by the
// records, the recorder, the uploader and the front. Each category of the design is a namespace
// (`NSString(TqmStat)` is `NSString_TqmStat`), its operations free functions, the receiver first.
//
// All of them are pure functions of their arguments and the installed clock, locale and zone, and
// may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {
class MemberTimer;
class Timer;
}  // namespace platform

namespace NSString_TqmStat {

// Every byte of the UTF-8 text that a URL may not hold, and each of = , ! $ & ' ( ) * + ; @ ? / :
// line feed, tab, space, " < > # and U+FFFC, written as %XX with upper-case digits.
std::string tqmStat_urlEncode(std::string_view text);

}  // namespace NSString_TqmStat

namespace NSString_TqmStatV5 {

// The part before the first "#", or the whole name.
std::string tqmStat_realActionName(std::string_view name);
// That many characters drawn uniformly from a-z, A-Z and 0-9 by the process's random source.
std::string tqmStat_randomStringOfLength(std::size_t length);
// Each UTF-16 unit of the text as lower-case hexadecimal without padding.
std::string tqmStat_toHex(std::string_view text);

}  // namespace NSString_TqmStatV5

namespace NSDictionary_TqmStatV5 {

// A value as a record line writes it: a date as whole milliseconds since 1970 (the seconds
// truncated toward zero, then times 1000), a text as itself, anything else as its description.
std::string tqmStat_valueText(const platform::Value& value);
// "key=value" pairs, both URL-encoded, joined by "&" in the dictionary's order.
std::string tqmStat_v5Join(const platform::Dictionary& dictionary);

}  // namespace NSDictionary_TqmStatV5

namespace NSData_TqmStatV5 {

// The byte at the index, as a signed character; nothing past the end.
std::optional<std::int8_t> tqmStat_characterAtIndex(const platform::Data& data, std::size_t index);

}  // namespace NSData_TqmStatV5

namespace NSDictionary_TqmStat {

// Every pair of the receiver set into the other dictionary; nothing when there is none or it is the
// receiver itself.
void tqmStat_copyToDictionary(const platform::Dictionary& dictionary, platform::Dictionary* other);

// The receiver when the other is empty; the other when the receiver is empty; else the receiver
// with the other's pairs set over it.
platform::Dictionary tqmStat_combineDictionary(const platform::Dictionary& dictionary,
                                               const platform::Dictionary& other);

// Each pair turned into text by the converter, the pieces joined by the separator (written before
// a piece whenever the text so far is not empty). With ignoreNull a pair the converter turns into
// no text is skipped; without it that pair adds an empty piece.
std::string tqmStat_joinBy(const platform::Dictionary& dictionary, std::string_view separator,
                           const std::function<std::optional<std::string>(const std::string& key,
                                                                          const platform::Value& value)>& converter,
                           bool ignoreNull = false);

}  // namespace NSDictionary_TqmStat

namespace NSMutableDictionary_TqmStat {

// A new empty value of the kind (a text, data, an array or a dictionary; the null placeholder for a
// kind with no empty form) stored under the key, and returned for filling.
platform::Value& tqmStat_setObjectWithType(platform::Dictionary& dictionary, platform::Value::Kind kind,
                                           const std::string& key);
// The value under the key when it is of the kind, else a new empty one stored there.
platform::Value& tqmStat_objectForKey(platform::Dictionary& dictionary, const std::string& key,
                                      platform::Value::Kind kind);

}  // namespace NSMutableDictionary_TqmStat

namespace NSArray_TqmStat {

// Every element through the converter, the elements it gives nothing for left out.
using ValueConverter = std::function<std::optional<platform::Value>(const platform::Value&)>;
platform::Array tqmStat_selectUsingConverter(const platform::Array& items, const ValueConverter& converter);
// Every element through the converter to a list, the lists run together; a result that is no list
// adds nothing.
using ListConverter = std::function<platform::Value(const platform::Value&)>;
platform::Array tqmStat_selectAllUsingConverter(const platform::Array& items, const ListConverter& converter);

// The elements' texts (as a record line writes a value) joined by the separator; with ignoreNull
// the null elements are left out. With a most, at most that many join and the postfix is appended
// when elements were left out. An empty list gives the empty text.
std::string tqmStat_joinBy(const platform::Array& items, std::string_view separator, bool ignoreNull = false,
                           std::optional<std::size_t> maxCount = std::nullopt, std::string_view postfix = {});
// For every element the key function gives a key for, the value function's value (null when it
// gives none) under that key; later elements replace earlier ones. Without a value function the
// element itself is stored.
platform::Dictionary tqmStat_fillDictionary(
    const platform::Array& items, const std::function<std::optional<std::string>(const platform::Value&)>& keyOf,
    const std::function<std::optional<platform::Value>(const platform::Value&)>& valueOf = {});

}  // namespace NSArray_TqmStat

namespace NSDate_TqmStat {

// When the stored date is none, or at least `seconds` lie between it and now: stores now and
// answers true. Otherwise answers false and leaves it.
bool tqmStat_passed(std::optional<platform::Date>& stored, double seconds);
// (now - date) in days, a real number.
double tqmStat_daysSinceFrom(platform::Date date);
// The start of the date's UTC day: whole seconds since 1970 (truncated) rounded down to a
// multiple of 86400.
platform::Date tqmStat_selectDate(platform::Date date);
// The date in the pattern, in the current locale and the default zone. The formatter is kept per
// thread and made again only when the pattern, locale or zone changed, since every record asks.
std::string tqmStat_toStringWithFormat(platform::Date date, std::string_view format);

}  // namespace NSDate_TqmStat

namespace NSObject_TqmStat {

// Runs the block on the main loop after the delay (at a later turn for none), from any thread;
// nothing for no block. Nothing hands the main loop its blocks this way yet.
void tqmStat_performBlockOnMainThread(std::function<void()> block, double delay);

}  // namespace NSObject_TqmStat

namespace NSTimer_TqmStat {

// Starts the caller's timer on the main loop from any thread: from a worker the caller waits until
// the main thread has started it (the timer itself belongs to the main thread, as every timer does).
// Nothing starts its timers this way yet.
void tqmStat_scheduledTimerWithTimeIntervalOnMainThread(platform::MemberTimer& timer, double interval,
                                                        std::function<void(platform::Timer&)> fire, bool repeats);

}  // namespace NSTimer_TqmStat
