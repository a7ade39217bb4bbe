#include "platform/net/loopback_port_map.h"

#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

constexpr const char* kLoopbackHost = "127.0.0.1";

}  // namespace

LoopbackPortMap& LoopbackPortMap::shared() {
  static LoopbackPortMap* ports = [] {
    auto* created = new LoopbackPortMap();
    registerReset("net.LoopbackPortMap", [created] {
      std::lock_guard lock(created->mutex_);
      created->currentByEarlier_.clear();
    });
    return created;
  }();
  return *ports;
}

namespace {

// Made at start-up, on the main thread: its first use may otherwise come from a transfer's thread,
// even while the program exits and the reset registry is gone.
const bool kLoopbackPortMapMade = (LoopbackPortMap::shared(), true);

}  // namespace

void LoopbackPortMap::answerEarlierPortsFrom(int currentPort, const std::vector<int>& earlierPorts) {
  std::lock_guard lock(mutex_);
  for (int earlier : earlierPorts) {
    if (earlier > 0 && earlier != currentPort) currentByEarlier_[earlier] = currentPort;
  }
  // A port this run serves on is its own again, whatever an earlier run sent there.
  currentByEarlier_.erase(currentPort);
}

std::vector<std::string> LoopbackPortMap::connectToEntries() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> entries;
  for (const auto& [earlier, current] : currentByEarlier_) {
    entries.push_back(std::string(kLoopbackHost) + ":" + std::to_string(earlier) + ":" + kLoopbackHost + ":" +
                      std::to_string(current));
  }
  return entries;
}

}  // namespace platform
