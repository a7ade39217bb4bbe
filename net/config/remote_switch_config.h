#pragma once
// The remote switches: whether the cleaning modules ("i.s.c") and the app market ("i.s.a") are
// shown. With the cleaning switch off the application runs in its reduced form throughout. They are
// fetched on the first launches only, until a non-empty set has been stored in
// Documents/"remote_cfg.cfg"; a build with a distribution channel never asks and stores both
// switches on.
//
// Main thread, except config(), which any thread may read.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/config/switch_config.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class RemoteSwitchConfig final : public SwitchConfig {
 public:
  explicit RemoteSwitchConfig(platform::Value dictionary) : SwitchConfig(std::move(dictionary)) {}
  // Both switches on.
  static std::shared_ptr<const RemoteSwitchConfig> defaultConfig();

  bool isShowClearModule() const { return boolForKey("i.s.c"); }
  bool isShowAppMarketModule() const { return boolForKey("i.s.a"); }
};

class RemoteSwitchConfigManager final : public SwitchConfigManagerBase {
 public:
  static constexpr std::int32_t kRequestTag = 1;

  static RemoteSwitchConfigManager& sharedSingleton();

  // Never null.
  std::shared_ptr<const RemoteSwitchConfig> config() const;

  // Asks the server for the switches; with onlyWhenEmpty, only while no set is stored.
  void checkUpdateRemoteSwitchConfig(bool onlyWhenEmpty);
  // YES while no set is stored and a request is in flight: the launch waits on it.
  bool isConfigEmptyAndLoading() const;
  // The launch's wait before it builds the tabs: spins the main loop in 0.1 s steps while the set
  // is empty and loading, for at most timeoutSeconds. YES when the wait ended before the time-out.
  bool waitWhileConfigEmptyAndLoading(double timeoutSeconds = 2.0);

  void loadCurrentConfig();
  // Documents/"remote_cfg.cfg", after moving an older version's file there when it has none.
  std::string _getConfigFile();
  bool _isConfigEmpty() const;
  void _doUpdateWithConfig(std::shared_ptr<const RemoteSwitchConfig> config);
  bool saveToCurrentConfig(const platform::Value& dictionary);

 private:
  friend class platform::Singleton<RemoteSwitchConfigManager>;
  RemoteSwitchConfigManager();

  void acceptAnswer(platform::Value dictionary) override;

  mutable std::mutex mutex_;
  std::shared_ptr<const RemoteSwitchConfig> config_;
};
