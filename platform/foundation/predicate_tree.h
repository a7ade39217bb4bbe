#pragma once
// The parsed form of a predicate text, shared by the parser and the evaluator.

#include <string>
#include <vector>

#include "platform/foundation/predicate.h"
#include "platform/foundation/value.h"

namespace platform::predicate {

struct Expression {
  enum class Kind { Constant, KeyPath, Variable, Aggregate };

  Kind kind = Kind::Constant;
  Value constant;                 // Constant
  std::string variable;           // Variable: the name after "$"
  std::vector<std::string> keys;  // KeyPath and Variable: the keys read in turn (none for SELF)
  std::vector<Expression> items;  // Aggregate
};

enum class Operator {
  Equal,
  NotEqual,
  Less,
  LessOrEqual,
  Greater,
  GreaterOrEqual,
  BeginsWith,
  EndsWith,
  Contains,
  Like,
  Matches,
  In,
  Between,
};

enum class Quantifier { Single, Any, All, None };

struct Options {
  bool caseInsensitive = false;
  bool diacriticInsensitive = false;
  bool any() const { return caseInsensitive || diacriticInsensitive; }
};

struct Node {
  enum class Kind { True, False, Comparison, Not, And, Or };

  Kind kind = Kind::True;
  std::vector<Node> children;  // Not: one; And, Or: two or more
  Quantifier quantifier = Quantifier::Single;
  Expression left;
  Operator op = Operator::Equal;
  Options options;
  Expression right;
};

}  // namespace platform::predicate

namespace platform {

struct Predicate::Tree {
  predicate::Node root;
};

}  // namespace platform
