/*
 * Keeps distinct values in insertion order; add searches linearly through contains before it
 * appends.
 */
#include "common/foundation/value_set.h"

#include <algorithm>

bool ValueSet::contains(const platform::Value& value) const {
  return std::find(members_.begin(), members_.end(), value) != members_.end();
}

bool ValueSet::add(platform::Value value) {
  if (value.isNil() || contains(value)) return false;
  members_.push_back(std::move(value));
  return true;
}
