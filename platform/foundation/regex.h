#pragma once
// Regular expressions in the ICU syntax over UTF-8 texts. Positions are byte offsets into the
// UTF-8 text, so that they can cut the caller's std::string directly.
//
// A pattern that does not compile gives an invalid Regex that carries the reason and matches
// nothing: searches find nothing, split gives the whole text, replacements change nothing.
// Ill-formed UTF-8 in a text reads as U+FFFD; positions still count the original bytes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegexGroup {
  bool matched = false;  // false for a group that took no part in the match
  std::size_t location = 0;
  std::size_t length = 0;
  std::string text;
};

struct RegexMatch {
  std::vector<RegexGroup> groups;  // the whole match first, then each capture group in order

  std::size_t location() const { return groups.front().location; }
  std::size_t length() const { return groups.front().length; }
  const std::string& text() const { return groups.front().text; }
};

class Regex {
 public:
  enum Option : unsigned {
    CaseInsensitive = 1u << 0,
    Multiline = 1u << 1,  // ^ and $ match at line breaks too
    DotAll = 1u << 2,     // . matches line breaks too
  };

  explicit Regex(std::string_view pattern, unsigned options = 0);

  bool isValid() const;
  // Why the pattern does not compile; empty for a valid one.
  const std::string& error() const;
  std::size_t groupCount() const;

  std::optional<RegexMatch> firstMatch(std::string_view text) const;
  std::vector<RegexMatch> allMatches(std::string_view text) const;
  std::size_t numberOfMatches(std::string_view text) const;

  // The pieces between matches, empty pieces kept: one more piece than there are matches, so a
  // match at the start or the end gives an empty first or last piece and an empty text gives one
  // empty piece. Captured groups do not become pieces.
  std::vector<std::string> split(std::string_view text) const;

  // The text with the first or every match replaced by the template, in which $n stands for group
  // n and a backslash takes the next character literally. A template that does not apply (a group
  // the pattern lacks, a "$" without a group number) leaves the text unchanged and says why in error.
  std::string replaceFirst(std::string_view text, std::string_view replacement, std::string* error = nullptr) const;
  std::string replaceAll(std::string_view text, std::string_view replacement, std::string* error = nullptr) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace platform
