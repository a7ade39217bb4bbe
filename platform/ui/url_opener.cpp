#include "platform/ui/url_opener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/foundation/ascii.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application_desktop.h"
#include "platform/ui/store_sheet.h"

namespace platform {

namespace {

// Plain arrays, which nothing destroys: background jobs probe schemes while the program ends, and
// may still do so once its statics are gone.
constexpr std::array<std::string_view, 7> kSystemSchemes = {"http", "https", "mailto", "tel", "sms", "itms", "itms-apps"};
constexpr std::array<std::string_view, 3> kDesktopSchemes = {"http", "https", "mailto"};
constexpr const char* kDesktopOpener = "xdg-open";
// The opener's answer when no program on the desktop opens the link.
constexpr int kNothingOpensIt = 3;

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& schemes, std::string_view scheme) {
  return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

struct Registry {
  mutable std::mutex mutex;
  std::set<std::string> installed;
  std::vector<std::string> opened;
  bool handsToDesktop = false;
  std::vector<std::string> desktopOpener{kDesktopOpener};
  // Counts the times the window began or stopped handing links over (and the resets), so an
  // opener's late answer is heard only in the run that handed it its link.
  std::uint64_t handingOverRun = 0;

  Registry() {
    registerReset("platform.url_opener", [this] {
      std::lock_guard lock(mutex);
      installed.clear();
      opened.clear();
      handsToDesktop = false;
      desktopOpener = {kDesktopOpener};
      ++handingOverRun;
    });
  }

  // The run of handing over in which a link goes to the desktop, if the window hands links over.
  std::optional<std::uint64_t> currentHandingOverRun() const {
    std::lock_guard lock(mutex);
    if (!handsToDesktop) return std::nullopt;
    return handingOverRun;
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

// Tells the person that nothing on the desktop opens the link, in the program's own alert.
void tellNothingOpens(const std::string& url) {
  const std::string message =
      format(localizedString("url_nothing_opens_message", "No application on this computer can open %@."),
             {Value(loggableUrl(url))});
  auto alert = std::make_shared<AlertView>(localizedString("url_nothing_opens_title", "Cannot Open the Link"), message,
                                           nullptr, localizedString("url_nothing_opens_ok", "OK"));
  alert->show();
}

// The opener's answer, on its reaper's thread. An opener that started a program and ended later
// answered 0; only its own "nothing opens this" is told to the person, and only while the window
// that handed the link over still runs.
void heardOpenerEnd(const std::string& url, std::uint64_t run, int exitStatus) {
  if (exitStatus == 0 || registry().currentHandingOverRun() != run) return;
  RunLoop::main().post([url, run, exitStatus] {
    if (registry().currentHandingOverRun() != run) return;
    log("url", "the desktop's opener answered " + std::to_string(exitStatus) + " for " + loggableUrl(url));
    if (exitStatus == kNothingOpensIt) tellNothingOpens(url);
  });
}

// Hands the URL to the desktop's opener when the person runs the interactive window on a display.
bool handToDesktop(const std::string& url, const std::string& scheme) {
  if (!listed(kDesktopSchemes, scheme) || !desktop::hasDisplay()) return false;
  Registry& r = registry();
  const std::optional<std::uint64_t> run = r.currentHandingOverRun();
  if (!run) return false;
  std::vector<std::string> command;
  {
    std::lock_guard lock(r.mutex);
    command = r.desktopOpener;
  }
  command.push_back(url);
  std::string error;
  if (desktop::launch(command, &error, [url, run = *run](int exitStatus) { heardOpenerEnd(url, run, exitStatus); })) {
    return true;
  }
  log("url", "cannot hand " + loggableUrl(url) + " to the desktop: " + error);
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
  if (r.handsToDesktop != hands) ++r.handingOverRun;
  r.handsToDesktop = hands;
}

void UrlOpener::setDesktopOpener(std::vector<std::string> command) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.desktopOpener = command.empty() ? std::vector<std::string>{kDesktopOpener} : std::move(command);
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
  log("url", "canOpenURL " + loggableUrl(url) + (can ? ": yes" : ": no"));
  return can;
}

bool UrlOpener::openURL(std::string_view url) {
  std::string text(url);
  std::string scheme = urlScheme(text);
  Registry& r = registry();
  if (!r.takes(scheme)) {
    log("url", "openURL " + loggableUrl(text) + ": no application takes it");
    return false;
  }
  if (handToDesktop(text, scheme)) {
    log("url", "openURL " + loggableUrl(text) + ": handed to the desktop");
    return true;
  }
  {
    std::lock_guard lock(r.mutex);
    r.opened.push_back(text);
  }
  if (std::optional<StoreItem> link = storeLinkItem(text)) {
    log("url", "openURL " + loggableUrl(text) + ": recorded, shown as the store's page");
    showStorePage(*link);
    return true;
  }
  log("url", "openURL " + loggableUrl(text) + ": recorded");
  return true;
}

std::vector<std::string> UrlOpener::openedURLs() const {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.opened;
}

}  // namespace platform
