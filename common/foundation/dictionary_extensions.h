#pragma once
// Lookups with defaults, copying and joining of dictionaries, and typed entries of mutable ones.
//
// Naming: `NSDictionary(CvnExtension)` is the namespace `NSDictionary_CvnExtension` and
// `NSMutableDictionary(CvnExtension)` is `NSMutableDictionary_CvnExtension`; each operation is a
// free function named after its first keyword, the receiver first. Keys are values: a nil key is
// the absent key, any other is looked up by dictionaryKeyText (object_extensions.h).

#include <optional>
#include <string>

#include "common/foundation/blocks.h"
#include "common/foundation/object_extensions.h"
#include "platform/foundation/value.h"

namespace NSDictionary_CvnExtension {

// The entry, or the default when the key is nil or has no entry.
platform::Value objectForKey(const platform::Dictionary& dictionary, const platform::Value& key,
                             const platform::Value& defaultValue);
bool containsKey(const platform::Dictionary& dictionary, const platform::Value& key);
// Copies every entry into the target, replacing equal keys; nothing for a missing target or the
// receiver itself.
void copyToDictionary(const platform::Dictionary& dictionary, platform::Dictionary* target);
// The converter's texts for the entries, in key order, with the separator written only after a
// part that is not empty. Absent parts are skipped (the phone would fail on one with ignoreNull NO).
// Nothing with no converter.
std::optional<std::string> joinBy(const platform::Dictionary& dictionary, const std::optional<std::string>& separator,
                                  const CvnDictionaryConverter& converter, bool ignoreNull);
std::optional<std::string> joinBy(const platform::Dictionary& dictionary, const std::optional<std::string>& separator,
                                  const CvnDictionaryConverter& converter);

}  // namespace NSDictionary_CvnExtension

namespace NSMutableDictionary_CvnExtension {

// The entry when it is of the class; otherwise a new instance of the class replaces the entry and
// is returned. Nil for a nil key, and, storing nothing, for a class that cannot be made.
platform::Value objectForKey(platform::Dictionary& dictionary, const platform::Value& key, ValueClass objectType);
// Stores a new instance of the class under the key and returns it; nil, storing nothing, for a nil
// key or a class that cannot be made.
platform::Value setObjectWithType(platform::Dictionary& dictionary, ValueClass objectType, const platform::Value& key);

}  // namespace NSMutableDictionary_CvnExtension
