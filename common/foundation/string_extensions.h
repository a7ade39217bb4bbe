#pragma once
// Text operations that every subsystem uses: tests and picks by character, splitting, trimming,
// regular-expression matching, MD5 digests, URL escaping and App Store link parsing.
//
// Naming: `NSString(CvnExtension)` is the namespace `NSString_CvnExtension`; each operation is a
// free function named after its first keyword, the receiver first (naming as in
// array_extensions.h). Texts are UTF-8; a "character" is one UTF-16 unit and indexes and lengths
// count such units, as the phone's text class does. Regular expressions use the ICU syntax and the
// options of platform::Regex.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

// A test of one UTF-16 unit.
using CvnCharacterCondition = std::function<bool(char16_t)>;

namespace NSString_CvnExtension {

// YES for an absent value and for an empty text; NO for anything else.
bool nilOrEmpty(const platform::Value& text);

// From the first character meeting the condition, 1 + the number of later characters (to the end,
// not stopping at a failing one) that meet it: "85%" gives "85", "a1b2c" gives "1b". Empty when none
// meets it or with no block.
std::string pickStringWithCondition(std::string_view text, const CvnCharacterCondition& condition);
// pickStringWithCondition with the digits 0 to 9.
std::string pickNumberString(std::string_view text);
// YES when every character meets the condition (YES for an empty text); NO with no block.
bool charactersAll(std::string_view text, const CvnCharacterCondition& condition);
// YES when some character meets it; NO for an empty text or with no block.
bool charactersAny(std::string_view text, const CvnCharacterCondition& condition);
// The index of the character's first occurrence, -1 when absent.
int indexOfCharacter(std::string_view text, char16_t character);

// At the first occurrence of the character: the text before it and after it (both trimmed with
// trimWhiteSpace when asked), YES. Without it: the whole text untrimmed, an empty text, NO.
bool split(std::string_view text, char16_t character, std::string& part1, std::string& part2,
           bool trimWhiteSpace = false);
// The parts between runs of line breaks.
std::vector<std::string> readLines(std::string_view text);
// The text without white space at its start and end.
std::string trimWhiteSpace(std::string_view text);

// MD5 of the text's UTF-8 bytes as 32 hexadecimal digits, upper case unless asked for lower case.
std::string md5(std::string_view text, bool lowerCase);
std::string md5(std::string_view text);

// The part before the first "?"; the whole text when it holds none.
std::string urlWithoutParams(std::string_view text);
// The text percent-escaped for a URL component: everything but ASCII letters, digits and -._~
// (the characters =,!$&'()*+;@?:/ are escaped besides those the platform always escapes).
std::string urlEncode(std::string_view text);
// The same with the bytes of another encoding ("GB18030"...); nothing when a character cannot be
// had in it.
std::optional<std::string> urlEncodeWithCFEncoding(std::string_view text, std::string_view encoding);

// The first match's first group when the pattern has groups, else the whole first match; nothing
// when nothing matches (or the first group took no part in it).
std::optional<std::string> match(std::string_view text, std::string_view pattern, unsigned options = 0);
// The texts of groups 1 to n of the first match (a group that took no part gives an empty text),
// or the whole first match when the pattern has no group; empty when nothing matches.
std::vector<std::string> matches(std::string_view text, std::string_view pattern, unsigned options = 0);
bool isMatch(std::string_view text, std::string_view pattern);

// A new UUID: 36 characters, upper-case hexadecimal digits and hyphens.
std::string getGuid();
// The App Store id of an "itms-apps://.../id<digits>" link (any case), cut to 32 bits; 0 when none.
std::uint32_t pickAppId(std::string_view text);
bool isAppStoreUrl(std::string_view text);
// The text is a path: YES when something exists there, else whether making the folder (and its
// missing parents) succeeded.
bool createDirectoryIfNotExists(const std::string& path);

}  // namespace NSString_CvnExtension
