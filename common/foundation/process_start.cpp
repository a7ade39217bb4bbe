#include "common/foundation/process_start.h"

#include <string_view>

#include "common/foundation/version_string.h"
#include "platform/foundation/predicate.h"

namespace foundation {

namespace {

// Every text comparison of the application compares dotted versions part by part.
int versionAwareOrdering(std::string_view a, std::string_view b) { return NSString_VersionString::compare(a, b); }

}  // namespace

void startProcess() { platform::Predicate::installTextOrdering(&versionAwareOrdering); }

}  // namespace foundation
