/*
 * Walks a predicate tree recursively and answers Yes, No or Failed for one object. evaluate
 * handles the connectives and hands comparisons to compare, which reads both operands into values
 * and lets apply choose among equality, ordering, membership and text tests. Failed travels up
 * through whichever connective receives it, and the first reason is kept in error_ for
 * evaluateTree to copy out. Operands skipped by a short circuit cannot fail, so the order of
 * operands can decide between a failure and an answer.
 */
#include "platform/foundation/predicate_eval.h"

#include <cmath>

#include "platform/foundation/predicate_parser.h"
#include "platform/foundation/predicate_text.h"

namespace platform::predicate {

namespace {

// Absent and the null placeholder are one "nothing" to predicates: NULL matches either.
bool isNothing(const Value& v) { return v.isNil() || v.isNull(); }

Truth truth(bool b) { return b ? Truth::Yes : Truth::No; }

// Unordered: one side is nothing or not a number (NaN); every ordering comparison is NO.
// Incomparable: the kinds cannot be ordered at all; the evaluation fails.
enum class Order { Less, Same, Greater, Unordered, Incomparable };

// Needs just < on T. Two values of which neither is below the other count as Same, so NaN has to
// be kept out by the caller.
template <class T>
Order orderOf(const T& a, const T& b) {
  if (a < b) return Order::Less;
  if (b < a) return Order::Greater;
  return Order::Same;
}

Order orderOfInt(int c) { return c < 0 ? Order::Less : (c > 0 ? Order::Greater : Order::Same); }

const char* operatorName(Operator op) {
  switch (op) {
    case Operator::BeginsWith:
      return "BEGINSWITH";
    case Operator::EndsWith:
      return "ENDSWITH";
    case Operator::Contains:
      return "CONTAINS";
    case Operator::Like:
      return "LIKE";
    case Operator::Matches:
      return "MATCHES";
    case Operator::In:
      return "IN";
    case Operator::Between:
      return "BETWEEN";
    default:
      return "an ordering comparison";
  }
}

class Evaluator {
 public:
  // The object and the variables are held by reference and must outlive the evaluator.
  Evaluator(const Value& object, const Dictionary& variables, Predicate::TextOrdering ordering,
            Predicate::KeyReading keyReading)
      : object_(object), variables_(variables), ordering_(ordering), keyReading_(keyReading) {}

  Truth evaluate(const Node& node) {
    switch (node.kind) {
      case Node::Kind::True:
        return Truth::Yes;
      case Node::Kind::False:
        return Truth::No;
      case Node::Kind::Not: {
        Truth inner = evaluate(node.children.front());
        // A failure stays a failure under NOT: "NOT ('a' < 3)" must not turn into Yes.
        return inner == Truth::Failed ? inner : truth(inner == Truth::No);
      }
      case Node::Kind::And:
        return evaluateChain(node.children, Truth::Yes);
      case Node::Kind::Or:
        return evaluateChain(node.children, Truth::No);
      case Node::Kind::Comparison:
        return compare(node);
    }
    return Truth::Failed;
  }

  const std::string& error() const { return error_; }

 private:
  const Value& object_;
  const Dictionary& variables_;
  Predicate::TextOrdering ordering_;
  Predicate::KeyReading keyReading_;
  std::string error_;

  Truth fail(std::string reason) {
    // An earlier reason is kept, so the error tells of the first thing that went wrong.
    if (error_.empty()) error_ = std::move(reason);
    return Truth::Failed;
  }

  // AND goes on while its operands are YES, OR while they are NO; the first other answer decides,
  // so the operands after it are never evaluated.
  Truth evaluateChain(const std::vector<Node>& operands, Truth goOn) {
    for (const Node& operand : operands) {
      Truth t = evaluate(operand);
      // Failed differs from both Yes and No, so this one test also ends the chain on a failure. In
      // "1 == 2 AND 'a' < 3" the No comes first and the failing comparison is not reached.
      if (t != goOn) return t;
    }
    return goOn;
  }

  Truth compare(const Node& node) {
    Value left;
    Value right;
    // The left side is read first, and a failure there leaves the right side unread.
    if (!value(node.left, left) || !value(node.right, right)) return Truth::Failed;
    if (node.quantifier == Quantifier::Single) return apply(node.op, node.options, left, right);

    Array elements;
    if (left.isArray()) {
      elements = left.arrayItems();
    } else if (left.isDictionary()) {
      // A dictionary is quantified over its values, whereas CONTAINS and IN look at its keys.
      for (const auto& [key, item] : left.dictionaryItems()) elements.push_back(item);
    } else if (!isNothing(left)) {
      return fail("ANY, ALL and NONE need a collection");
    }
    // ANY stops at the first YES, ALL at the first NO, NONE is the negation of ANY.
    Truth stopAt = node.quantifier == Quantifier::All ? Truth::No : Truth::Yes;
    for (const Value& element : elements) {
      Truth t = apply(node.op, node.options, element, right);
      if (t == Truth::Failed) return t;
      // In "ALL {5, 2} > 3" the 2 answers No, which is stopAt, and the result is No. Under NONE
      // the first Yes also gives No.
      if (t == stopAt) return node.quantifier == Quantifier::Any ? Truth::Yes : Truth::No;
    }
    // No element decided, which includes an empty collection and a left side that is nothing: ANY
    // is then No, while ALL and NONE are Yes.
    return node.quantifier == Quantifier::Any ? Truth::No : Truth::Yes;
  }

  // Reads an operand into out. On false the whole comparison fails and out must not be used.
  bool value(const Expression& expression, Value& out) {
    switch (expression.kind) {
      case Expression::Kind::Constant:
        out = expression.constant;
        return true;
      case Expression::Kind::KeyPath:
        return readKeys(object_, expression.keys, out);
      case Expression::Kind::Variable: {
        auto found = variables_.find(expression.variable);
        if (found == variables_.end()) {
          fail("no value for the variable $" + expression.variable);
          return false;
        }
        return readKeys(found->second, expression.keys, out);
      }
      case Expression::Kind::Aggregate: {
        Array items;
        for (const Expression& item : expression.items) {
          Value& read = items.emplace_back();
          if (!value(item, read)) return false;
          if (read.isNil()) read = Value::null();  // a collection holds the placeholder, never absence
        }
        out = Value(std::move(items));
        return true;
      }
    }
    return false;
  }

  bool readKeys(const Value& from, const std::vector<std::string>& keys, Value& out) {
    // An empty key list, as SELF and a bare $NAME have, leaves the starting value as the result.
    out = from;
    for (const std::string& key : keys) {
      // A separate value is needed because readKey takes out by reference as its source while it
      // writes the result.
      Value next;
      if (!readKey(out, key, next, 0)) return false;
      out = std::move(next);
    }
    return true;
  }

  // Dictionaries answer their entries and objects the keys they expose; nothing reads nothing, and
  // so does any other value unless the reading is strict, when it fails. A key read from an array is read from every element, nothing becoming the null
  // placeholder, so "items.price" is the array of the items' prices.
  bool readKey(const Value& from, const std::string& key, Value& out, int depth) {
    if (from.isDictionary()) {
      out = valueFor(from.dictionaryItems(), key);
    } else if (from.isObject()) {
      if (!from.object()->readKey(key, out)) {
        fail("undefined key '" + key + "'");
        return false;
      }
    } else if (from.isArray()) {
      // depth counts arrays inside arrays while one key is read and starts at 0 again for the next
      // key. The limit bounds the recursion on deeply nested data.
      if (depth >= kMaxNesting) {
        fail("arrays nested deeper than " + std::to_string(kMaxNesting));
        return false;
      }
      Array mapped;
      for (const Value& item : from.arrayItems()) {
        Value read;
        if (!readKey(item, key, read, depth + 1)) return false;
        // Each element leaves exactly one entry, so the result lines up with the source array.
        mapped.push_back(read.isNil() ? Value::null() : std::move(read));
      }
      out = Value(std::move(mapped));
    } else if (keyReading_ == Predicate::KeyReading::Strict && !isNothing(from)) {
      // Nothing is exempt from strict reading, so an absent value along a path does not fail by
      // itself.
      fail("key '" + key + "' read from a value that has no keys");
      return false;
    } else {
      out = Value();
    }
    return true;
  }

  Truth apply(Operator op, Options options, const Value& left, const Value& right) {
    switch (op) {
      case Operator::Equal:
        // Equality cannot fail: values of unlike kinds are settled by Value's own ==, so == and !=
        // give Yes or No where < would fail.
        return truth(equal(left, right, options));
      case Operator::NotEqual:
        return truth(!equal(left, right, options));
      case Operator::Less:
      case Operator::LessOrEqual:
      case Operator::Greater:
      case Operator::GreaterOrEqual:
        return ordered(op, order(left, right, options));
      case Operator::Contains:
        // Collections are tried before texts, so CONTAINS is membership on a collection and a
        // substring test on a text.
        if (left.isArray() || left.isDictionary()) return truth(holds(left, right, options));
        return textOperation(op, options, left, right);
      case Operator::In:
        return in(options, left, right);
      case Operator::Between:
        return between(options, left, right);
      default:
        return textOperation(op, options, left, right);
    }
  }

  bool equal(const Value& a, const Value& b, Options options) const {
    // Nothing equals nothing and no other value, so a missing key matches NULL but not 0 or an
    // empty text.
    if (isNothing(a) || isNothing(b)) return isNothing(a) && isNothing(b);
    // The options fold both sides first. They have no effect unless both are texts; other pairs
    // fall to the plain comparison.
    if (options.any() && a.isText() && b.isText()) return foldText(a.text(), options) == foldText(b.text(), options);
    return a == b;
  }

  Order order(const Value& a, const Value& b, Options options) const {
    if (isNothing(a) || isNothing(b)) return Order::Unordered;
    if (a.isNumber() && b.isNumber()) {
      // Two integers are compared as integers, because doubles cannot tell 9007199254740993 from
      // 9007199254740992.
      if (!a.isReal() && !b.isReal()) return orderOf(a.integerValue(), b.integerValue());
      if (std::isnan(a.doubleValue()) || std::isnan(b.doubleValue())) return Order::Unordered;
      return orderOf(a.doubleValue(), b.doubleValue());
    }
    if (a.isText() && b.isText()) {
      // With an option given, the folded texts are ranked by plain order and the ordering passed
      // to the evaluator is not consulted.
      if (options.any()) return orderOfInt(plainTextOrder(foldText(a.text(), options), foldText(b.text(), options)));
      return orderOfInt(ordering_(a.text(), b.text()));
    }
    if (a.isDate() && b.isDate()) return orderOf(a.date().sinceReferenceDate, b.date().sinceReferenceDate);
    return Order::Incomparable;
  }

  Truth ordered(Operator op, Order o) {
    if (o == Order::Incomparable) return fail("cannot order values of different kinds");
    // A missing value therefore answers No to <, <=, > and >= alike, and NOT over such a
    // comparison answers Yes.
    if (o == Order::Unordered) return Truth::No;
    switch (op) {
      case Operator::Less:
        return truth(o == Order::Less);
      case Operator::LessOrEqual:
        return truth(o != Order::Greater);
      case Operator::Greater:
        return truth(o == Order::Greater);
      default:
        // GreaterOrEqual is the one ordering operator left here.
        return truth(o != Order::Less);
    }
  }

  // Membership in an array, or among a dictionary's keys.
  bool holds(const Value& collection, const Value& element, Options options) const {
    if (collection.isDictionary()) {
      for (const auto& [key, item] : collection.dictionaryItems()) {
        // The key is wrapped as a Value so that the folding options and the rule for nothing in
        // equal apply to it as well.
        if (equal(Value(key), element, options)) return true;
      }
      return false;
    }
    for (const Value& item : collection.arrayItems()) {
      if (equal(item, element, options)) return true;
    }
    return false;
  }

  // "x IN collection" is membership; "text IN text" is a substring test.
  Truth in(Options options, const Value& left, const Value& right) {
    if (right.isArray() || right.isDictionary()) return truth(holds(right, left, options));
    // The sides are swapped: "'ell' IN t" runs as t CONTAINS 'ell'. Nothing on the right comes
    // here too and ends as No.
    if (right.isText() || isNothing(right)) return textOperation(Operator::Contains, options, right, left);
    return fail("IN needs a collection or a text on its right");
  }

  Truth between(Options options, const Value& left, const Value& right) {
    // The parser has counted bounds written out as {a, b}; this test is for those that come from a
    // key path, a variable or an argument.
    if (right.count() != 2 || !right.isArray()) return fail("BETWEEN needs a collection of two bounds");
    Order low = order(left, right[std::size_t{0}], options);
    Order high = order(left, right[std::size_t{1}], options);
    if (low == Order::Incomparable || high == Order::Incomparable)
      return fail("cannot order values of different kinds");
    if (low == Order::Unordered || high == Order::Unordered) return Truth::No;
    // Both bounds are included: 5 BETWEEN {1, 5} is Greater than the low one and Same as the high
    // one, so Yes. Bounds in descending order, such as {5, 1}, match no number.
    return truth(low != Order::Less && high != Order::Greater);
  }

  Truth textOperation(Operator op, Options options, const Value& left, const Value& right) {
    // Tested before the kinds, so nothing against a number is No and not a failure.
    if (isNothing(left) || isNothing(right)) return Truth::No;
    if (!left.isText() || !right.isText()) return fail(std::string(operatorName(op)) + " needs texts");
    if (op == Operator::Matches) {
      // Case is left to the regex engine, since folding the pattern could change escapes such as
      // \D and \d, which differ by case alone.
      Options marksOnly{false, options.diacriticInsensitive};
      std::string reason;
      std::optional<bool> matched = regexMatches(foldText(left.text(), marksOnly), foldText(right.text(), marksOnly),
                                                 options.caseInsensitive, &reason);
      return matched ? truth(*matched) : fail(reason);
    }
    std::string text = foldText(left.text(), options);
    std::string pattern = foldText(right.text(), options);
    // An empty text is found nowhere, as in the phone's substring search.
    switch (op) {
      case Operator::BeginsWith:
        return truth(!pattern.empty() && std::string_view(text).starts_with(pattern));
      case Operator::EndsWith:
        return truth(!pattern.empty() && std::string_view(text).ends_with(pattern));
      case Operator::Contains:
        return truth(!pattern.empty() && text.find(pattern) != std::string::npos);
      default:
        // LIKE has no test for an empty pattern here; likeMatches decides that case.
        return truth(likeMatches(text, pattern));
    }
  }
};

}  // namespace

Truth evaluateTree(const Node& root, const Value& object, const Dictionary& variables, Predicate::TextOrdering ordering,
                   std::string* error, Predicate::KeyReading keyReading) {
  Evaluator evaluator(object, variables, ordering, keyReading);
  Truth result = evaluator.evaluate(root);
  // error is written on failure alone, so whatever it held before stays there after a Yes or No.
  if (result == Truth::Failed && error) *error = evaluator.error();
  return result;
}

}  // namespace platform::predicate
