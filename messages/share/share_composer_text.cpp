#include "messages/share/share_composer_text.h"

#include <regex>

namespace {

constexpr int kShareComposerLimit = 140;
constexpr int kShareComposerLinkLength = 11;

// UTF-16 units of UTF-8 text: one per character, two for a character past U+FFFF.
int shareUtf16Length(std::string_view text) {
  int units = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) == 0x80) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

int shareComposerCharactersLeft(std::string_view text) {
  static const std::regex linkPattern("http[s]+:[^\\s]*");
  int used = 0;
  int links = 0;
  std::size_t outside = 0;
  for (std::regex_iterator<std::string_view::const_iterator> match(text.begin(), text.end(), linkPattern), end;
       match != end; ++match) {
    const auto at = static_cast<std::size_t>(match->position());
    used += shareUtf16Length(text.substr(outside, at - outside));
    outside = at + static_cast<std::size_t>(match->length());
    ++links;
  }
  used += shareUtf16Length(text.substr(outside));
  return kShareComposerLimit - used - kShareComposerLinkLength * links;
}

std::string shareComposerCounterText(int charactersLeft) {
  if (charactersLeft >= 0) return "还可输入" + std::to_string(charactersLeft) + "字";
  return "已经超过" + std::to_string(-charactersLeft) + "字";
}
