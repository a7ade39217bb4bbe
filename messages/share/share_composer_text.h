#pragma once
// The composer's count of what a post may still hold: 140 less the UTF-16 length of the text
// outside links, less 11 for each link (a match of "http[s]+:[^\s]*", so a link beginning "http:"
// counts its full length).

#include <string>
#include <string_view>

int shareComposerCharactersLeft(std::string_view text);
// "还可输入%d字" with what is left, or "已经超过%d字" with the excess.
std::string shareComposerCounterText(int charactersLeft);
