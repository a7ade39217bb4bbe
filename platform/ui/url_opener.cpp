#include "platform/ui/url_opener.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/ascii.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application_desktop.h"

namespace platform {

namespace {

const std::set<std::string, std::less<>> kSystemSchemes = {"http", "https", "mailto", "tel",
                                                           "sms",  "itms",  "itms-apps"};
const std::set<std::string, std::less<>> kDesktopSchemes = {"http", "https", "mailto"};

struct Registry {
  mutable std::mutex mutex;
  std::set<std::string> installed;
  std::vector<std::string> opened;

  Registry() {
    registerReset("platform.url_opener", [this] {
      std::lock_guard lock(mutex);
      installed.clear();
      opened.clear();
    });
  }

  bool takes(const std::string& scheme) const {
    if (scheme.empty()) return false;
    if (kSystemSchemes.contains(scheme)) return true;
    std::lock_guard lock(mutex);
    return installed.contains(scheme);
  }
};

Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

bool isSchemeCharacter(unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }

bool desktopOpeningAllowed() { return UserDefaults::standard().boolForKey(UrlOpener::kOpenOnDesktopDefault); }

// Hands the URL to the desktop's opener when the person allows it and a display is there.
bool handToDesktop(const std::string& url, const std::string& scheme) {
  if (!kDesktopSchemes.contains(scheme) || !desktop::hasDisplay() || !desktopOpeningAllowed()) return false;
  std::string error;
  if (desktop::launch({"xdg-open", url}, &error)) return true;
  log("url", "cannot hand " + url + " to the desktop: " + error);
  return false;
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
  log("url", "openURL " + text + ": recorded");
  return true;
}

std::vector<std::string> UrlOpener::openedURLs() const {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.opened;
}

}  // namespace platform
