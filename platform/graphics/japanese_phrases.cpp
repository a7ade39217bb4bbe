#include "platform/graphics/japanese_phrases.h"

#include <optional>

#include "platform/foundation/utf8.h"

namespace platform {

namespace {

enum class Writing { Other, Hiragana, Katakana, Kanji };

Writing writingOf(char32_t c) {
  if (c >= 0x3041 && c <= 0x309F) return Writing::Hiragana;
  // The long-vowel mark and the middle dot belong to the katakana block.
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F)) {
    return Writing::Katakana;
  }
  // The iteration mark 々 repeats the kanji before it.
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3005) {
    return Writing::Kanji;
  }
  return Writing::Other;
}

// A new phrase starts at a character of this writing after one of the other.
bool startsPhrase(Writing before, Writing now) {
  switch (before) {
    case Writing::Hiragana:
      return now == Writing::Kanji || now == Writing::Katakana;
    case Writing::Katakana:
      return now == Writing::Kanji;
    case Writing::Kanji:
      return now == Writing::Katakana;
    case Writing::Other:
      return true;
  }
  return true;
}

}  // namespace

std::vector<BytePhrase> japanesePhrases(std::string_view text) {
  std::vector<BytePhrase> phrases;
  bool hasKana = false;
  BytePhrase current;
  int characters = 0;
  Writing before = Writing::Other;
  auto close = [&](int at) {
    if (characters >= 2) phrases.push_back({current.start, at});
    characters = 0;
  };
  for (std::size_t position = 0; position < text.size();) {
    const auto start = static_cast<int>(position);
    const std::optional<char32_t> decoded = decodeUtf8(text, position);
    if (position == static_cast<std::size_t>(start)) ++position;
    const Writing now = decoded ? writingOf(*decoded) : Writing::Other;
    hasKana = hasKana || now == Writing::Hiragana || now == Writing::Katakana;
    if (now == Writing::Other || startsPhrase(before, now)) {
      close(start);
      current.start = start;
    }
    if (now != Writing::Other) ++characters;
    before = now;
  }
  close(static_cast<int>(text.size()));
  if (!hasKana) phrases.clear();
  return phrases;
}

}  // namespace platform
