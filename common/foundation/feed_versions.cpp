/*
 * Reads a feed's version strictly: versionOf turns an integer or a digit text into a number, and
 * readVersion checks its range and logs a refusal.
 */
#include "common/foundation/feed_versions.h"

#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/number_text.h"

namespace feed_versions {

namespace {

std::optional<std::int64_t> versionOf(const platform::Value& version) {
  if (version.isInteger()) return version.integerValue();
  const std::string* text = version.asText();
  // The length is checked before parsing: 15 digits always fit in 64 bits, so the parse cannot
  // overflow. Leading zeros count towards the length.
  if (!text || text->empty() || text->size() > kMostVersionDigits) return std::nullopt;
  if (text->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return platform::parseWholeNumber<std::int64_t>(*text);
}

}  // namespace

std::optional<std::int64_t> readVersion(const platform::Value& version, std::string_view area, std::string_view feed) {
  if (version.isNil()) return std::nullopt;
  const std::optional<std::int64_t> read = versionOf(version);
  // Digit texts are already within this range; the check is for integers, which versionOf passes
  // on unchecked, such as -1 or 1000000000000000.
  if (read && *read >= 0 && *read <= kMostVersion) return read;
  platform::log(area, std::string(feed) + " refused: its version is no whole number of at most " +
                          std::to_string(kMostVersionDigits) + " digits");
  return std::nullopt;
}

}  // namespace feed_versions
