/*
 * Answers the three real-time switches from a stored set, with the remote cleaning switch deciding
 * whether that set is consulted at all. The constructor loads the file. A check then sends a
 * request, and an accepted answer comes back through acceptAnswer, which swaps the set in memory
 * and then writes it to the file. Readers get a shared pointer to a const set, so one already
 * handed out does not change when a newer set replaces it.
 */
#include "net/config/real_time_switch_config.h"

#include "common/foundation/string_my_extension.h"
#include "net/config/commom_url.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"

namespace {

constexpr const char* kConfigFileName = "realtime_remote_cfg.cfg";

// Asked anew on every read, so a remote set that arrives later changes the real-time answers
// without a reload here.
bool isShowClearModule() { return RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule(); }

}  // namespace

// A set with three false keys is not an empty set: isEmpty() counts keys, not their values.
std::shared_ptr<const RealTimeSwitchConfig> RealTimeSwitchConfig::defaultConfig() {
  return std::make_shared<RealTimeSwitchConfig>(
      platform::Value::dictionary({{"i.s.j", false}, {"i.b.r", false}, {"i.b.c", false}}));
}

bool RealTimeSwitchConfig::isRecommendJDVersion() const { return isShowClearModule() && boolForKey("i.s.j"); }

// The stored key is not read while the cleaning switch is off: {"i.b.r": 0} then gives true, and
// gives false once the switch is on.
bool RealTimeSwitchConfig::isCancelBackgroundRemind() const { return !isShowClearModule() || boolForKey("i.b.r"); }

bool RealTimeSwitchConfig::isCancelBackgroundChargingAlert() const {
  return !isShowClearModule() || boolForKey("i.b.c");
}

RealTimeSwitchConfigManager& RealTimeSwitchConfigManager::sharedSingleton() {
  return platform::Singleton<RealTimeSwitchConfigManager>::get("net.RealTimeSwitchConfigManager");
}

RealTimeSwitchConfigManager::RealTimeSwitchConfigManager() : SwitchConfigManagerBase(kRequestTag) {
  loadCurrentConfig();
}

std::shared_ptr<const RealTimeSwitchConfig> RealTimeSwitchConfigManager::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

std::string RealTimeSwitchConfigManager::_getConfigFile() const {
  return platform::Sandbox::current().documentsPath() + "/" + kConfigFileName;
}

namespace {
const platform::KeptPlace realTimeSwitchesKept([] { return platform::Sandbox::current().documentsPath() + "/" + kConfigFileName; });
}  // namespace

void RealTimeSwitchConfigManager::loadCurrentConfig() {
  // The file is read before the lock is taken, so config() on another thread does not wait for the
  // disk. A missing file gives an empty set, not a null pointer.
  auto loaded = std::make_shared<const RealTimeSwitchConfig>(readConfigFile(_getConfigFile()));
  std::lock_guard lock(mutex_);
  config_ = std::move(loaded);
}

bool RealTimeSwitchConfigManager::_isConfigEmpty() const { return config()->isEmpty(); }

bool RealTimeSwitchConfigManager::isConfigEmptyAndLoading() const { return isCheckUpdateIng_ && _isConfigEmpty(); }

void RealTimeSwitchConfigManager::_doUpdateWithConfig(std::shared_ptr<const RealTimeSwitchConfig> config) {
  {
    std::lock_guard lock(mutex_);
    config_ = config;
  }
  config->saveToFile(_getConfigFile());
}

bool RealTimeSwitchConfigManager::saveToCurrentConfig(const platform::Value& dictionary) {
  return platform::writePropertyList(dictionary, _getConfigFile());
}

void RealTimeSwitchConfigManager::checkUpdateRemoteSwitchConfig() {
  if (isCheckUpdateIng_) return;
  const double now = platform::nowSince1970();
  // A check begun at 1000 blocks others until 87400, and one at exactly 87400 goes through. A
  // skipped check leaves lastCheckTime_ alone, so repeated calls do not push the next request
  // back.
  if (lastCheckTime_ && now - *lastCheckTime_ < kCheckIntervalSeconds) return;
  // A failed request counts as a check too: the next one waits a full day.
  lastCheckTime_ = now;
  // Raised before the download starts, because endRequest lowers it. Raised afterwards, it would
  // stay up if the request ended within the start call.
  isCheckUpdateIng_ = true;
  const std::string url = CommomURL::sharedMyURL().get_DEF_URL_REALTIME_REMOTESWITCHCONFIG();
  downloadUrl(NSString_MyExtension::appendRequestArgs(url), kRequestTag, platform::Value());
}

void RealTimeSwitchConfigManager::acceptAnswer(platform::Value dictionary) {
  _doUpdateWithConfig(std::make_shared<const RealTimeSwitchConfig>(std::move(dictionary)));
}
