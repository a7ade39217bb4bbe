#pragma once
// The real-time switches: recommend the jailbroken-device edition ("i.s.j"), cancel the background
// reminders ("i.b.r") and the background charging alert ("i.b.c"). Each counts only while the
// remote cleaning switch is on; with it off the application behaves as if the alerts were
// cancelled and nothing is recommended. Fetched at most once every 86400 s within a process and kept
// in Documents/"realtime_remote_cfg.cfg".
//
// Main thread, except config() and the switch readers, which any thread may use.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/config/switch_config.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class RealTimeSwitchConfig final : public SwitchConfig {
 public:
  explicit RealTimeSwitchConfig(platform::Value dictionary) : SwitchConfig(std::move(dictionary)) {}
  // All three switches off.
  static std::shared_ptr<const RealTimeSwitchConfig> defaultConfig();

  bool isRecommendJDVersion() const;
  bool isCancelBackgroundRemind() const;
  bool isCancelBackgroundChargingAlert() const;
};

class RealTimeSwitchConfigManager final : public SwitchConfigManagerBase {
 public:
  static constexpr std::int32_t kRequestTag = 11;
  static constexpr double kCheckIntervalSeconds = 86400;

  static RealTimeSwitchConfigManager& sharedSingleton();

  // Never null.
  std::shared_ptr<const RealTimeSwitchConfig> config() const;

  // Asks the server unless a request is in flight or the last check began under a day ago.
  void checkUpdateRemoteSwitchConfig();
  bool isConfigEmptyAndLoading() const;

  void loadCurrentConfig();
  std::string _getConfigFile() const;
  bool _isConfigEmpty() const;
  void _doUpdateWithConfig(std::shared_ptr<const RealTimeSwitchConfig> config);
  bool saveToCurrentConfig(const platform::Value& dictionary);

 private:
  friend class platform::Singleton<RealTimeSwitchConfigManager>;
  RealTimeSwitchConfigManager();

  void acceptAnswer(platform::Value dictionary) override;

  mutable std::mutex mutex_;
  std::shared_ptr<const RealTimeSwitchConfig> config_;
  // Seconds since 1970; in memory only, so a new process asks again.
  std::optional<double> lastCheckTime_;
};
