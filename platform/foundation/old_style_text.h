#pragma once
// Quoted texts of the old text form of property lists, which servers sometimes use to carry
// non-ASCII text as "\U5b89\U5353".

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads one quoted text ("...", blanks around it allowed) into UTF-8. Escapes: \U with one to four
// hexadecimal digits is a UTF-16 unit (a high and a low surrogate in a row join into one
// character; a lone surrogate becomes U+FFFD); \a \b \f \n \r \t \v the control characters; one to
// three octal digits a character code; any other escaped character stands for itself. Bytes that
// are not well-formed UTF-8 read as U+FFFD. Nothing when the input is not exactly one complete
// quoted text.
std::optional<std::string> parseOldStyleQuotedText(std::string_view text);

}  // namespace platform
