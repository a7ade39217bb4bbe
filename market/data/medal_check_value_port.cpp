#include "market/data/medal_check_value_port.h"

#include <mutex>

#include "platform/foundation/reset_registry.h"

namespace {

struct InstalledMedalCheckValuePort {
  std::mutex mutex;
  std::shared_ptr<const MedalCheckValuePort> port;
};

InstalledMedalCheckValuePort& installedMedalCheckValuePort() {
  static InstalledMedalCheckValuePort* installed = [] {
    auto* made = new InstalledMedalCheckValuePort();  // never destroyed: any thread may ask late
    made->port = std::make_shared<MedalCheckValuePort>();
    platform::registerReset("market.MedalCheckValuePort", [made] {
      std::lock_guard lock(made->mutex);
      made->port = std::make_shared<MedalCheckValuePort>();
    });
    return made;
  }();
  return *installed;
}

}  // namespace

std::shared_ptr<const MedalCheckValuePort> medalCheckValuePort() {
  InstalledMedalCheckValuePort& installed = installedMedalCheckValuePort();
  std::lock_guard lock(installed.mutex);
  return installed.port;
}

void installMedalCheckValuePort(std::shared_ptr<const MedalCheckValuePort> port) {
  InstalledMedalCheckValuePort& installed = installedMedalCheckValuePort();
  std::lock_guard lock(installed.mutex);
  installed.port = port ? std::move(port) : std::make_shared<MedalCheckValuePort>();
}
