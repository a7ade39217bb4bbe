#pragma once
// Small hand-made inputs that ask a reader for far more work than their size suggests, built in code
// so that no large file is kept: property lists whose shared references expand exponentially or
// whose nesting runs deeper than any stack. Any thread.

#include <string>

namespace platform::testing {

// A binary property list of `levels` arrays, each holding two references to the next, ending in an
// empty array: a few hundred bytes that a full expansion turns into 2^(levels+1) - 1 values.
std::string fanOutBinaryPropertyList(int levels);
// A binary property list of `levels` arrays each holding the next one: one object per level.
std::string deepBinaryPropertyList(int levels);
// An XML property list of `levels` nested arrays.
std::string deepXmlPropertyList(int levels);
// A binary property list whose only array holds itself.
std::string selfHoldingBinaryPropertyList();

}  // namespace platform::testing
