#include "apps/blacklist/blacklist_detector.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>

#include "apps/blacklist/remote_black_list_helper.h"
#include "apps/info/app_info_manager_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"

namespace {

// The first preferred language when both dictionaries have it, else "default" when both have
// that; empty when neither.
std::string blacklistLanguage(const platform::Value& names, const platform::Value& warnings) {
  const std::vector<std::string> preferred = platform::Languages::preferred();
  const std::string first = preferred.empty() ? std::string() : preferred.front();
  if (!first.empty() && !names[first].isNil() && !warnings[first].isNil()) return first;
  if (!names["default"].isNil() && !warnings["default"].isNil()) return "default";
  return {};
}

// The most pixels an icon file may declare: the largest app icon there is. The row draws it at 36
// points, so a bigger picture only costs its decode.
constexpr std::int64_t kMostIconPixels = 1024 * 1024;

// The most bytes an icon file may have: the stock list's icons are about 3 KB, and a noisy 1024²
// picture of 3 MB drawn at 36 points costs its decode and shows nothing more.
constexpr std::uint64_t kMostIconBytes = 256 * 1024;

// Why the icon file is not drawn, or nothing when it may be. A file that does not read or whose
// header does not read is left to the picture's own decode, which draws nothing for it.
std::string iconRefusal(const std::string& path) {
  if (path.empty()) return {};
  if (const std::optional<std::uint64_t> size = platform::files::fileSize(path); size && *size > kMostIconBytes) {
    return "its " + std::to_string(*size) + " bytes pass the " + std::to_string(kMostIconBytes) + " an icon file may have";
  }
  const std::optional<std::string> bytes = platform::files::readText(path, platform::kImageFileMaximumBytes);
  if (!bytes) return {};
  const std::optional<platform::PixelSides> sides = platform::Image::headerSides(*bytes);
  if (!sides || sides->width <= kMostIconPixels / std::max<std::int64_t>(1, sides->height)) return {};
  return "its " + std::to_string(sides->width) + " x " + std::to_string(sides->height) + " pixels pass the " +
         std::to_string(kMostIconPixels) + " an icon may have";
}

// The app a scheme opens, however its entry spells the rest of the URL.
std::string schemeKey(const std::string& scheme) {
  std::string key = scheme.substr(0, scheme.find(':'));
  std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

// One scan of a list: each app is shown once, and each icon is judged once.
class Scan {
 public:
  explicit Scan(std::string folder) : folder_(std::move(folder)) {}

  std::optional<BlacklistedApp> detectedApp(const platform::Value& entry);

 private:
  std::string iconPath(const std::string& icon);

  std::string folder_;
  std::set<std::string> shownSchemes_;
  std::map<std::string, std::string> iconPaths_;
};

std::optional<BlacklistedApp> Scan::detectedApp(const platform::Value& entry) {
  if (!entry.isDictionary()) return std::nullopt;
  const platform::Value scheme = entry["scm"];
  const platform::Value names = entry["appname"];
  const platform::Value warnings = entry["dangerinfo"];
  if (!scheme.isText() || !names.isDictionary() || !warnings.isDictionary()) return std::nullopt;
  const std::string language = blacklistLanguage(names, warnings);
  if (language.empty() || shownSchemes_.contains(schemeKey(scheme.text())) ||
      !AppInfoManagerHelper::canOpen(scheme.text())) {
    return std::nullopt;
  }
  const platform::Value icon = entry["icon"];
  if (!icon.isText()) return std::nullopt;
  shownSchemes_.insert(schemeKey(scheme.text()));
  return BlacklistedApp{names[language].stringValue(), warnings[language].stringValue(), iconPath(icon.text())};
}

// The icon's file, or the placeholder's when the list has none or its file is refused. The picture
// prefers the "@2x" file beside the named one, so either file refused refuses the icon.
std::string Scan::iconPath(const std::string& icon) {
  if (const auto known = iconPaths_.find(icon); known != iconPaths_.end()) return known->second;
  const platform::ResourceBundle bundle(folder_);
  const std::string one = bundle.pathForResource(icon, "jpg");
  const std::string two = bundle.pathForResource(icon + "@2x", "jpg");
  std::string path = one.empty() ? two : one;
  for (const std::string& file : {one, two}) {
    if (const std::string refusal = iconRefusal(file); !refusal.empty()) {
      platform::log("blacklist", "an icon is refused, " + refusal + ": " + icon);
      path.clear();
      break;
    }
  }
  if (path.empty()) path = platform::Resources::pathForResource("mbAppInfoPlaceholder", "png");
  if (path.empty()) path = platform::Resources::pathForResource("mbAppInfoPlaceholder@2x", "png");
  return iconPaths_[icon] = path;
}

}  // namespace

std::shared_ptr<BlacklistDetector> BlacklistDetector::create() {
  return std::shared_ptr<BlacklistDetector>(new BlacklistDetector());
}

std::optional<std::vector<BlacklistedApp>> BlacklistDetector::detect() {
  const std::string folder = RemoteBlackListHelper::sharedInstance().curruntNewestBlackListFolder();
  const platform::Value list = platform::readPropertyList(
      platform::ResourceBundle(folder).pathForResource(RemoteBlackListHelper::kListName, "plist"),
      platform::PropertyListRoot::Array);
  if (!list.isArray()) return std::nullopt;
  std::vector<BlacklistedApp> apps;
  Scan scan(folder);
  for (const platform::Value& entry : list.arrayItems()) {
    if (std::optional<BlacklistedApp> app = scan.detectedApp(entry)) apps.push_back(std::move(*app));
  }
  return apps;
}

void BlacklistDetector::run() {
  platform::detachThread([self = shared_from_this()] {
    std::optional<std::vector<BlacklistedApp>> apps = detect();
    platform::RunLoop::main().performOnMain(
        [self, apps = std::move(apps)] {
          if (auto delegate = self->delegate_.lock()) delegate->blacklistAppsDetected(apps);
        },
        false);
  });
}
