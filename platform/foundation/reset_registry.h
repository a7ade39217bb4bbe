#pragma once
// Process-wide singletons register how to drop their state, so that every test starts from a clean
// process: the test program resets all of them between tests. Production never calls resetAll.

#include <functional>
#include <string>

namespace platform {

// Registers a reset under a name; registering the same name again replaces it. Resets run in the
// reverse order of first registration, so later layers are cleared before the ones they sit on.
void registerReset(const std::string& name, std::function<void()> reset);
void resetAll();

}  // namespace platform
