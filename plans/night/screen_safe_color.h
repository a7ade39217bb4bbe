#pragma once
// The night screen's colour themes. The artwork is drawn in cyan; a theme is a hue shift applied
// to every themed image, with a text and a background colour. The manager keeps the current theme
// under the user default "General.ScreenSaverTheme" (absent: "ss.color.green"), hands out themed
// images by resource file name, tinting each once per application version and theme and keeping it
// in memory (per name, until the next theme change) and on disk under
// Library/Caches/ScreenSaverTheme/<version>/<theme>/<name in its @2x form>.
//
// Only the seven keys of the table are themes. Any other stored key shows the artwork in its own
// colour and is never put into a path: the disk cache is then not used. Only the cache's own files
// and a non-folder item standing where a theme's folder belongs are ever removed.
//
// One instance for the process. Main thread only. The delegate (the night-screen view) is held
// weakly and told when the theme changed, before changeHueToKey returns.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

class ScreenSafeColorDelegate {
 public:
  virtual ~ScreenSafeColorDelegate() = default;
  virtual void changeImageColorFinish() = 0;
};

struct ScreenSafeTheme {
  const char* key;
  const char* titleKey;
  const char* swatchImage;
  int hueShift;
  platform::Color fontColor;
  platform::Color backgroundColor;
};

class ScreenSafeColor {
 public:
  static constexpr const char* kThemeKey = "General.ScreenSaverTheme";
  static constexpr const char* kDefaultThemeKey = "ss.color.green";
  static constexpr const char* kCacheFolder = "ScreenSaverTheme";

  // The seven themes in the order the theme list shows them.
  static const std::vector<ScreenSafeTheme>& themes();
  static const ScreenSafeTheme* themeForKey(std::string_view key);

  static ScreenSafeColor& sharedInstance();
  ScreenSafeColor();

  const std::string& getCurrentColorKey() const { return sColorIndexKey_; }
  int willChangeHue() const { return willChangeHue_; }
  // Nothing for a key outside the table.
  std::optional<std::string> getCurrentColorName() const;
  std::optional<platform::Color> getBackgroundColor() const;
  std::optional<platform::Color> getFontColor() const;

  std::shared_ptr<platform::Image> getImageWithName(const std::string& name);
  // Makes the key current and stored, empties the memory cache and tells the delegate.
  bool changeHueToKey(const std::string& key);

  // The file of a themed image in the disk cache; nothing when the theme is not in the table or
  // its folder cannot be made.
  std::optional<std::string> getCachedImageName(const std::string& name, const std::string& theme,
                                                const std::string& version, bool createDirectoryIfNotExist) const;
  std::shared_ptr<platform::Image> getCachedImage(const std::string& name, const std::string& theme,
                                                  const std::string& version) const;
  void saveCachedImage(const platform::Image& image, const std::string& name, const std::string& version) const;

  void setDelegate(std::weak_ptr<ScreenSafeColorDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScreenSafeColorDelegate> delegate() const { return delegate_.lock(); }

 private:
  std::shared_ptr<platform::Image> loadImage(const std::string& name);
  void changeImageColor();
  static std::string applicationVersion();

  std::string sColorIndexKey_;
  int willChangeHue_ = 0;
  std::map<std::string, std::string> keyNames_;
  std::map<std::string, std::shared_ptr<platform::Image>> imageCache_;
  std::weak_ptr<ScreenSafeColorDelegate> delegate_;
};
