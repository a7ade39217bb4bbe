#pragma once
// The device token that push registration hands to the application: 32 bytes that stay the same for
// as long as the application's home lives, as the phone's token stays for an install.

#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

inline constexpr std::size_t kPushTokenLength = 32;

// The token of this install, which is the install's own id: 32 bytes drawn from the process's random
// source by the first call and kept in Library, read back by later calls in this process or another.
// A kept id that is damaged is replaced, and the replacement logged. Nullopt, with the reason in
// `error`, when the id cannot be kept.
std::optional<Data> pushTokenForThisInstall(std::string* error = nullptr);

}  // namespace platform
