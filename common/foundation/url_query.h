#pragma once
// URL queries read into dictionaries, and safe reads and writes of dictionary entries.
// `NSDictionary(MMExtension)` is the namespace `NSDictionary_MMExtension` and
// `NSMutableDictionary(MMExtension)` is `NSMutableDictionary_MMExtension` (naming as in
// array_extensions.h).

#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace NSDictionary_MMExtension {

// The parameters of a query text ("a=1&b=2"): parts split at "&" (empty parts skipped), each split
// at "=" into key and value (an empty value when there is no "=", pieces after a second "=" dropped),
// both percent-decoded twice (so "%2541" becomes "A"); a later key replaces an earlier one. A key or
// value whose escapes do not decode keeps the text it had before that decoding. An empty
// dictionary when the argument is not a text or is empty.
platform::Dictionary dictionaryWithURLQuery(const platform::Value& query);
// NSString_MyExtension::safeString of the entry: "" when there is none.
std::string safeStringForKey(const platform::Dictionary& dictionary, std::string_view key);

}  // namespace NSDictionary_MMExtension

namespace NSMutableDictionary_MMExtension {

// Stores the object under the key; nothing when the object is nil.
void setObjectIgnoreNull(platform::Dictionary& dictionary, const platform::Value& object, std::string_view key);

}  // namespace NSMutableDictionary_MMExtension
