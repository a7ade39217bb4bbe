/*
 * Wraps ICU regular expressions so that callers pass UTF-8 and get byte offsets back, while ICU
 * itself matches on UTF-16. The constructor compiles the pattern once and records either the
 * result or an error; each later call converts its text and makes a matcher of its own. Searching,
 * counting and splitting share one loop over the matches, and both replacements share one helper.
 * With an invalid pattern or a text too long for ICU, searches find nothing, split gives the whole
 * text as one piece and replacing returns it unchanged.
 */
#include "platform/foundation/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <climits>

namespace platform {

// Holds either a pattern or the reason there is none; a null pattern is what marks the regex as
// invalid.
struct Regex::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
  std::string error;
};

namespace {

// ICU works on UTF-16; this keeps the UTF-16 form of a text together with, for every UTF-16
// index, the byte offset in the UTF-8 original where that character starts.
struct Utf16Text {
  icu::UnicodeString text;
  std::vector<std::size_t> byteOffsets;  // one entry per UTF-16 unit, and one for the end

  // For "é😀" the é fills bytes 0 and 1 and one unit, the emoji bytes 2 to 5 and two units, so
  // byteOffsets becomes 0, 2, 2, 6. The text's size must fit in 32 bits, which callers check with
  // fitsIcu first.
  explicit Utf16Text(std::string_view utf8) {
    byteOffsets.reserve(utf8.size() + 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    std::int32_t index = 0;
    while (index < length) {
      const std::size_t start = static_cast<std::size_t>(index);
      UChar32 c = 0;
      U8_NEXT(bytes, index, length, c);
      // U8_NEXT gives a negative value for ill-formed bytes but still moves past them, so they
      // match as U+FFFD and later offsets stay right.
      if (c < 0) c = 0xFFFD;
      text.append(c);
      // resize fills only the new entries, one or two depending on the character, with the byte
      // where it starts.
      byteOffsets.resize(static_cast<std::size_t>(text.length()), start);
    }
    // A match may end at the end of the text, one past the last unit, and that index needs an
    // offset too.
    byteOffsets.push_back(utf8.size());
  }

  std::size_t byteOffset(std::int32_t utf16Index) const { return byteOffsets[static_cast<std::size_t>(utf16Index)]; }
};

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string errorText(UErrorCode status) { return u_errorName(status); }

// ICU counts in 32-bit indexes; longer texts are treated as matching nothing.
bool fitsIcu(std::string_view text) { return text.size() < static_cast<std::size_t>(INT32_MAX); }

// Turns the matcher's current match into byte ranges. ICU's groupCount leaves out group 0, the
// whole match, hence the extra entry.
RegexMatch matchAt(icu::RegexMatcher& matcher, const Utf16Text& utf16, std::string_view text) {
  RegexMatch match;
  const std::int32_t groups = matcher.groupCount();
  match.groups.resize(static_cast<std::size_t>(groups) + 1);
  for (std::int32_t group = 0; group <= groups; ++group) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t start = matcher.start(group, status);
    const std::int32_t end = matcher.end(group, status);
    // A group that took no part has start -1: in (a)|b matched against "b", group 1 is skipped. A
    // group that matched empty text is still marked as matched, with length 0.
    if (U_FAILURE(status) || start < 0) continue;
    RegexGroup& out = match.groups[static_cast<std::size_t>(group)];
    out.matched = true;
    out.location = utf16.byteOffset(start);
    out.length = utf16.byteOffset(end) - out.location;
    // Cut from the original bytes and not from the UTF-16 copy, so ill-formed bytes come back as
    // they were.
    out.text = std::string(text.substr(out.location, out.length));
  }
  return match;
}

// Calls visit for every match in order until it returns false.
template <class Visit>
void forEachMatch(const icu::RegexPattern* pattern, std::string_view text, Visit visit) {
  if (!pattern || !fitsIcu(text)) return;
  // The matcher refers to this text without copying it, so the text must outlive the matcher;
  // being declared first, it is destroyed last.
  const Utf16Text utf16(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(utf16.text, status));
  if (U_FAILURE(status)) return;
  // ICU moves on by itself after an empty match, so the loop ends. An ICU error during the search
  // also ends it, and the matches already visited stand.
  while (matcher->find(status) && U_SUCCESS(status)) {
    if (!visit(*matcher, utf16)) return;
  }
}

// The replacement follows ICU's template rules, where $1 inserts group 1 and a backslash escapes.
// Asking for a group the pattern lacks, such as $2 with one group, fails once there is a match,
// and the text then comes back unchanged with the error set. The early return for a missing
// pattern or an oversized text leaves error untouched.
std::string replace(const icu::RegexPattern* pattern, std::string_view text, std::string_view replacement,
                    bool all, std::string* error) {
  if (!pattern || !fitsIcu(text) || !fitsIcu(replacement)) return std::string(text);
  const Utf16Text utf16(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(utf16.text, status));
  const icu::UnicodeString templateText = icu::UnicodeString::fromUTF8(
      icu::StringPiece(replacement.data(), static_cast<std::int32_t>(replacement.size())));
  icu::UnicodeString result;
  if (U_SUCCESS(status)) result = all ? matcher->replaceAll(templateText, status) : matcher->replaceFirst(templateText, status);
  if (U_FAILURE(status)) {
    if (error) *error = "the replacement template does not apply: " + errorText(status);
    return std::string(text);
  }
  // The whole result is converted back from UTF-16, so ill-formed bytes of the input appear here
  // as U+FFFD, even outside the matches.
  return toUtf8(result);
}

}  // namespace

// A bad pattern does not throw: it leaves a usable object for which isValid is false and error
// says why.
Regex::Regex(std::string_view pattern, unsigned options) {
  auto compiled = std::make_shared<Compiled>();
  std::uint32_t flags = 0;
  if (options & CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & Multiline) flags |= UREGEX_MULTILINE;
  if (options & DotAll) flags |= UREGEX_DOTALL;
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  if (!fitsIcu(pattern)) {
    compiled->error = "the pattern is too long";
  } else {
    const icu::UnicodeString utf16 =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size())));
    compiled->pattern.reset(icu::RegexPattern::compile(utf16, flags, where, status));
    if (U_FAILURE(status)) {
      compiled->pattern.reset();
      compiled->error = "the pattern does not compile: " + errorText(status) + " at character " +
                        std::to_string(where.offset);
    }
  }
  compiled_ = std::move(compiled);
}

bool Regex::isValid() const { return compiled_->pattern != nullptr; }

const std::string& Regex::error() const { return compiled_->error; }

// Counts the capture groups without the whole match, so a RegexMatch has one group more. The
// matcher is made without a text, just to ask for the number.
std::size_t Regex::groupCount() const {
  if (!isValid()) return 0;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
  return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
  std::optional<RegexMatch> found;
  forEachMatch(compiled_->pattern.get(), text, [&](icu::RegexMatcher& matcher, const Utf16Text& utf16) {
    found = matchAt(matcher, utf16, text);
    // Returning false stops the search after the first match.
    return false;
  });
  return found;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
  std::vector<RegexMatch> matches;
  forEachMatch(compiled_->pattern.get(), text, [&](icu::RegexMatcher& matcher, const Utf16Text& utf16) {
    matches.push_back(matchAt(matcher, utf16, text));
    return true;
  });
  return matches;
}

std::size_t Regex::numberOfMatches(std::string_view text) const {
  std::size_t count = 0;
  // Skips matchAt, so counting copies no text.
  forEachMatch(compiled_->pattern.get(), text, [&](icu::RegexMatcher&, const Utf16Text&) {
    ++count;
    return true;
  });
  return count;
}

// Gives one piece more than there are matches: "a,,b" split at "," is "a", "" and "b". Captured
// groups are not added to the pieces.
std::vector<std::string> Regex::split(std::string_view text) const {
  std::vector<std::string> pieces;
  std::size_t pieceStart = 0;
  forEachMatch(compiled_->pattern.get(), text, [&](icu::RegexMatcher& matcher, const Utf16Text& utf16) {
    UErrorCode status = U_ZERO_ERROR;
    const std::size_t matchStart = utf16.byteOffset(matcher.start(status));
    const std::size_t matchEnd = utf16.byteOffset(matcher.end(status));
    pieces.emplace_back(text.substr(pieceStart, matchStart - pieceStart));
    pieceStart = matchEnd;
    return true;
  });
  // Runs even without a match, so the result is never empty: an empty text gives a single empty
  // piece.
  pieces.emplace_back(text.substr(pieceStart));
  return pieces;
}

std::string Regex::replaceFirst(std::string_view text, std::string_view replacement, std::string* error) const {
  return replace(compiled_->pattern.get(), text, replacement, false, error);
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement, std::string* error) const {
  return replace(compiled_->pattern.get(), text, replacement, true, error);
}

}  // namespace platform
