/*
 * Builds a predicate tree by recursive descent, with OR binding loosest, then AND, then NOT, then
 * a parenthesised group or a comparison. The parsing functions work on current_, with one more
 * token of lookahead in ahead_, and take moves on to the next token. A parsing function finds its
 * first token in current_ and leaves the token after its construct there. Faults are thrown as
 * SyntaxError from wherever they are found, and parseFormat turns them into an error text and no
 * tree.
 */
#include "platform/foundation/predicate_parser.h"

#include <strings.h>

#include <new>

#include "platform/foundation/predicate_lexer.h"

namespace platform::predicate {

namespace {

bool sameWord(std::string_view a, std::string_view b) {
  // The lengths are compared first, because the views need not end in NUL and strncasecmp may read
  // a.size() bytes of both.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Words that cannot start a key path. Besides the language's own, the names of the constructs that
// would run code or queries are kept out so that texts using them fail to parse.
bool isReserved(std::string_view word) {
  static constexpr std::string_view kReserved[] = {
      "AND",      "OR",       "NOT",      "ANY",        "ALL",      "NONE",    "SOME",          "IN",
      "LIKE",     "MATCHES",  "CONTAINS", "BEGINSWITH", "ENDSWITH", "BETWEEN", "TRUEPREDICATE", "FALSEPREDICATE",
      "SUBQUERY", "FUNCTION", "CAST",     "FETCH",      "FIRST",    "LAST",    "SIZE",          "ANYKEY",
  };
  for (std::string_view reserved : kReserved) {
    if (sameWord(word, reserved)) return true;
  }
  return false;
}

class Parser {
 public:
  // current_ is filled from lexer_, so lexer_ must stay declared before it. A fault in the first
  // token is thrown from here.
  Parser(std::string_view format, const Array& args) : lexer_(format, args), current_(lexer_.next()) {}

  Node parseWhole() {
    Node node = parseOr();
    // Without this test "a == 1 b" would parse as its first comparison and the rest would go
    // unnoticed.
    if (current().kind != Token::Kind::End) fail("unexpected " + describe(current()));
    return node;
  }

 private:
  Lexer lexer_;
  Token current_;
  std::optional<Token> ahead_;
  int depth_ = 0;

  // Counts one level of nesting for as long as it lives.
  class Nested {
   public:
    explicit Nested(Parser& parser) : parser_(parser) {
      // Checked on the way down, so that a long run of '(' or '!' ends in an error and not in an
      // exhausted stack.
      if (++parser_.depth_ > kMaxNesting) parser_.fail("nesting deeper than " + std::to_string(kMaxNesting));
    }
    ~Nested() { --parser_.depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Parser& parser_;
  };

  const Token& current() const { return current_; }

  const Token& ahead() {
    if (!ahead_) ahead_ = lexer_.next();
    return *ahead_;
  }

  Token take() {
    Token taken = std::move(current_);
    current_ = ahead_ ? std::move(*ahead_) : lexer_.next();
    // A moved-from optional still holds a value, so without the reset the next take would hand out
    // the emptied token again.
    ahead_.reset();
    return taken;
  }

  // The offset is that of the current token, so whether a caller fails before or after take
  // decides which place is reported.
  [[noreturn]] void fail(const std::string& reason) const { throw SyntaxError(reason, current().offset); }

  static std::string describe(const Token& token) {
    switch (token.kind) {
      case Token::Kind::End:
        return "end of text";
      case Token::Kind::Word:
      case Token::Kind::Symbol:
        return "'" + token.text + "'";
      case Token::Kind::Variable:
        return "'$" + token.text + "'";
      case Token::Kind::Modifier:
        return "'[" + token.text + "]'";
      default:
        return "constant";
    }
  }

  bool isSymbol(std::string_view symbol) const {
    return current().kind == Token::Kind::Symbol && current().text == symbol;
  }
  bool isWord(std::string_view word) const {
    return current().kind == Token::Kind::Word && sameWord(current().text, word);
  }

  void expectSymbol(std::string_view symbol) {
    if (!isSymbol(symbol)) fail("expected '" + std::string(symbol) + "' but found " + describe(current()));
    take();
  }

  // Connectives are gathered into one node of all their operands, so long chains stay flat.
  Node parseOr() {
    Node first = parseAnd();
    // A lone operand is returned as it is, without a connective node around it.
    if (!isWord("OR") && !isSymbol("||")) return first;
    Node node;
    node.kind = Node::Kind::Or;
    node.children.push_back(std::move(first));
    while (isWord("OR") || isSymbol("||")) {
      take();
      // Operands come from parseAnd, so "a == 1 OR b == 2 AND c == 3" is an Or of the first
      // comparison and an And of the other two.
      node.children.push_back(parseAnd());
    }
    return node;
  }

  Node parseAnd() {
    Node first = parseNot();
    if (!isWord("AND") && !isSymbol("&&")) return first;
    Node node;
    node.kind = Node::Kind::And;
    node.children.push_back(std::move(first));
    while (isWord("AND") || isSymbol("&&")) {
      take();
      node.children.push_back(parseNot());
    }
    return node;
  }

  Node parseNot() {
    if (!isWord("NOT") && !isSymbol("!")) return parsePrimary();
    Nested nested(*this);
    take();
    Node node;
    node.kind = Node::Kind::Not;
    // The recursion allows "NOT NOT x == 1". NOT binds to the next primary alone, so in "NOT a ==
    // 1 AND b == 2" the And stands outside the Not.
    node.children.push_back(parseNot());
    return node;
  }

  Node parsePrimary() {
    if (isSymbol("(")) {
      // A parenthesis here groups a condition, not a value: "(a) == 1" fails because the inner
      // comparison finds ')' where it needs an operator.
      Nested nested(*this);
      take();
      Node node = parseOr();
      expectSymbol(")");
      return node;
    }
    if (isWord("TRUEPREDICATE") || isWord("FALSEPREDICATE")) {
      Node node;
      // The word has to be read before take replaces the current token.
      node.kind = isWord("TRUEPREDICATE") ? Node::Kind::True : Node::Kind::False;
      take();
      return node;
    }
    return parseComparison();
  }

  Node parseComparison() {
    Node node;
    node.kind = Node::Kind::Comparison;
    node.quantifier = parseQuantifier();
    node.left = parseExpression();
    // Kept for the error below, because the parser has moved past the bounds by the time their
    // number is known.
    std::size_t operatorOffset = current().offset;
    node.op = parseOperator();
    node.options = parseOptions();
    node.right = parseExpression();
    if (node.op == Operator::Between && node.right.kind == Expression::Kind::Aggregate &&
        node.right.items.size() != 2) {
      throw SyntaxError("BETWEEN needs two bounds", operatorOffset);
    }
    return node;
  }

  Quantifier parseQuantifier() {
    Quantifier quantifier = Quantifier::Single;
    if (isWord("ANY") || isWord("SOME")) quantifier = Quantifier::Any;
    if (isWord("ALL")) quantifier = Quantifier::All;
    if (isWord("NONE")) quantifier = Quantifier::None;
    // Single means that no quantifier word was found, so there is no token to take.
    if (quantifier != Quantifier::Single) take();
    return quantifier;
  }

  Operator parseOperator() {
    // Other spellings, such as = and <>, have already been reduced to these by the lexer.
    static constexpr std::pair<std::string_view, Operator> kSymbols[] = {
        {"==", Operator::Equal},       {"!=", Operator::NotEqual}, {"<", Operator::Less},
        {"<=", Operator::LessOrEqual}, {">", Operator::Greater},   {">=", Operator::GreaterOrEqual},
    };
    static constexpr std::pair<std::string_view, Operator> kWords[] = {
        {"BEGINSWITH", Operator::BeginsWith}, {"ENDSWITH", Operator::EndsWith},
        {"CONTAINS", Operator::Contains},     {"LIKE", Operator::Like},
        {"MATCHES", Operator::Matches},       {"IN", Operator::In},
        {"BETWEEN", Operator::Between},
    };
    for (const auto& [symbol, op] : kSymbols) {
      if (isSymbol(symbol)) {
        take();
        return op;
      }
    }
    for (const auto& [word, op] : kWords) {
      if (isWord(word)) {
        take();
        return op;
      }
    }
    // Reached when a parenthesis follows a complete operand, as in "SELF(" or "$f(".
    if (isSymbol("(")) fail("function calls are not supported");
    fail("expected an operator but found " + describe(current()));
  }

  Options parseOptions() {
    Options options;
    if (current().kind != Token::Kind::Modifier) return options;
    // A reference into the current token, which is why take waits until the loop is done.
    const std::string& letters = current().text;
    if (letters.empty()) fail("empty option");
    // Letters may come in either case, in any order and more than once: [cd], [DC] and [cc] are
    // accepted.
    for (char letter : letters) {
      if (letter == 'c' || letter == 'C') {
        options.caseInsensitive = true;
      } else if (letter == 'd' || letter == 'D') {
        options.diacriticInsensitive = true;
      } else {
        fail("unknown option '[" + letters + "]'");
      }
    }
    take();
    return options;
  }

  Expression parseExpression() {
    Expression expression;
    const Token& token = current();
    switch (token.kind) {
      case Token::Kind::Number:
      case Token::Kind::Text:
      case Token::Kind::Argument:
        // The lexer has already put the argument's value into the token, so an argument becomes a
        // constant like a literal.
        expression.constant = take().value;
        return expression;
      case Token::Kind::Variable:
        expression.kind = Expression::Kind::Variable;
        expression.variable = take().text;
        parseKeys(expression);
        return expression;
      case Token::Kind::Word:
        return parseWordExpression();
      default:
        if (isSymbol("{")) return parseAggregate();
        fail("expected an expression but found " + describe(token));
    }
  }

  Expression parseWordExpression() {
    Expression expression;
    std::string word = current().text;
    if (sameWord(word, "NULL") || sameWord(word, "NIL")) {
      take();
      return expression;
    }
    if (sameWord(word, "TRUE") || sameWord(word, "YES") || sameWord(word, "FALSE") || sameWord(word, "NO")) {
      expression.constant = Value(sameWord(word, "TRUE") || sameWord(word, "YES"));
      take();
      return expression;
    }
    // Tested after NULL and the truth words and before the key path, so a keyword in the wrong
    // place is reported and not read as a key.
    if (isReserved(word)) fail("unexpected " + describe(current()));
    expression.kind = Expression::Kind::KeyPath;
    // SELF adds no key, so the path starts at the object itself and SELF.a has the same keys as a.
    if (!sameWord(word, "SELF")) {
      if (ahead().kind == Token::Kind::Symbol && ahead().text == "(") {
        // The name is taken first so that the error gives the offset of the parenthesis.
        take();
        fail("function calls are not supported");
      }
      expression.keys.push_back(word);
    }
    take();
    parseKeys(expression);
    return expression;
  }

  // The dotted keys after a name; any word may follow a dot, keywords included.
  void parseKeys(Expression& expression) {
    while (isSymbol(".")) {
      take();
      if (current().kind != Token::Kind::Word) fail("expected a key after '.' but found " + describe(current()));
      expression.keys.push_back(take().text);
      if (isSymbol("(")) fail("function calls are not supported");
    }
  }

  Expression parseAggregate() {
    // Aggregates nest through parseExpression, so they count towards the same limit as groups and
    // NOT.
    Nested nested(*this);
    take();
    Expression expression;
    expression.kind = Expression::Kind::Aggregate;
    if (isSymbol("}")) {
      take();
      return expression;
    }
    for (;;) {
      // An element is required after a comma, so "{1, }" is refused, while the empty "{}" has been
      // accepted above.
      expression.items.push_back(parseExpression());
      if (isSymbol("}")) break;
      expectSymbol(",");
    }
    take();
    return expression;
  }
};

}  // namespace

std::optional<Node> parseFormat(std::string_view format, const Array& args, std::string* error) {
  try {
    // The parser lives for this one statement, so its reference to args is not kept beyond the
    // call.
    return Parser(format, args).parseWhole();
  } catch (const SyntaxError& e) {
    if (error) *error = e.what();
  } catch (const std::bad_alloc&) {
    // Running out of memory while parsing is answered like a refused text, with no tree and a
    // reason.
    if (error) *error = "text too large";
  }
  return std::nullopt;
}

}  // namespace platform::predicate
