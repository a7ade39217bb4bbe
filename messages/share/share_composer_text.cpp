#include "messages/share/share_composer_text.h"

#include <string>

#include "platform/foundation/regex.h"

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
  // In the platform's expressions \s is any white space, the ideographic and no-break spaces among
  // them, so a link ends where a Chinese text's space follows it.
  static const platform::Regex linkPattern("http[s]+:[^\\s]*");
  int used = 0;
  for (const std::string& piece : linkPattern.split(text)) used += shareUtf16Length(piece);
  const auto links = static_cast<int>(linkPattern.numberOfMatches(text));
  return kShareComposerLimit - used - kShareComposerLinkLength * links;
}

std::string shareComposerCounterText(int charactersLeft) {
  if (charactersLeft >= 0) return "还可输入" + std::to_string(charactersLeft) + "字";
  return "已经超过" + std::to_string(-charactersLeft) + "字";
}
