#pragma once
// Conditions written in the phone's predicate format language, parsed once and evaluated against
// values: "environment.useTimes >= 3600 AND info.noDisturbing == 0".
//
// The language is closed: constants, key paths, variables, comparisons, string operators,
// collection quantifiers and the logical connectives. Nothing in a text can call code, so texts that
// arrive from a server are safe to evaluate. A text that does not parse gives no predicate and an
// error naming the offset; an evaluation that meets a type it cannot compare fails as a whole, which
// callers count as NO.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

class Predicate {
 public:
  struct Tree;

  // Parses a format text. Format specifiers outside quotes take the arguments in order: %@ inserts
  // the value as it is, %d %i %u (with l, ll or q) its integer value, %f its real value.
  static std::shared_ptr<const Predicate> parse(std::string_view format, std::initializer_list<Value> args = {},
                                                std::string* error = nullptr);
  static std::shared_ptr<const Predicate> parseWithArguments(std::string_view format, const Array& args,
                                                             std::string* error = nullptr);

  // How a key read from a value that has no keys (a number, a text, a date) counts. Lenient, the
  // general reading that filters over loosely shaped data rely on: it reads nothing, as a key read
  // from nothing does. Strict: the evaluation fails, for callers to whom a key path that leads
  // nowhere is a fault (the server's rules).
  enum class KeyReading { Lenient, Strict };

  // YES when the condition holds for the object; NO also when the evaluation failed. $NAME in the
  // text reads from the variables.
  bool evaluate(const Value& object, const Dictionary& variables = {}) const;
  // As evaluate, but tells a failed evaluation (nothing, with the reason in error) from NO.
  std::optional<bool> tryEvaluate(const Value& object, const Dictionary& variables = {}, std::string* error = nullptr,
                                  KeyReading keyReading = KeyReading::Lenient) const;

  // How ordering comparisons (<, >, BETWEEN) rank two texts when no [c] or [d] option is given:
  // negative, zero or positive. The application replaces the plain order process-wide so that
  // dotted version texts compare part by part; null puts the plain code-point order back.
  using TextOrdering = int (*)(std::string_view a, std::string_view b);
  // The process's ordering, installed once by the start-up function before anything evaluates.
  static void installTextOrdering(TextOrdering ordering);
  // Changes the ordering until the test reset, which puts the installed one back (for tests).
  static void setTextOrdering(TextOrdering ordering);

  explicit Predicate(std::shared_ptr<const Tree> tree);

 private:
  std::shared_ptr<const Tree> tree_;
};

// The items for which the predicate holds, in their order.
Array filter(const Array& items, const Predicate& predicate);

}  // namespace platform
