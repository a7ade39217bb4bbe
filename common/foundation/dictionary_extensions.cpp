/*
 * Looks up, copies and joins dictionary entries, and creates typed entries on demand. Lookups turn
 * the key value into text with dictionaryKeyText first, so reading and storing must both go
 * through it to meet the same entry. The mutable objectForKey falls back on setObjectWithType,
 * which means that a read can change the dictionary.
 */
#include "common/foundation/dictionary_extensions.h"

using platform::Dictionary;
using platform::Value;

namespace NSDictionary_CvnExtension {

Value objectForKey(const Dictionary& dictionary, const Value& key, const Value& defaultValue) {
  if (key.isNil()) return defaultValue;
  auto entry = dictionary.find(dictionaryKeyText(key));
  return entry == dictionary.end() ? defaultValue : entry->second;
}

bool containsKey(const Dictionary& dictionary, const Value& key) {
  return !key.isNil() && dictionary.contains(dictionaryKeyText(key));
}

void copyToDictionary(const Dictionary& dictionary, Dictionary* target) {
  // Copying a dictionary onto itself would change nothing, so it is left out along with a missing
  // target.
  if (!target || target == &dictionary) return;
  for (const auto& [key, value] : dictionary) (*target)[key] = value;
}

std::optional<std::string> joinBy(const Dictionary& dictionary, const std::optional<std::string>& separator,
                                  const CvnDictionaryConverter& converter, bool /*ignoreNull*/) {
  if (!converter) return std::nullopt;
  const Dictionary snapshot = dictionary;  // the converter may change the dictionary it was given
  std::string text;
  for (const auto& [key, value] : snapshot) {
    Value part = converter(key, value);
    if (part.isNil()) continue;
    // The test looks at the text so far, not at the part: "", "a", "b" with "," give "a,b", while
    // "a", "", "b" give "a,,b".
    if (!text.empty() && separator) text += *separator;
    text += part.description();
  }
  return text;
}

std::optional<std::string> joinBy(const Dictionary& dictionary, const std::optional<std::string>& separator,
                                  const CvnDictionaryConverter& converter) {
  return joinBy(dictionary, separator, converter, false);
}

}  // namespace NSDictionary_CvnExtension

namespace NSMutableDictionary_CvnExtension {

Value objectForKey(Dictionary& dictionary, const Value& key, ValueClass objectType) {
  if (key.isNil()) return Value();
  std::string keyText = dictionaryKeyText(key);
  auto entry = dictionary.find(keyText);
  // An entry of another class is treated like a missing one and is overwritten below.
  if (entry != dictionary.end() && NSObject_CvnExtension::is(entry->second, objectType)) return entry->second;
  return setObjectWithType(dictionary, objectType, key);
}

Value setObjectWithType(Dictionary& dictionary, ValueClass objectType, const Value& key) {
  if (key.isNil()) return Value();
  Value made = newInstanceOfClass(objectType);
  // Checked before storing, so a class that cannot be made leaves an existing entry in place.
  if (made.isNil()) return Value();
  dictionary[dictionaryKeyText(key)] = made;
  return made;
}

}  // namespace NSMutableDictionary_CvnExtension
