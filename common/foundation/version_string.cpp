/*
 * Compares version texts through a strict and a lenient reader that share readRun.
 * NSString_VersionString::compare uses numbers only when the strict reader accepts both texts, and
 * otherwise falls back to UTF-16 order; CompareVersionStrings counts what it cannot read as 0. In
 * both, the leftmost differing part decides.
 */
#include "common/foundation/version_string.h"

#include "common/foundation/utf16.h"

namespace {

// Eight digits give at most 99999999, so the sum in readRun cannot overflow 32 bits.
constexpr std::size_t kMaximumDigits = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the run of digits at `position`; false when it is longer than the limit. Nothing allocates:
// compare runs for every text comparison of the process.
bool readRun(std::string_view text, std::size_t& position, std::int32_t& value) {
  std::size_t start = position;
  value = 0;
  while (position < text.size() && isDigit(text[position])) {
    if (position - start == kMaximumDigits) return false;
    value = value * 10 + (text[position] - '0');
    ++position;
  }
  return true;
}

}  // namespace

bool ParseVersionParts(std::string_view text, VersionParts& parts) {
  if (text.empty()) return false;
  std::size_t position = 0;
  std::size_t stored = 0;
  while (true) {
    std::int32_t value = 0;
    if (!readRun(text, position, value)) return false;
    // An empty run passes readRun as 0, so "1..2" reads as 1, 0, 2.
    if (position < text.size() && text[position] != '.') return false;
    // Checked before storing, so a fifth part fails instead of being written past the array.
    if (stored == parts.size()) return false;
    parts[stored++] = value;
    if (position == text.size()) break;
    ++position;  // past the "."
    if (position == text.size()) break;  // a trailing "." adds no part
  }
  return stored >= 2;
}

// Parts not reached keep the caller's values, so the array must be zeroed beforehand.
void ReadVersionParts(std::string_view text, VersionParts& parts) {
  std::size_t position = 0;
  for (std::size_t part = 0; part < parts.size(); ++part) {
    std::int32_t value = 0;
    if (!readRun(text, position, value)) return;
    // A part with a foreign character is dropped whole: "1.2b.3" stores only the 1.
    if (position < text.size() && text[position] != '.') return;
    parts[part] = value;
    if (position == text.size()) return;
    ++position;
  }
}

int CompareVersionStrings(std::string_view a, std::string_view b) {
  VersionParts left{};
  VersionParts right{};
  ReadVersionParts(a, left);
  ReadVersionParts(b, right);
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] > right[i]) return 1;
    if (left[i] < right[i]) return -1;
  }
  return 0;
}

namespace NSString_VersionString {

int compare(std::string_view receiver, std::string_view other) {
  // The strict reader alone would accept ".5" as 0.5, so the leading digit is tested separately.
  bool bothStartWithDigits = !receiver.empty() && !other.empty() && isDigit(receiver.front()) && isDigit(other.front());
  VersionParts left{};
  VersionParts right{};
  if (!bothStartWithDigits || !ParseVersionParts(receiver, left) || !ParseVersionParts(other, right)) {
    // One unreadable side makes both compare as text: "1.10" is above "1.9" but below "1.9b".
    return utf16::compareUnits(receiver, other);
  }
  for (std::size_t i = 0; i < left.size(); ++i) {
    std::int64_t difference = std::int64_t{left[i]} - right[i];
    if (difference > 0) return 1;
    if (difference < 0) return -1;
  }
  return 0;
}

int compare(std::string_view receiver, const platform::Value& other) {
  if (other.isNil()) return 1;
  if (other.isText()) return compare(receiver, std::string_view(other.text()));
  // A number is compared as plain text here, even when its description looks like a version.
  return utf16::compareUnits(receiver, other.description());
}

bool lessThan(std::string_view a, std::string_view b) { return compare(a, b) < 0; }

}  // namespace NSString_VersionString

namespace NSString_CompareVersion4 {

int compareAsVersion(std::string_view receiver, std::string_view other) { return CompareVersionStrings(receiver, other); }

}  // namespace NSString_CompareVersion4
