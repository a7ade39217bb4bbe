/*
 * Implements the shared text operations. Those that work by character convert the UTF-8 text to
 * UTF-16 units first, so that indexes and cuts count units, and convert the result back. Trimming,
 * line splitting and matching go through the platform's regular expressions, and both URL encoders
 * share one set of extra characters and differ only in the encoding. Absent results are told by an
 * empty text, -1, 0 or an empty optional, depending on the operation.
 */
#include "common/foundation/string_extensions.h"

#include "common/foundation/percent_escapes.h"
#include "common/foundation/utf16.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/uuid.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/regex.h"
#include "platform/foundation/text_codec.h"

namespace NSString_CvnExtension {

namespace {

// Besides what the platform always escapes: U+FFFC and =,!$&'()*+;@? line feed " < > # tab space : /
constexpr std::string_view kAlsoEscaped = "\xEF\xBF\xBC=,!$&'()*+;@?\n\"<>#\t :/";

// The index of the first character meeting the condition, -1 when none.
int findStartIndex(const std::u16string& units, const CvnCharacterCondition& condition) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (condition(units[i])) return static_cast<int>(i);
  }
  return -1;
}

// 1 plus the number of characters after the start, to the end of the text, that meet the condition.
std::size_t getLength(const std::u16string& units, const CvnCharacterCondition& condition, std::size_t start) {
  // Starts at 1 because the unit at `start` has already met the condition.
  std::size_t length = 1;
  for (std::size_t i = start + 1; i < units.size(); ++i) {
    if (condition(units[i])) ++length;
  }
  return length;
}

}  // namespace

bool nilOrEmpty(const platform::Value& text) { return text.isNil() || (text.isText() && text.text().empty()); }

std::string pickStringWithCondition(std::string_view text, const CvnCharacterCondition& condition) {
  // Calling an empty std::function throws, so a missing condition is answered before any unit is
  // tested.
  if (!condition) return std::string();
  std::u16string units = utf16::fromUtf8(text);
  int start = findStartIndex(units, condition);
  if (start < 0) return std::string();
  auto from = static_cast<std::size_t>(start);
  // The result is one unbroken piece, not the matching units gathered: "a1b2c" starts at 1 with
  // length 2 and gives "1b". The cut may fall inside a surrogate pair.
  return utf16::toUtf8(std::u16string_view(units).substr(from, getLength(units, condition, from)));
}

std::string pickNumberString(std::string_view text) {
  return pickStringWithCondition(text, [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool charactersAll(std::string_view text, const CvnCharacterCondition& condition) {
  if (!condition) return false;
  for (char16_t unit : utf16::fromUtf8(text)) {
    if (!condition(unit)) return false;
  }
  // Also reached with no units at all, which is why an empty text passes.
  return true;
}

bool charactersAny(std::string_view text, const CvnCharacterCondition& condition) {
  if (!condition) return false;
  for (char16_t unit : utf16::fromUtf8(text)) {
    if (condition(unit)) return true;
  }
  return false;
}

int indexOfCharacter(std::string_view text, char16_t character) {
  std::size_t index = utf16::fromUtf8(text).find(character);
  return index == std::u16string::npos ? -1 : static_cast<int>(index);
}

// The text is copied into `units` before either part is written, so it may be a view of `part1` or
// `part2`.
bool split(std::string_view text, char16_t character, std::string& part1, std::string& part2, bool trim) {
  std::u16string units = utf16::fromUtf8(text);
  std::size_t index = units.find(character);
  if (index == std::u16string::npos) {
    part1 = std::string(text);
    part2.clear();
    return false;
  }
  part1 = utf16::toUtf8(std::u16string_view(units).substr(0, index));
  part2 = utf16::toUtf8(std::u16string_view(units).substr(index + 1));
  if (trim) {
    // The header calls the flag trimWhiteSpace; under that name here it would hide the function
    // being called.
    part1 = trimWhiteSpace(part1);
    part2 = trimWhiteSpace(part2);
  }
  return true;
}

// A run of breaks counts as one separator, so "\r\n" does not yield an empty line and blank lines
// between others disappear.
std::vector<std::string> readLines(std::string_view text) { return platform::Regex("[\\r\\n]+").split(text); }

// The two alternatives match separately, one run at each end, so white space inside the text
// stays.
std::string trimWhiteSpace(std::string_view text) { return platform::Regex("^\\s+|\\s+$").replaceAll(text, ""); }

std::string md5(std::string_view text, bool lowerCase) {
  return platform::crypto::md5Hex(text, lowerCase ? platform::HexCase::Lower : platform::HexCase::Upper);
}

std::string md5(std::string_view text) { return md5(text, false); }

// Without a "?" find gives npos, and substr then takes the whole text.
std::string urlWithoutParams(std::string_view text) { return std::string(text.substr(0, text.find('?'))); }

std::string urlEncode(std::string_view text) {
  // Every character has a UTF-8 form, so escaping in UTF-8 cannot fail.
  return percent_escapes::escape(text, kAlsoEscaped, platform::text_codec::kUtf8).value_or(std::string());
}

std::optional<std::string> urlEncodeWithCFEncoding(std::string_view text, std::string_view encoding) {
  return percent_escapes::escape(text, kAlsoEscaped, encoding);
}

std::optional<std::string> match(std::string_view text, std::string_view pattern, unsigned options) {
  platform::Regex regex(pattern, options);
  std::optional<platform::RegexMatch> found = regex.firstMatch(text);
  if (!found) return std::nullopt;
  // Group 0 is the whole match; the pattern's own groups start at 1.
  const platform::RegexGroup& group = found->groups.size() > 1 ? found->groups[1] : found->groups[0];
  // The pattern can match while its first group does not: "(a)?b" on "b" gives nothing rather than
  // an empty text.
  if (!group.matched) return std::nullopt;
  return group.text;
}

std::vector<std::string> matches(std::string_view text, std::string_view pattern, unsigned options) {
  platform::Regex regex(pattern, options);
  std::optional<platform::RegexMatch> found = regex.firstMatch(text);
  if (!found) return {};
  // Only group 0 is there, so the pattern has no groups of its own.
  if (found->groups.size() == 1) return {found->text()};
  std::vector<std::string> texts;
  for (std::size_t i = 1; i < found->groups.size(); ++i) texts.push_back(found->groups[i].text);
  return texts;
}

// A match anywhere in the text is enough; a pattern must carry ^ and $ to test the whole of it.
bool isMatch(std::string_view text, std::string_view pattern) {
  return platform::Regex(pattern).firstMatch(text).has_value();
}

std::string getGuid() { return platform::crypto::makeUuidString(); }

std::uint32_t pickAppId(std::string_view text) {
  // The lazy ".*?" stops at the first "/id" that has a digit after it, so an earlier path part
  // such as "/idea" is passed over.
  std::optional<std::string> digits = match(text, "itms-apps\\://.*?/id(\\d+)", platform::Regex::CaseInsensitive);
  if (!digits) return 0;
  // The cast keeps the low 32 bits: 99999999999 becomes 1215752191.
  return static_cast<std::uint32_t>(platform::textIntegerValue(*digits));
}

bool isAppStoreUrl(std::string_view text) { return text.starts_with("itms-apps://"); }

bool createDirectoryIfNotExists(const std::string& path) {
  // Whatever exists counts, a plain file included, so true does not prove that the path is a
  // folder.
  if (platform::files::exists(path)) return true;
  return platform::files::createDirectories(path);
}

}  // namespace NSString_CvnExtension
