#include "platform/net/loopback_ports.h"

#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

constexpr const char* kLoopbackHost = "127.0.0.1";

}  // namespace

LoopbackPorts& LoopbackPorts::shared() {
  static LoopbackPorts* ports = [] {
    auto* created = new LoopbackPorts();
    registerReset("net.LoopbackPorts", [created] {
      std::lock_guard lock(created->mutex_);
      created->currentByEarlier_.clear();
    });
    return created;
  }();
  return *ports;
}

void LoopbackPorts::answerEarlierPortsFrom(int currentPort, const std::vector<int>& earlierPorts) {
  std::lock_guard lock(mutex_);
  for (int earlier : earlierPorts) {
    if (earlier > 0 && earlier != currentPort) currentByEarlier_[earlier] = currentPort;
  }
  // A port this run serves on is its own again, whatever an earlier run sent there.
  currentByEarlier_.erase(currentPort);
}

std::vector<std::string> LoopbackPorts::connectToEntries() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> entries;
  for (const auto& [earlier, current] : currentByEarlier_) {
    entries.push_back(std::string(kLoopbackHost) + ":" + std::to_string(earlier) + ":" + kLoopbackHost + ":" +
                      std::to_string(current));
  }
  return entries;
}

}  // namespace platform
