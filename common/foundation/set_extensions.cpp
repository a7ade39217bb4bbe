/*
 * Forwards listing and adding to the set class, whose own rules settle member order and refused
 * adds.
 */
#include "common/foundation/set_extensions.h"

namespace NSSet_CvnExtension {

platform::Array toArray(const ValueSet& set) { return set.members(); }

}  // namespace NSSet_CvnExtension

namespace NSMutableSet_CvnExtension {

bool tryAddObject(ValueSet& set, const platform::Value& object) { return set.add(object); }

}  // namespace NSMutableSet_CvnExtension
