#pragma once
// Shared by the store reader's tests and its fuzz target: whether two readings of a message are the
// same value to the bit. Value's own == compares numbers by value across kinds (1, 1.0 and YES are
// equal), which would hide a reader that gives another kind.

#include <cstring>

#include "platform/foundation/value.h"

namespace messages_testing {

inline bool identicalValues(const platform::Value& a, const platform::Value& b) {
  using Kind = platform::Value::Kind;
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Bool:
    case Kind::Integer: return a.integerValue() == b.integerValue();
    case Kind::Real: {
      const double x = a.doubleValue(), y = b.doubleValue();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Kind::Date: return a.date().sinceReferenceDate == b.date().sinceReferenceDate;
    case Kind::Text: return a.text() == b.text();
    case Kind::Data: return a.data() == b.data();
    case Kind::Array: {
      const platform::Array &x = a.arrayItems(), &y = b.arrayItems();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!identicalValues(x[i], y[i])) return false;
      }
      return true;
    }
    case Kind::Dictionary: {
      const platform::Dictionary &x = a.dictionaryItems(), &y = b.dictionaryItems();
      if (x.size() != y.size()) return false;
      for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first || !identicalValues(i->second, j->second)) return false;
      }
      return true;
    }
    default: return a == b;
  }
}

}  // namespace messages_testing
