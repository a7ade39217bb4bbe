#pragma once
// The most real seconds any request waits, whatever its own time-out says: the host's
// --request-timeout, for runs that must not wait out a server's silence. Nothing lifts the cap.

#include <optional>

namespace platform {

void setRequestTimeoutLimit(std::optional<double> seconds);
std::optional<double> requestTimeoutLimit();

}  // namespace platform
