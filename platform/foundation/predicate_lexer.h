#pragma once
// Splits a predicate format text into tokens, putting the format arguments in place as it goes.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Hands out the tokens of a text one at a time, so that the first fault in reading order is the
// one reported. Throws SyntaxError.
class Lexer {
 public:
  Lexer(std::string_view format, const Array& args) : text_(format), args_(args) {}

  // The next token; End, again and again, once the text is used up.
  Token next();

 private:
  std::string_view text_;
  const Array& args_;
  std::size_t nextArgument_ = 0;
  std::size_t pos_ = 0;

  char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  Token make(Token::Kind kind, std::size_t start) const;
  Token word(Token::Kind kind, std::size_t start);
  Token variable();
  Token number();
  Value hexNumber(bool negative, std::size_t start);
  Token quoted();
  Token argument();
  Token modifier();
  Token symbol();
};

}  // namespace platform::predicate
