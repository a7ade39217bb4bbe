#pragma once
// Turns a predicate format text into its tree.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/predicate_tree.h"

namespace platform::predicate {

// Parentheses, NOTs and braces nest at most this deep, so that a hostile text fails cleanly instead
// of exhausting the stack in the parser, the evaluator or the tree's destructor.
constexpr int kMaxNesting = 200;

// The tree of a text, or nothing with "<reason> at offset <n>" in error.
std::optional<Node> parseFormat(std::string_view format, const Array& args, std::string* error);

}  // namespace platform::predicate
