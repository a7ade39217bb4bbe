#pragma once
// Internal to the graphics sources: where Japanese text may break between lines. Japanese puts no
// spaces between words, and a break allowed before any character splits words ("はじめてのク /
// リーン"). A reader breaks between phrases instead: a phrase begins where kana or kanji start
// after a different kind of writing (kanji or katakana after hiragana, kanji after katakana,
// katakana after kanji), so that a word keeps its okurigana and the particles that follow it.
// Text without kana is not Japanese and has no phrases: Chinese keeps its breaks between any two
// characters.

#include <string_view>
#include <vector>

namespace platform {

struct BytePhrase {
  int start = 0;  // byte offsets into the text
  int end = 0;
};

// The phrases of two characters or more that no line break may split, in order; none for text
// without hiragana or katakana.
std::vector<BytePhrase> japanesePhrases(std::string_view text);

}  // namespace platform
