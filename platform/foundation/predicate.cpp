/*
 * Joins the format parser and the tree evaluator behind Predicate, and holds the process-wide
 * ranking of texts. A parsed tree is kept const behind a shared pointer, and an evaluation passes
 * it on with the object, the variables and the ordering of the moment. Two atomics hold orderings:
 * the one in force and the one a reset goes back to.
 */
#include "platform/foundation/predicate.h"

#include <atomic>

#include "platform/foundation/predicate_eval.h"
#include "platform/foundation/predicate_parser.h"
#include "platform/foundation/predicate_text.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

// Set once at launch and read by evaluations on any thread; a test may change the current one.
std::atomic<Predicate::TextOrdering> gInstalledTextOrdering{&predicate::plainTextOrder};
std::atomic<Predicate::TextOrdering> gTextOrdering{&predicate::plainTextOrder};

}  // namespace

Predicate::Predicate(std::shared_ptr<const Tree> tree) : tree_(std::move(tree)) {}

std::shared_ptr<const Predicate> Predicate::parse(std::string_view format, std::initializer_list<Value> args,
                                                  std::string* error) {
  return parseWithArguments(format, Array(args), error);
}

std::shared_ptr<const Predicate> Predicate::parseWithArguments(std::string_view format, const Array& args,
                                                               std::string* error) {
  std::optional<predicate::Node> root = predicate::parseFormat(format, args, error);
  if (!root) return nullptr;
  return std::make_shared<const Predicate>(std::make_shared<const Tree>(Tree{std::move(*root)}));
}

bool Predicate::evaluate(const Value& object, const Dictionary& variables) const {
  return tryEvaluate(object, variables).value_or(false);
}

std::optional<bool> Predicate::tryEvaluate(const Value& object, const Dictionary& variables, std::string* error,
                                           KeyReading keyReading) const {
  // The ordering is loaded once here, so one evaluation ranks its texts by the same function even
  // if another thread changes it meanwhile.
  predicate::Truth result =
      predicate::evaluateTree(tree_->root, object, variables, gTextOrdering.load(), error, keyReading);
  if (result == predicate::Truth::Failed) return std::nullopt;
  return result == predicate::Truth::Yes;
}

void Predicate::installTextOrdering(TextOrdering ordering) {
  gInstalledTextOrdering.store(ordering ? ordering : &predicate::plainTextOrder);
  gTextOrdering.store(gInstalledTextOrdering.load());
}

void Predicate::setTextOrdering(TextOrdering ordering) {
  gTextOrdering.store(ordering ? ordering : &predicate::plainTextOrder);
  // The callback reads the installed ordering when it runs, not now, so it restores whatever is
  // installed by then.
  registerReset("predicate.textOrdering", [] { gTextOrdering.store(gInstalledTextOrdering.load()); });
}

Array filter(const Array& items, const Predicate& predicate) {
  Array kept;
  for (const Value& item : items) {
    // An item whose evaluation fails is left out like one that answers NO. No variables are
    // passed, so reading a $NAME is such a failure.
    if (predicate.evaluate(item)) kept.push_back(item);
  }
  return kept;
}

}  // namespace platform
