/*
 * The untemplated end of the header's templates: passes each prepared call to the main run loop.
 */
#include "common/foundation/main_thread_call.h"

namespace NSObject_CvnExtension::detail {

void runOnMainThread(std::function<void()> call, bool waitUntilDone) {
  platform::RunLoop::main().performOnMain(std::move(call), waitUntilDone);
}

}  // namespace NSObject_CvnExtension::detail
