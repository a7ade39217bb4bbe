#include "plans/night/screen_safe_color.h"

#include "plans/night/image_change_color.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Color;

const platform::KeptPlace themeCacheKept([] {
  return platform::Sandbox::current().cachesPath() + "/" + ScreenSafeColor::kCacheFolder;
});

// The file name as the cache keeps it on a screen of scale 2: "bg_320.png" → "bg_320@2x.png".
std::string themeCacheFileName(const std::string& name) {
  if (platform::kMainScreenScale <= 1) return name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + "@2x";
  return name.substr(0, dot) + "@2x" + name.substr(dot);
}

// A resource name is a plain file name; anything else never reaches the file system.
bool isPlainThemeImageName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

const std::vector<ScreenSafeTheme>& ScreenSafeColor::themes() {
  static const std::vector<ScreenSafeTheme> table = {
      {"ss.color.cyan", "screen_safe_color_title_cyan", "screensafe_color_cell_cyan", 0,
       Color::fromRGB255(3, 235, 245), Color::fromRGB255(3, 38, 40)},
      {"ss.color.green", "screen_safe_color_title_green", "screensafe_color_cell_green", 99,
       Color::fromRGB255(168, 254, 37), Color::fromRGB255(37, 61, 1)},
      {"ss.color.blue", "screen_safe_color_title_blue", "screensafe_color_cell_blue", -22,
       Color::fromRGB255(24, 150, 255), Color::fromRGB255(0, 31, 56)},
      {"ss.color.orange", "screen_safe_color_title_orange", "screensafe_color_cell_orange", 153,
       Color::fromRGB255(222, 120, 11), Color::fromRGB255(38, 22, 4)},
      {"ss.color.pink", "screen_safe_color_title_pink", "screensafe_color_cell_pink", -146,
       Color::fromRGB255(244, 36, 138), Color::fromRGB255(42, 6, 27)},
      {"ss.color.yellow", "screen_safe_color_title_yellow", "screensafe_color_cell_yellow", 128,
       Color::fromRGB255(255, 228, 50), Color::fromRGB255(38, 33, 4)},
      {"ss.color.red", "screen_safe_color_title_red", "screensafe_color_cell_red", 180,
       Color::fromRGB255(252, 25, 29), Color::fromRGB255(42, 6, 6)},
  };
  return table;
}

const ScreenSafeTheme* ScreenSafeColor::themeForKey(std::string_view key) {
  for (const ScreenSafeTheme& theme : themes()) {
    if (key == theme.key) return &theme;
  }
  return nullptr;
}

ScreenSafeColor& ScreenSafeColor::sharedInstance() {
  return platform::Singleton<ScreenSafeColor>::get("plans.ScreenSafeColor");
}

ScreenSafeColor::ScreenSafeColor() {
  sColorIndexKey_ = platform::UserDefaults::standard().stringForKey(kThemeKey).value_or(kDefaultThemeKey);
  // Titles keep the language of this moment, as the theme list expects.
  for (const ScreenSafeTheme& theme : themes()) keyNames_[theme.key] = platform::localizedString(theme.titleKey);
  const ScreenSafeTheme* theme = themeForKey(sColorIndexKey_);
  willChangeHue_ = theme ? theme->hueShift : 0;
}

std::optional<std::string> ScreenSafeColor::getCurrentColorName() const {
  auto found = keyNames_.find(sColorIndexKey_);
  if (found == keyNames_.end()) return std::nullopt;
  return found->second;
}

std::optional<platform::Color> ScreenSafeColor::getBackgroundColor() const {
  const ScreenSafeTheme* theme = themeForKey(sColorIndexKey_);
  if (!theme) return std::nullopt;
  return theme->backgroundColor;
}

std::optional<platform::Color> ScreenSafeColor::getFontColor() const {
  const ScreenSafeTheme* theme = themeForKey(sColorIndexKey_);
  if (!theme) return std::nullopt;
  return theme->fontColor;
}

std::shared_ptr<platform::Image> ScreenSafeColor::getImageWithName(const std::string& name) {
  auto found = imageCache_.find(name);
  if (found != imageCache_.end()) return found->second;
  return loadImage(name);
}

std::shared_ptr<platform::Image> ScreenSafeColor::loadImage(const std::string& name) {
  const std::string version = applicationVersion();
  std::shared_ptr<platform::Image> image = getCachedImage(name, sColorIndexKey_, version);
  if (!image) {
    image = platform::Image::named(name);
    if (image && willChangeHue_ != 0) {
      image = ImageChangeColor::changeColorImage(image.get(), willChangeHue_);
      if (image) saveCachedImage(*image, name, version);
    }
  }
  if (image) {
    imageCache_[name] = image;
  } else {
    imageCache_.erase(name);
  }
  return image;
}

bool ScreenSafeColor::changeHueToKey(const std::string& key) {
  platform::UserDefaults::standard().setObject(platform::Value(key), kThemeKey);
  const ScreenSafeTheme* theme = themeForKey(key);
  willChangeHue_ = theme ? theme->hueShift : 0;
  sColorIndexKey_ = key;
  changeImageColor();
  return true;
}

void ScreenSafeColor::changeImageColor() {
  imageCache_.clear();
  if (auto delegate = delegate_.lock()) delegate->changeImageColorFinish();
}

std::optional<std::string> ScreenSafeColor::getCachedImageName(const std::string& name, const std::string& theme,
                                                               const std::string& version,
                                                               bool createDirectoryIfNotExist) const {
  // The stored key is outside input: only a key of the table, never the text as given, names a folder.
  const ScreenSafeTheme* known = themeForKey(theme);
  if (!known || !isPlainThemeImageName(name) || (!version.empty() && !isPlainThemeImageName(version))) {
    return std::nullopt;
  }
  // An application without a version keeps its themes right under the cache folder.
  const std::string versionFolder = version.empty() ? "" : "/" + version;
  const std::string folder =
      platform::Sandbox::current().cachesPath() + "/" + kCacheFolder + versionFolder + "/" + known->key;
  bool isDirectory = false;
  if (platform::files::exists(folder, &isDirectory) && isDirectory) return folder + "/" + name;
  if (platform::files::exists(folder, &isDirectory) && !isDirectory) platform::files::remove(folder);
  if (createDirectoryIfNotExist) platform::files::createDirectories(folder);
  if (!platform::files::exists(folder, &isDirectory) || !isDirectory) return std::nullopt;
  return folder + "/" + name;
}

std::shared_ptr<platform::Image> ScreenSafeColor::getCachedImage(const std::string& name, const std::string& theme,
                                                                 const std::string& version) const {
  std::optional<std::string> path = getCachedImageName(name, theme, version, true);
  if (!path) return nullptr;
  // The reader asks for the plain name and is given its "@2x" file.
  return platform::Image::fromFile(*path);
}

void ScreenSafeColor::saveCachedImage(const platform::Image& image, const std::string& name,
                                      const std::string& version) const {
  std::optional<std::string> path = getCachedImageName(themeCacheFileName(name), sColorIndexKey_, version, true);
  if (!path || platform::files::exists(*path)) return;
  std::optional<platform::Data> png = image.pngData();
  if (!png) return;
  // A tinted copy, made again from the theme when lost.
  platform::files::writeAtomically(*path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()),
                                   nullptr, 0644, platform::files::Durability::Replaceable);
}

std::string ScreenSafeColor::applicationVersion() { return CvnApp::sharedInstance().appVersion(); }
