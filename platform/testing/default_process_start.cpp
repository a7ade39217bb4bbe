// The platform's own test programs start no application: nothing to install. Kept alone in its
// file and weak, so that an application test program's definition replaces it.
#include "platform/testing/process_start.h"

namespace platform::testing {

__attribute__((weak)) void startProcess() {}

}  // namespace platform::testing
