#pragma once
// Splits a predicate format text into tokens, putting the format arguments in place as it goes.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform::predicate {

struct Token {
  enum class Kind {
    End,
    Word,      // a name or keyword; keywords are matched without regard to case
    Number,    // value holds the integer or real
    Text,      // value holds the unquoted text
    Variable,  // text holds the name after "$"
    Argument,  // a format specifier; value holds its argument
    Symbol,    // text holds one of ( ) { } , . == != < <= > >= && || !
    Modifier,  // text holds the letters between "[" and "]"
  };

  Kind kind = Kind::End;
  std::string text;
  Value value;
  std::size_t offset = 0;
};

// What the lexer and the parser throw internally; parseFormat turns it into an error text.
struct SyntaxError : std::runtime_error {
  SyntaxError(const std::string& reason, std::size_t offset)
      : std::runtime_error(reason + " at offset " + std::to_string(offset)) {}
};

// The tokens of a text, ending with an End token. Throws SyntaxError.
std::vector<Token> tokenize(std::string_view format, const Array& args);

}  // namespace platform::predicate
