/*
 * Reads a query text into a dictionary of decoded texts, and reads or writes single entries
 * without handing on nil. Splitting comes before decoding, so an escaped "&" or "=" stays inside
 * its key or value. The pieces are views, and text is copied only when it is decoded.
 */
#include "common/foundation/url_query.h"

#include <vector>

#include "common/foundation/percent_escapes.h"
#include "common/foundation/string_my_extension.h"
#include "platform/foundation/text_codec.h"

namespace NSDictionary_MMExtension {

namespace {

// Gives at least one piece, an empty one for an empty text, so keyAndValue[0] below exists. The
// views must not outlive the text passed in.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Two rounds of percent decoding; a round that fails leaves the text as it was.
std::string decodedTwice(std::string_view text) {
  // "100%25" becomes "100%" here; the second round then fails on the bare "%" and keeps "100%".
  std::string once = NSString_MyExtension::urlDecode(text).value_or(std::string(text));
  return percent_escapes::unescape(once, platform::text_codec::kUtf8).value_or(once);
}

}  // namespace

platform::Dictionary dictionaryWithURLQuery(const platform::Value& query) {
  platform::Dictionary parameters;
  if (!query.isText()) return parameters;
  for (std::string_view part : pieces(query.text(), '&')) {
    // Only wholly empty parts are skipped: "=5" is stored under an empty key.
    if (part.empty()) continue;
    std::vector<std::string_view> keyAndValue = pieces(part, '=');
    std::string_view value = keyAndValue.size() > 1 ? keyAndValue[1] : std::string_view();
    parameters[decodedTwice(keyAndValue[0])] = platform::Value(decodedTwice(value));
  }
  return parameters;
}

std::string safeStringForKey(const platform::Dictionary& dictionary, std::string_view key) {
  return NSString_MyExtension::safeString(platform::valueFor(dictionary, key));
}

}  // namespace NSDictionary_MMExtension

namespace NSMutableDictionary_MMExtension {

void setObjectIgnoreNull(platform::Dictionary& dictionary, const platform::Value& object, std::string_view key) {
  // Nil leaves an entry already under the key as it is.
  if (object.isNil()) return;
  dictionary[std::string(key)] = object;
}

}  // namespace NSMutableDictionary_MMExtension
