#pragma once
// Version texts such as 4.2.1, compared part by part as numbers.
//
// The one text comparator of the system is NSString_VersionString::compare: two texts that both
// read as dotted versions compare numerically, every other pair as ordinary text. On the phone it
// replaced the text class's own comparison for the whole process, so every sort "by compare" in
// this system sorts through it (std::sort(..., NSString_VersionString::lessThan) or compare() < 0);
// nothing sorts texts with another ordering where the design says "compare".
//
// A version is four signed 32-bit parts, 0 where the text gives none (1.2 equals 1.2.0.0); a part
// is a run of at most 8 digits (an empty run is 0), parts are separated by ".".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

using VersionParts = std::array<std::int32_t, 4>;

// The strict reader behind compare: true when the text is a version of two to four parts; the parts
// read are stored from the left. An empty text, a run of more than 8 digits, a character other than
// a digit or ".", and a fifth part fail. A trailing "." adds no part (1.2. is 1.2; 1. is no version).
bool ParseVersionParts(std::string_view text, VersionParts& parts);
// The lenient reader: stores the parts it can read and stops at the first it cannot; never fails.
void ReadVersionParts(std::string_view text, VersionParts& parts);
// 1 when a is the later version, -1 when b is, 0 when equal (lenient reading; text after the fourth
// part is ignored, and a text that does not begin with a digit or "." reads as 0.0.0.0).
int CompareVersionStrings(std::string_view a, std::string_view b);

namespace NSString_VersionString {

// -1, 0 or 1. Both texts starting with a digit and reading strictly as versions compare by their
// parts; otherwise the texts compare unit by unit in UTF-16, as the platform's text comparison does.
int compare(std::string_view receiver, std::string_view other);
inline int compare(std::string_view receiver, const std::string& other) { return compare(receiver, std::string_view(other)); }
inline int compare(std::string_view receiver, const char* other) { return compare(receiver, std::string_view(other)); }
// With a value that is not a text the ordinary comparison of the receiver with its description.
int compare(std::string_view receiver, const platform::Value& other);
// compare(a, b) < 0, for sorting.
bool lessThan(std::string_view a, std::string_view b);

}  // namespace NSString_VersionString

namespace NSString_CompareVersion4 {

int compareAsVersion(std::string_view receiver, std::string_view other);

}  // namespace NSString_CompareVersion4
