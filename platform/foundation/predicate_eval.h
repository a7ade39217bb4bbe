#pragma once
// Evaluates a predicate tree against one object.

#include <string>

#include "platform/foundation/predicate.h"
#include "platform/foundation/predicate_tree.h"

namespace platform::predicate {

// Failed: the evaluation met something it cannot compare (a number ordered against a text, a
// substring test on a number, ANY over a single value, a missing variable, a bad pattern). As on
// the phone, where these raise, a failure ends the whole evaluation rather than one comparison.
enum class Truth { No, Yes, Failed };

Truth evaluateTree(const Node& root, const Value& object, const Dictionary& variables, Predicate::TextOrdering ordering,
                   std::string* error, Predicate::KeyReading keyReading = Predicate::KeyReading::Lenient);

}  // namespace platform::predicate
