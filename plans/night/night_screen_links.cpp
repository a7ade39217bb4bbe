#include "plans/night/night_screen_links.h"

#include "common/ports/ports.h"
#include "platform/foundation/reset_registry.h"
#include "platform/ui/window.h"

namespace {

std::shared_ptr<NightScreenHost>& installedNightScreenHost() {
  static std::shared_ptr<NightScreenHost>* host = new std::shared_ptr<NightScreenHost>();
  return *host;
}

}  // namespace

std::shared_ptr<platform::Window> NightScreenHost::applicationWindow() { return platform::Window::keyWindow(); }

void NightScreenLinks::install(std::shared_ptr<NightScreenHost> host) {
  installedNightScreenHost() = std::move(host);
  platform::registerReset("plans.NightScreenLinks", [] { installedNightScreenHost().reset(); });
}

NightScreenHost& NightScreenLinks::host() {
  static NightScreenHost* fallback = new NightScreenHost();
  std::shared_ptr<NightScreenHost>& host = installedNightScreenHost();
  return host ? *host : *fallback;
}

namespace {

std::vector<ports::Item> nightScreenLinksItems() {
  return {{"NightScreenLinks::install", installedNightScreenHost() != nullptr}};
}

[[maybe_unused]] const bool kNightScreenLinksDeclared = ports::declare("NightScreenLinks", nightScreenLinksItems);

}  // namespace
