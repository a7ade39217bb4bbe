#pragma once
// For tests of what outlives the process: what a later launch finds in the same home.

#include <string>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"

namespace platform::testing {

// Drops every singleton, as a new process in the same home with the same resources would start.
inline void relaunchProcess() {
  const std::string home = Sandbox::current().home();
  const std::string root = Resources::root();
  resetAll();
  Sandbox::setHome(home);
  Resources::setRoot(root);
}

}  // namespace platform::testing
