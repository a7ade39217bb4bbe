#include "shell/home/home_links.h"

#include "platform/foundation/reset_registry.h"

HomeLinks& HomeLinks::shared() {
  static HomeLinks* links = [] {
    auto* made = new HomeLinks();
    platform::registerReset("home.HomeLinks", [made] { *made = HomeLinks(); });
    return made;
  }();
  return *links;
}
