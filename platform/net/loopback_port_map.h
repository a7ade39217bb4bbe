#pragma once
// Ports of the loopback interface that an earlier run of the program gave out in addresses it
// kept: a cached list naming the pictures of that run's fixture server keeps that server's port
// for hours, and a server of a new run listens on another. A request to 127.0.0.1 at such a port
// connects to the current server's port instead, its address unchanged, so that the caches keep
// their keys and the application's code does not change. The fixture server names the earlier
// ports as it becomes every host; without it, every address goes where it says. Any thread.

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class LoopbackPortMap {
 public:
  static LoopbackPortMap& shared();

  // From now on a request to 127.0.0.1 at any of the earlier ports connects to the current one.
  void answerEarlierPortsFrom(int currentPort, const std::vector<int>& earlierPorts);
  // Where requests connect instead, as curl's connect-to entries ("127.0.0.1:OLD:127.0.0.1:NEW").
  std::vector<std::string> connectToEntries() const;

 private:
  LoopbackPortMap() = default;

  mutable std::mutex mutex_;
  std::map<int, int> currentByEarlier_;
};

}  // namespace platform
