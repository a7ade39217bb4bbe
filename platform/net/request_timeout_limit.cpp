#include "platform/net/request_timeout_limit.h"

#include <mutex>

#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

struct RequestTimeoutLimit {
  std::mutex mutex;
  std::optional<double> seconds;
};

RequestTimeoutLimit& timeoutLimit() {
  static RequestTimeoutLimit* limit = [] {
    auto* created = new RequestTimeoutLimit();
    registerReset("net.requestTimeoutLimit", [created] {
      std::lock_guard lock(created->mutex);
      created->seconds.reset();
    });
    return created;
  }();
  return *limit;
}

}  // namespace

void setRequestTimeoutLimit(std::optional<double> seconds) {
  std::lock_guard lock(timeoutLimit().mutex);
  timeoutLimit().seconds = seconds;
}

std::optional<double> requestTimeoutLimit() {
  std::lock_guard lock(timeoutLimit().mutex);
  return timeoutLimit().seconds;
}

}  // namespace platform
