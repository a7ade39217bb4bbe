/*
 * Turns values, ints and bools into texts that always exist, if only empty, whereas urlDecode
 * passes an unescape failure on as nullopt and leaves the fallback to its caller.
 */
#include "common/foundation/string_my_extension.h"

#include "common/foundation/percent_escapes.h"
#include "platform/foundation/text_codec.h"

namespace NSString_MyExtension {

std::string safeString(const platform::Value& object) {
  if (object.isText()) return object.text();
  if (object.isNumber()) return object.description();
  return std::string();
}

std::string valueOfInt(int value) { return std::to_string(value); }

std::string valueOfBool(bool value) { return value ? "1" : "0"; }

std::optional<std::string> urlDecode(std::string_view text) {
  return percent_escapes::unescape(text, platform::text_codec::kUtf8);
}

}  // namespace NSString_MyExtension
