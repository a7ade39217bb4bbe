#pragma once
// The text operations of predicates: option folding, wildcard and regular-expression matching.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/predicate_tree.h"

namespace platform::predicate {

// The form in which two texts are compared under the options. With any option both sides are put
// in canonical decomposed form first, so precomposed and combining spellings meet; [c] then folds
// case (full Unicode folding, "STRASSE" meets "straße") and [d] drops the non-spacing marks, so "é"
// meets "e". Letters that carry no separable mark ("ø", "ł") stay as they are.
std::string foldText(std::string_view text, Options options);

// LIKE: "*" matches any run of characters, "?" exactly one; a backslash makes the next character
// literal. Characters, not bytes, so "?" matches one Chinese character.
bool likeMatches(std::string_view text, std::string_view pattern);

// MATCHES: the whole text against an ICU regular expression. Nothing, with the reason in error,
// when the pattern does not compile or the match runs past its step limit.
std::optional<bool> regexMatches(std::string_view text, std::string_view pattern, bool caseInsensitive,
                                 std::string* error);

// The plain order of texts: by code point.
int plainTextOrder(std::string_view a, std::string_view b);

}  // namespace platform::predicate
