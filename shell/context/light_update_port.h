#pragma once
// The runtime context configures the light update of resource packages at the end of the launch,
// starts it from its heart tick and hears from it while packages are installed. The light update is
// the networking layer's, above this one: its module installs it in the port below, and the context
// hands itself over as its delegate. Unlinked, the context runs without light updates.

#include <cstdint>
#include <memory>
#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

// What the light update tells its delegate. Every call comes on the check pass's worker thread.
class LightUpdateDelegate {
 public:
  virtual ~LightUpdateDelegate() = default;
  virtual void luWillCheckUrl(const std::string& url, const std::string& name) = 0;
  virtual void luDidCheckUrl(const std::string& url, const std::string& name) = 0;
  virtual void luWillCheckBranch(const platform::Value& branch) = 0;
  virtual void luDidCheckBranch(const platform::Value& branch, bool update) = 0;
  virtual void luWillUpdatePackage(const std::string& localPath, const platform::Value& branch) = 0;
  virtual void luDidUpdatePackage(const std::string& localPath, const platform::Value& branch, bool update) = 0;
};

// The light update's operations that the context calls, all on the main thread.
class LightUpdatePort {
 public:
  virtual ~LightUpdatePort() = default;
  virtual void setAppId(const std::string& /*appId*/) {}
  virtual void setAppVersion(const std::string& /*appVersion*/) {}
  // Branch filters read the object under the key ("cvnapp" is the context itself).
  virtual void addInfoKey(const std::string& /*key*/, platform::Value /*object*/) {}
  virtual void addVariableKey(const std::string& /*name*/, const std::string& /*value*/) {}
  virtual void addUrl(const std::string& /*url*/, const std::string& /*name*/, std::int32_t /*minInterval*/) {}
  // The light update keeps the delegate until another one is set.
  virtual void setDelegate(std::shared_ptr<LightUpdateDelegate> /*delegate*/) {}
  // Starts a check pass on a worker thread unless one runs or the last began under 300 s ago.
  virtual void tryStart() {}
};

ports::PortSlot<LightUpdatePort>& lightUpdatePort();
