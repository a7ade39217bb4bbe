/*
 * Converts UTF-8 to ICU's UTF-16 strings, where ill-formed bytes become U+FFFD, and back, copying
 * each way.
 */
#include "platform/foundation/icu_bridge.h"

namespace platform::icu_bridge {

icu::UnicodeString unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace platform::icu_bridge
