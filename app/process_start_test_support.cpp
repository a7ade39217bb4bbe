// The test programs of the application folders start the process as the program does.
#include "common/foundation/process_start.h"
#include "platform/testing/process_start.h"

namespace platform::testing {

void startProcess() { foundation::startProcess(); }

}  // namespace platform::testing
