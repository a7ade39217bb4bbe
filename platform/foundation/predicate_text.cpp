/*
 * Folds and matches the texts of predicates, taking UTF-8 in and working on whole characters
 * inside. Folding and regular expressions go through ICU strings, while wildcard matching decodes
 * both sides to code points and compares them itself. The functions share no state. Wildcard
 * matching takes no options, so any folding of case or marks has to happen before the call.
 */
#include "platform/foundation/predicate_text.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <climits>
#include <memory>
#include <vector>

namespace platform::predicate {

namespace {

// ICU measures texts in 32-bit lengths.
bool fitsIcu(std::string_view text) { return text.size() <= static_cast<std::size_t>(INT32_MAX); }

// Callers check fitsIcu first, because the narrowing cast is only correct below 2^31 bytes.
// Ill-formed bytes become U+FFFD.
icu::UnicodeString toUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// A bound on the regular-expression engine's work, in its own steps (roughly milliseconds), so that
// a pathological pattern from a server fails instead of hanging the caller.
constexpr int32_t kRegexStepLimit = 500;

// Needs decomposed text: "e" followed by U+0301 loses its mark and becomes "e", but a precomposed
// "é" is a single letter and would pass through unchanged.
void dropNonSpacingMarks(icu::UnicodeString& text) {
  icu::UnicodeString kept;
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
    i += U16_LENGTH(c);
  }
  text = kept;
}

// One element of a LIKE pattern.
struct Wildcard {
  enum class Kind { Literal, One, Many };
  Kind kind;
  // Read for Literal only; the other kinds carry 0.
  UChar32 character;
};

std::vector<UChar32> codePoints(std::string_view text) {
  std::vector<UChar32> out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int64_t>(text.size());
  for (int64_t i = 0; i < length;) {
    UChar32 c;
    // The macro advances i itself and yields U+FFFD for an ill-formed sequence.
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    out.push_back(c);
  }
  return out;
}

std::vector<Wildcard> compileLike(std::string_view pattern) {
  std::vector<UChar32> points = codePoints(pattern);
  std::vector<Wildcard> out;
  for (std::size_t i = 0; i < points.size(); ++i) {
    UChar32 c = points[i];
    // A backslash at the very end has nothing to escape, so it falls through and stands for
    // itself.
    if (c == '\\' && i + 1 < points.size()) {
      out.push_back({Wildcard::Kind::Literal, points[++i]});
    } else if (c == '*') {
      // A run of "*" collapses into one element, so "a**b" compiles to three elements.
      if (out.empty() || out.back().kind != Wildcard::Kind::Many) out.push_back({Wildcard::Kind::Many, 0});
    } else if (c == '?') {
      out.push_back({Wildcard::Kind::One, 0});
    } else {
      out.push_back({Wildcard::Kind::Literal, c});
    }
  }
  return out;
}

}  // namespace

std::string foldText(std::string_view text, Options options) {
  if (!options.any() || !fitsIcu(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* decomposed = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString unicode = toUnicode(text);
  // Decomposition has to come before the marks are dropped, since it is what separates them from
  // their letters.
  if (U_SUCCESS(status)) unicode = decomposed->normalize(unicode, status);
  if (options.caseInsensitive) unicode.foldCase();
  if (options.diacriticInsensitive) dropNonSpacingMarks(unicode);
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

bool likeMatches(std::string_view text, std::string_view pattern) {
  std::vector<UChar32> subject = codePoints(text);
  std::vector<Wildcard> wildcards = compileLike(pattern);
  // Greedy matching that, on a mismatch, lets the last "*" swallow one more character.
  std::size_t t = 0;
  std::size_t p = 0;
  // Where the last "*" stands and where the text after its run begins. For "abcbd" against "a*bd"
  // the star first swallows nothing, "b" matches, "c" fails against "d", and the retries move
  // resume from 1 to 3, where "bd" fits.
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < subject.size()) {
    if (p < wildcards.size() && wildcards[p].kind == Wildcard::Kind::Many) {
      star = p++;
      resume = t;
    } else if (p < wildcards.size() &&
               (wildcards[p].kind == Wildcard::Kind::One || wildcards[p].character == subject[t])) {
      ++t;
      ++p;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < wildcards.size() && wildcards[p].kind == Wildcard::Kind::Many) ++p;
  // With the text used up, only trailing "*" may remain: "abc" matches "abc*" but not "abc?".
  return p == wildcards.size();
}

std::optional<bool> regexMatches(std::string_view text, std::string_view pattern, bool caseInsensitive,
                                 std::string* error) {
  if (!fitsIcu(text) || !fitsIcu(pattern)) {
    if (error) *error = "text too long for MATCHES";
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(toUnicode(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, where, status));
  if (U_FAILURE(status) || !compiled) {
    if (error) *error = std::string("invalid regular expression: ") + u_errorName(status);
    return std::nullopt;
  }
  // The matcher refers to this string and to the compiled pattern without copying them, so both
  // are declared before it and outlive it.
  icu::UnicodeString subject = toUnicode(text);
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
  if (U_FAILURE(status) || !matcher) {
    if (error) *error = std::string("regular expression failed: ") + u_errorName(status);
    return std::nullopt;
  }
  matcher->setTimeLimit(kRegexStepLimit, status);
  bool matched = matcher->matches(status);
  // A match stopped by the limit also returns false, so the status must be checked before the
  // result counts as "no match".
  if (U_FAILURE(status)) {
    if (error) *error = std::string("regular expression failed: ") + u_errorName(status);
    return std::nullopt;
  }
  return matched;
}

int plainTextOrder(std::string_view a, std::string_view b) {
  // Byte order of UTF-8 is code point order.
  int order = a.compare(b);
  // compare promises only a sign, so the result is reduced to -1, 0 or 1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace platform::predicate
