/*
 * Turns a predicate format text into tokens on demand, choosing a reader by the first character
 * after blanks. pos_ moves forward only, and a reader leaves it just after its token, which
 * carries the offset where it began for error messages. A specifier takes the next unused argument
 * as it is read, so the order of reading fixes which argument goes where. A character that begins
 * no token, or a malformed token, throws SyntaxError.
 */
#include "platform/foundation/predicate_lexer.h"

#include <charconv>
#include <cstdint>

namespace platform::predicate {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isWordPart(char c) { return isWordStart(c) || isDigit(c); }

char escaped(char c) {
  switch (c) {
    case 'n':
      return '\n';
    case 't':
      return '\t';
    case 'r':
      return '\r';
    case '0':
      return '\0';
    default:
      return c;  // \\, \' and \" stand for themselves, as does any other escaped character
  }
}

}  // namespace

Token Lexer::make(Token::Kind kind, std::size_t start) const {
  Token token;
  token.kind = kind;
  token.offset = start;
  return token;
}

Token Lexer::next() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  // End is placed at the text's length, past trailing blanks, so an error about something missing
  // points to the end.
  if (pos_ >= text_.size()) return make(Token::Kind::End, text_.size());
  char c = peek();
  // A minus counts only when a digit follows directly. There is no minus symbol, so "- 5" is
  // refused as an unexpected character.
  if (isDigit(c) || (c == '-' && isDigit(peek(1)))) return number();
  if (c == '\'' || c == '"') return quoted();
  if (isWordStart(c)) return word(Token::Kind::Word, pos_);
  if (c == '$') return variable();
  if (c == '%') return argument();
  if (c == '[') return modifier();
  return symbol();
}

// start is the offset to report and pos_ the first letter; they differ for a variable, whose
// offset is that of its '$'.
Token Lexer::word(Token::Kind kind, std::size_t start) {
  std::size_t from = pos_;
  while (pos_ < text_.size() && isWordPart(text_[pos_])) ++pos_;
  Token token = make(kind, start);
  token.text = std::string(text_.substr(from, pos_ - from));
  return token;
}

Token Lexer::variable() {
  std::size_t start = pos_++;
  if (!isWordStart(peek())) throw SyntaxError("expected a variable name after '$'", start);
  return word(Token::Kind::Variable, start);
}

Token Lexer::number() {
  std::size_t start = pos_;
  bool negative = peek() == '-';
  if (negative) ++pos_;
  Token token = make(Token::Kind::Number, start);
  if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
    token.value = hexNumber(negative, start);
    return token;
  }
  bool real = false;
  while (isDigit(peek())) ++pos_;
  // The dot joins the number only before a digit, so in "3.x" the number is 3 and the dot becomes
  // a symbol.
  if (peek() == '.' && isDigit(peek(1))) {
    real = true;
    ++pos_;
    while (isDigit(peek())) ++pos_;
  }
  if ((peek() == 'e' || peek() == 'E') &&
      (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
    real = true;
    // Steps over the e and the sign or first digit, which the lookahead has already checked; in
    // "1e+5" the loop then reads the 5.
    pos_ += 2;
    while (isDigit(peek())) ++pos_;
  }
  std::string_view spelled = text_.substr(start, pos_ - start);
  std::int64_t integer = 0;
  auto [end, status] = std::from_chars(spelled.data(), spelled.data() + spelled.size(), integer);
  // 9223372036854775807 fits and stays an integer; 9223372036854775808 gives a range error and
  // goes on to be read as a real.
  if (!real && status == std::errc() && end == spelled.data() + spelled.size()) {
    token.value = Value(integer);
    return token;
  }
  // Integers beyond 64 bits become reals, as the phone's number literals do.
  double d = 0;
  auto parsed = std::from_chars(spelled.data(), spelled.data() + spelled.size(), d);
  // Reached by a number too large for a double, such as 1e999.
  if (parsed.ec != std::errc()) throw SyntaxError("number out of range", start);
  token.value = Value(d);
  return token;
}

Value Lexer::hexNumber(bool negative, std::size_t start) {
  pos_ += 2;
  std::size_t from = pos_;
  while (isHexDigit(peek())) ++pos_;
  if (pos_ == from) throw SyntaxError("expected hexadecimal digits", start);
  std::uint64_t magnitude = 0;
  auto status = std::from_chars(text_.data() + from, text_.data() + pos_, magnitude, 16).ec;
  // Holding the magnitude to INT64_MAX keeps both the cast and the negation in range. Unlike a
  // decimal integer, a larger one is refused instead of becoming a real.
  if (status != std::errc() || magnitude > static_cast<std::uint64_t>(INT64_MAX)) {
    throw SyntaxError("number out of range", start);
  }
  auto value = static_cast<std::int64_t>(magnitude);
  return Value(negative ? -value : value);
}

Token Lexer::quoted() {
  std::size_t start = pos_;
  char quote = text_[pos_++];
  std::string out;
  for (;;) {
    if (pos_ >= text_.size()) throw SyntaxError("unterminated text", start);
    char c = text_[pos_++];
    // The other kind of quote is plain content, so "it's" in double quotes needs no escape.
    if (c == quote) break;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos_ >= text_.size()) throw SyntaxError("unterminated text", start);
    out += escaped(text_[pos_++]);
  }
  Token token = make(Token::Kind::Text, start);
  token.value = Value(std::move(out));
  return token;
}

Token Lexer::argument() {
  std::size_t start = pos_++;
  while (peek() == 'l' || peek() == 'q' || peek() == 'h') ++pos_;
  char conversion = peek();
  // peek gives NUL at the end of the text, as it does after a lone %.
  if (conversion == '\0') throw SyntaxError("incomplete format specifier", start);
  ++pos_;
  if (conversion != '@' && conversion != 'd' && conversion != 'i' && conversion != 'u' && conversion != 'f') {
    throw SyntaxError("unsupported format specifier '%" + std::string(1, conversion) + "'", start);
  }
  if (nextArgument_ >= args_.size()) throw SyntaxError("missing argument for a format specifier", start);
  const Value& arg = args_[nextArgument_++];
  Token token = make(Token::Kind::Argument, start);
  if (conversion == '@') {
    token.value = arg;
  } else if (conversion == 'f') {
    token.value = Value(arg.doubleValue());
  } else {
    token.value = Value(arg.integerValue());
  }
  return token;
}

Token Lexer::modifier() {
  std::size_t start = pos_++;
  // The letters are taken as they stand; parseOptions in the parser decides which ones are known.
  std::size_t close = text_.find(']', pos_);
  if (close == std::string_view::npos) throw SyntaxError("unterminated option", start);
  Token token = make(Token::Kind::Modifier, start);
  token.text = std::string(text_.substr(pos_, close - pos_));
  pos_ = close + 1;
  return token;
}

Token Lexer::symbol() {
  // The first match wins, so a longer spelling must come before its own prefix: with "=" ahead of
  // "==", "a == b" would give two symbols. The second column is the one form that the parser sees.
  static constexpr std::pair<std::string_view, std::string_view> kSpellings[] = {
      {"==", "=="}, {"=<", "<="}, {"=>", ">="}, {"=", "=="}, {"!=", "!="}, {"!", "!"},   {"<>", "!="},
      {"<=", "<="}, {"<", "<"},   {">=", ">="}, {">", ">"},  {"&&", "&&"}, {"||", "||"}, {"(", "("},
      {")", ")"},   {"{", "{"},   {"}", "}"},   {",", ","},  {".", "."},
  };
  std::size_t start = pos_;
  for (const auto& [spelling, meaning] : kSpellings) {
    if (text_.substr(pos_, spelling.size()) == spelling) {
      pos_ += spelling.size();
      Token token = make(Token::Kind::Symbol, start);
      token.text = std::string(meaning);
      return token;
    }
  }
  throw SyntaxError("unexpected character", start);
}

}  // namespace platform::predicate
