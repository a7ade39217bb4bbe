#include "platform/ui/url_opener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <optional>

#include "platform/foundation/ascii.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application_desktop.h"
#include "platform/ui/store_sheet.h"

namespace platform {

namespace {

// Plain arrays, which nothing destroys: background jobs probe schemes while the program ends, and
// may still do so once its statics are gone.
constexpr std::array<std::string_view, 7> kSystemSchemes = {"http", "https", "mailto", "tel", "sms", "itms", "itms-apps"};
constexpr std::array<std::string_view, 3> kDesktopSchemes = {"http", "https", "mailto"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& schemes, std::string_view scheme) {
  return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

struct Registry {
  mutable std::mutex mutex;
  std::set<std::string> installed;
  std::vector<std::string> opened;
  bool handsToDesktop = false;

  Registry() {
    registerReset("platform.url_opener", [this] {
      std::lock_guard lock(mutex);
      installed.clear();
      opened.clear();
      handsToDesktop = false;
    });
  }

  bool takes(const std::string& scheme) const {
    if (scheme.empty()) return false;
    if (listed(kSystemSchemes, scheme)) return true;
    std::lock_guard lock(mutex);
    return installed.contains(scheme);
  }
};

Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

bool isSchemeCharacter(unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }

// Hands the URL to the desktop's opener when the person runs the interactive window on a display.
bool handToDesktop(const std::string& url, const std::string& scheme) {
  if (!listed(kDesktopSchemes, scheme) || !UrlOpener::shared().handsToDesktop() || !desktop::hasDisplay()) return false;
  std::string error;
  if (desktop::launch({"xdg-open", url}, &error)) return true;
  log("url", "cannot hand " + url + " to the desktop: " + error);
  return false;
}

// The store's page of the item, over what the person sees, as the phone opens its store links
// inside the application.
void showStorePage(const StoreItem& link) {
  RunLoop::main().post([link] {
    if (!StoreSheet::create(link)->presentOverKeyWindow(true)) log("url", "no window shows the store's page of item " + link.itemId);
  });
}

}  // namespace

std::string urlScheme(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string_view scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return {};
  bool valid = std::all_of(scheme.begin(), scheme.end(),
                           [](char c) { return isSchemeCharacter(static_cast<unsigned char>(c)); });
  if (!valid) return {};
  return asciiLowercase(scheme);
}

UrlOpener& UrlOpener::shared() {
  static UrlOpener opener;
  registry();
  return opener;
}

void UrlOpener::setInstalledSchemes(std::set<std::string> schemes) {
  std::set<std::string> lowered;
  for (const std::string& scheme : schemes) lowered.insert(asciiLowercase(scheme));
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.installed = std::move(lowered);
}

void UrlOpener::setHandsToDesktop(bool hands) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.handsToDesktop = hands;
}

bool UrlOpener::handsToDesktop() const {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.handsToDesktop;
}

std::set<std::string> UrlOpener::installedSchemes() const {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.installed;
}

bool UrlOpener::canOpenURL(std::string_view url) const {
  bool can = registry().takes(urlScheme(url));
  log("url", "canOpenURL " + std::string(url) + (can ? ": yes" : ": no"));
  return can;
}

bool UrlOpener::openURL(std::string_view url) {
  std::string text(url);
  std::string scheme = urlScheme(text);
  Registry& r = registry();
  if (!r.takes(scheme)) {
    log("url", "openURL " + text + ": no application takes it");
    return false;
  }
  if (handToDesktop(text, scheme)) {
    log("url", "openURL " + text + ": handed to the desktop");
    return true;
  }
  {
    std::lock_guard lock(r.mutex);
    r.opened.push_back(text);
  }
  if (std::optional<StoreItem> link = storeLinkItem(text)) {
    log("url", "openURL " + text + ": recorded, shown as the store's page");
    showStorePage(*link);
    return true;
  }
  log("url", "openURL " + text + ": recorded");
  return true;
}

std::vector<std::string> UrlOpener::openedURLs() const {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.opened;
}

}  // namespace platform
