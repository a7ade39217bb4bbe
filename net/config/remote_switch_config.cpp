/*
 * Loads, fetches and stores the set that decides whether the cleaning modules and the app market
 * are shown. The constructor reads the file, first moving an older version's file into place when
 * needed. A check either stores the defaults at once, for a build with a channel, or sends a
 * request whose accepted answer reaches acceptAnswer. Both ways end in _doUpdateWithConfig, which
 * changes memory first and the file second. The launch can spin the main loop until the set
 * arrives, the request ends or the time runs out.
 */
#include "net/config/remote_switch_config.h"

#include "common/foundation/string_my_extension.h"
#include "net/config/commom_url.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kRemoteSwitchFileName = "remote_cfg.cfg";
// Files of earlier versions, newest first.
constexpr const char* kOlderConfigFileNames[] = {"remote_4.2.12151.346.cfg", "remote_4.1.11725.343.cfg"};
constexpr double kWaitStepSeconds = 0.1;

std::string documentsFile(const char* name) { return platform::Sandbox::current().documentsPath() + "/" + name; }
const platform::KeptPlace remoteSwitchesKept([] { return documentsFile(kRemoteSwitchFileName); });
// The earlier versions' files a launch moves over.
const platform::KeptPlace olderRemoteSwitchesKept([] { return documentsFile(kOlderConfigFileNames[0]); });
const platform::KeptPlace oldestRemoteSwitchesKept([] { return documentsFile(kOlderConfigFileNames[1]); });

}  // namespace

std::shared_ptr<const RemoteSwitchConfig> RemoteSwitchConfig::defaultConfig() {
  return std::make_shared<RemoteSwitchConfig>(platform::Value::dictionary({{"i.s.a", true}, {"i.s.c", true}}));
}

RemoteSwitchConfigManager& RemoteSwitchConfigManager::sharedSingleton() {
  return platform::Singleton<RemoteSwitchConfigManager>::get("net.RemoteSwitchConfigManager");
}

RemoteSwitchConfigManager::RemoteSwitchConfigManager() : SwitchConfigManagerBase(kRequestTag) { loadCurrentConfig(); }

std::shared_ptr<const RemoteSwitchConfig> RemoteSwitchConfigManager::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

std::string RemoteSwitchConfigManager::_getConfigFile() {
  const std::string path = documentsFile(kRemoteSwitchFileName);
  // A current file wins even when the set in it is empty; older files are then left untouched.
  if (platform::files::exists(path)) return path;
  // The order of the names decides which file is taken, and the loop stops at the first one found.
  // With both the 4.2 and the 4.1 file present, 4.2 is moved and 4.1 stays behind.
  for (const char* older : kOlderConfigFileNames) {
    const std::string source = documentsFile(older);
    if (!platform::files::exists(source)) continue;
    platform::files::move(source, path);
    break;
  }
  return path;
}

void RemoteSwitchConfigManager::loadCurrentConfig() {
  auto loaded = std::make_shared<const RemoteSwitchConfig>(readConfigFile(_getConfigFile()));
  std::lock_guard lock(mutex_);
  config_ = std::move(loaded);
}

bool RemoteSwitchConfigManager::_isConfigEmpty() const { return config()->isEmpty(); }

void RemoteSwitchConfigManager::_doUpdateWithConfig(std::shared_ptr<const RemoteSwitchConfig> config) {
  {
    std::lock_guard lock(mutex_);
    // Copied, not moved, because the save below still needs the pointer. That save runs outside
    // the lock so that readers do not wait for the disk.
    config_ = config;
  }
  config->saveToFile(_getConfigFile());
}

bool RemoteSwitchConfigManager::saveToCurrentConfig(const platform::Value& dictionary) {
  return platform::writePropertyList(dictionary, _getConfigFile());
}

void RemoteSwitchConfigManager::checkUpdateRemoteSwitchConfig(bool onlyWhenEmpty) {
  if (isCheckUpdateIng_) return;
  // A stored set without keys counts as none, so after an answer of {} the next check asks again.
  if (onlyWhenEmpty && !_isConfigEmpty()) return;
  // Comes after the emptiness test: with onlyWhenEmpty a stored set survives in a channel build,
  // without it the defaults replace that set.
  if (CvnApp::currentApp().appChannel() != 0) {
    _doUpdateWithConfig(RemoteSwitchConfig::defaultConfig());
    return;
  }
  isCheckUpdateIng_ = true;
  const std::string url = CommomURL::sharedMyURL().get_DEF_URL_REMOTESWITCHCONFIG();
  downloadUrl(NSString_MyExtension::appendRequestArgs(url), kRequestTag, platform::Value());
}

bool RemoteSwitchConfigManager::isConfigEmptyAndLoading() const { return isCheckUpdateIng_ && _isConfigEmpty(); }

bool RemoteSwitchConfigManager::waitWhileConfigEmptyAndLoading(double timeoutSeconds) {
  const double deadline = platform::nowSince1970() + timeoutSeconds;
  // The request's end is handled on the main loop, so sleeping here would hold back the very
  // answer being awaited. The condition is tested before the deadline, so a set that arrives
  // during the last step still gives true. A failed request gives true as well, since it ends the
  // loading; true does not promise a set.
  while (isConfigEmptyAndLoading()) {
    const double now = platform::nowSince1970();
    if (now >= deadline) return false;
    // The last step is cut to the deadline: a time-out of 0.25 s runs to 0.1, 0.2 and then 0.25,
    // not 0.3.
    platform::RunLoop::main().runUntilDate(std::min(deadline, now + kWaitStepSeconds));
  }
  return true;
}

void RemoteSwitchConfigManager::acceptAnswer(platform::Value dictionary) {
  _doUpdateWithConfig(std::make_shared<const RemoteSwitchConfig>(std::move(dictionary)));
}
