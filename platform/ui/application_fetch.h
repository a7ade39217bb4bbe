#pragma once
// Completion handlers that the application must call when a fetch window (or a push that came with
// one) is done. The host learns the result from the log; a handler not called within 30 s of
// clock time is logged, since the phone would hold that against the application.

#include <functional>
#include <string>

namespace platform {

enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

using FetchCompletion = std::function<void(BackgroundFetchResult)>;

inline constexpr double kFetchCompletionDeadline = 30;

const char* fetchResultName(BackgroundFetchResult result);

// Main thread. A handler for the work named `what` that logs its result, may be called from any
// thread, ignores (and logs) a second call, and logs when it has not been called by the deadline.
FetchCompletion makeWatchedFetchCompletion(std::string what);

}  // namespace platform
