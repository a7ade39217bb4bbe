#pragma once
// The suggestions of the newer market's search while the user types: apps of the keyword file whose
// keyword (or its pinyin, "pyk") equals the typed text, then apps of the top-3000 list whose name or
// pinyin begins with it or whose name contains it; at most 10, nothing removed. Only the typed text
// is normalised (six-per-em spaces dropped, lower-cased); the stored names are compared as they are.
//
// The lists are read once and then only read: a holder may be filled on a worker and handed whole to
// the main thread.

#include <string>

#include "platform/foundation/value.h"

class SearchSuggestionLists {
 public:
  static constexpr std::size_t kMaximumSuggestions = 10;

  SearchSuggestionLists() = default;
  SearchSuggestionLists(platform::Array top3000, platform::Array keywords)
      : top3000_(std::move(top3000)), keywords_(std::move(keywords)) {}

  // Both lists as the market data side gives them (downloaded files or the resource lists).
  static SearchSuggestionLists load();

  // The whole top-3000 list for an empty text, else getSearchThinkArray.
  platform::Array top3000ForKeyword(const std::string& text) const;
  platform::Array getSearchThinkArray(const std::string& text) const;

  // Whether the needle occurs in the text; an entry without a name has no text and matches nothing.
  static bool isMatch(const std::string* text, const std::string& needle);
  // Nil, null, or a text that is empty once white space and line breaks are trimmed.
  static bool isBlankString(const platform::Value& value);
  // The typed text as compared: U+2006 removed, lower-cased.
  static std::string needleOf(const std::string& text);

  const platform::Array& top3000() const { return top3000_; }
  const platform::Array& keywords() const { return keywords_; }

 private:
  platform::Array top3000_;
  platform::Array keywords_;
};
