#pragma once
// Sets to arrays and guarded adds. `NSSet(CvnExtension)` is the namespace `NSSet_CvnExtension` and
// `NSMutableSet(CvnExtension)` is `NSMutableSet_CvnExtension` (naming as in array_extensions.h).

#include "common/foundation/value_set.h"
#include "platform/foundation/value.h"

namespace NSSet_CvnExtension {

// The members in the set's enumeration order.
platform::Array toArray(const ValueSet& set);

}  // namespace NSSet_CvnExtension

namespace NSMutableSet_CvnExtension {

// NO for nil or a member already there; otherwise adds it and answers YES.
bool tryAddObject(ValueSet& set, const platform::Value& object);

}  // namespace NSMutableSet_CvnExtension
