#pragma once
// A set of values (the phone's NSSet): each value at most once, by the values' own equality, in the
// order they were first added. Lookups walk the members, which suits the small sets it serves.

#include <cstddef>

#include "platform/foundation/value.h"

class ValueSet {
 public:
  ValueSet() = default;

  bool contains(const platform::Value& value) const;
  // Adds the value unless an equal one is there; true when it was added. Nil is never a member.
  bool add(platform::Value value);
  std::size_t count() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  // The members in the set's enumeration order.
  const platform::Array& members() const { return members_; }

 private:
  platform::Array members_;
};
