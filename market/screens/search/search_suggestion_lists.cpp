/*
 * Finds app suggestions for a typed text in two lists read once by load. The text is first turned
 * into a needle by needleOf; apps listed under a keyword equal to the needle come first, then apps
 * of the top list whose name or pinyin fits, up to ten in all. Only the needle is lowered in case;
 * the lists' texts are compared as they are stored.
 */
#include "market/screens/search/search_suggestion_lists.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "market/data/newer/app_item_data_source.h"

namespace {

// The system's pinyin keyboard puts this space between the syllables of a text still being
// composed. It takes three bytes in UTF-8.
constexpr std::string_view kSixPerEmSpace = "\xE2\x80\x86";  // U+2006

// A text shorter than the needle compares unequal, and a missing text never matches.
bool suggestionStartsWith(const std::string* text, const std::string& needle) {
  return text && text->compare(0, needle.size(), needle) == 0;
}

// Takes the value by copy or move so that the items can be moved out of it. Anything but an array
// gives an empty list, which simply yields no suggestions.
platform::Array suggestionArrayOf(platform::Value list) {
  platform::Array* items = list.isArray() ? &list.mutableArray() : nullptr;
  return items ? std::move(*items) : platform::Array{};
}

// The keyword's apps, when the keyword or its pinyin equals the needle.
void appendKeywordApps(const platform::Value& entry, const std::string& needle, platform::Array& result) {
  const std::string* keyword = entry["k"].asText();
  const std::string* pinyin = entry["pyk"].asText();
  if (!(keyword && *keyword == needle) && !(pinyin && *pinyin == needle)) return;
  if (const platform::Array* apps = entry["list"].asArray()) result.insert(result.end(), apps->begin(), apps->end());
}

}  // namespace

SearchSuggestionLists SearchSuggestionLists::load() {
  return SearchSuggestionLists(suggestionArrayOf(AppItemDataSource::configTop3000Array()),
                               suggestionArrayOf(AppItemDataSource::getAppCompetFile()));
}

std::string SearchSuggestionLists::needleOf(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // Going byte by byte is sound because the first byte of this sequence cannot occur inside
    // another UTF-8 character. "we", the space and "ather" become "weather".
    if (text.compare(at, kSixPerEmSpace.size(), kSixPerEmSpace) == 0) {
      at += kSixPerEmSpace.size();
      continue;
    }
    kept.push_back(text[at++]);
  }
  std::string lower;
  icu::UnicodeString::fromUTF8(kept).toLower(icu::Locale::getRoot()).toUTF8String(lower);
  return lower;
}

bool SearchSuggestionLists::isMatch(const std::string* text, const std::string& needle) {
  return text && text->find(needle) != std::string::npos;
}

bool SearchSuggestionLists::isBlankString(const platform::Value& value) {
  // A missing value is blank, but a value that is not text, such as a number, is not. An empty
  // text passes the loop untouched and counts as blank.
  if (value.isNil() || value.isNull()) return true;
  const std::string* text = value.asText();
  if (!text) return false;
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(*text);
  for (int32_t at = 0; at < unicode.length();) {
    const UChar32 c = unicode.char32At(at);
    if (!u_isUWhiteSpace(c)) return false;
    // Moves on by one or two units, so a character stored as a surrogate pair is read whole.
    at += U16_LENGTH(c);
  }
  return true;
}

platform::Array SearchSuggestionLists::top3000ForKeyword(const std::string& text) const {
  // The full list is returned here, without the limit of ten that applies to a search.
  if (text.empty()) return top3000_;
  return getSearchThinkArray(text);
}

platform::Array SearchSuggestionLists::getSearchThinkArray(const std::string& text) const {
  const std::string needle = needleOf(text);
  platform::Array result;
  for (const platform::Value& entry : keywords_) appendKeywordApps(entry, needle, result);
  // Entries past the tenth are cut anyway, so the walk stops copying once ten are held.
  for (const platform::Value& entry : top3000_) {
    if (result.size() >= kMaximumSuggestions) break;
    const platform::Dictionary* app = entry.asDictionary();
    if (!app) continue;
    auto textOf = [app](const char* key) -> const std::string* {
      auto found = app->find(key);
      return found == app->end() ? nullptr : found->second.asText();
    };
    const std::string* name = textOf("n");
    // A name fits wherever the needle stands in it, pinyin only from its start: "ather" finds an
    // app named "weather" but not one whose pinyin merely contains it. Matches are not ranked and
    // keep the top list's order.
    if (suggestionStartsWith(name, needle) || suggestionStartsWith(textOf("py"), needle) || isMatch(name, needle)) {
      result.push_back(entry);
    }
  }
  // Needed for the keyword apps, which are added without a limit: 12 of them skip the walk above
  // and are cut to ten here.
  if (result.size() > kMaximumSuggestions) result.resize(kMaximumSuggestions);
  return result;
}
