/*
 * Picks language-pack text, reads dates and stored settings, classifies the system and device,
 * measures the screen and applies fonts to view trees. The version checks share one parsed number,
 * and the integer geometry calls go through screenRect and frameRect. Those two use a single
 * locked cache, so they keep their first reading while the version and model checks ask the
 * running application again.
 */
#include "common/helpers/common.h"

#include <ctime>
#include <mutex>

#include "common/helpers/keeps_own_fonts.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/json.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

namespace {

// The phone's prefix test: an empty prefix begins nothing.
bool beginsWith(std::string_view text, std::string_view prefix) {
  // In C++ starts_with is true for an empty prefix, so without the first check an empty index key
  // would match every language.
  return !prefix.empty() && text.starts_with(prefix);
}

// Null for a pack that is not a dictionary, a missing key or an entry that is not text, which lets
// the lookup move on to its next choice.
const std::string* packText(const platform::Value& pack, std::string_view key) {
  const platform::Dictionary* entries = pack.asDictionary();
  if (!entries) return nullptr;
  auto found = entries->find(key);
  return found == entries->end() ? nullptr : found->second.asText();
}

float systemVersion() {
  return static_cast<float>(platform::textDoubleValue(CvnApp::currentApp().systemVersion()));
}

// The two rectangles are read once for the process; tests start each with a fresh reading.
struct ScreenCache {
  std::mutex mutex;
  std::optional<platform::Rect> screen;
  std::optional<platform::Rect> frame;
};

ScreenCache& screenCache() {
  return platform::Singleton<ScreenCache>::get("common.screenRects");
}

// The member pointer picks which rectangle to fill. The read runs under the lock, which is not
// recursive, so a reader must not call back into cachedRect.
platform::Rect cachedRect(std::optional<platform::Rect> ScreenCache::*slot, platform::Rect (*read)()) {
  ScreenCache& cache = screenCache();
  std::lock_guard lock(cache.mutex);
  if (!(cache.*slot)) cache.*slot = read();
  return *(cache.*slot);
}

}  // namespace

// --- Language and text ----------------------------------------------------------------------------

std::string common::findCurrentStringWithLanguagePack(const platform::Value& pack, const platform::Value& indexes,
                                                      std::string_view language) {
  // List order decides, not the longest match: for "zh-Hans" the list ["zh", "zh-Hans"] gives the
  // "zh" text if the pack has one. A matching key without text does not end the search.
  for (const platform::Value& key : indexes.arrayItems()) {
    if (!key.isText() || !beginsWith(language, key.text())) continue;
    if (const std::string* text = packText(pack, key.text())) return *text;
  }
  if (const std::string* text = packText(pack, language)) return *text;
  if (const std::string* text = packText(pack, "default")) return *text;
  return "";
}

std::string common::findCurrentStringWithLanguagePack(const platform::Value& pack, const platform::Value& indexes) {
  return findCurrentStringWithLanguagePack(pack, indexes, CvnApp::currentApp().currentLanguage());
}

std::optional<platform::Date> common::dateFromString(const platform::Value& text) {
  if (!text.isText()) return std::nullopt;
  // Zeroed first, because strptime writes only the fields its pattern names.
  std::tm parts{};
  if (!strptime(text.text().c_str(), "%Y-%m-%d %H:%M:%S", &parts)) return std::nullopt;
  platform::DateComponents components;
  // The C structure counts years from 1900 and months from 0, so "2014-03-09" arrives as 114 and 2
  // and becomes 2014 and 3.
  components.year = parts.tm_year + 1900;
  components.month = parts.tm_mon + 1;
  components.day = parts.tm_mday;
  components.hour = parts.tm_hour;
  components.minute = parts.tm_min;
  components.second = parts.tm_sec;
  // Local time in the default zone, whose rules settle daylight saving; whole seconds in 64 bits,
  // so dates after 2038 stay right.
  return platform::Calendar().date(components);
}

platform::Value common::jsonStringToDictionary(std::string_view json) { return platform::parseJSON(json); }

platform::Value common::localizedAppName() {
  std::optional<std::string> name = platform::localizedStringIfPresent("CFBundleDisplayName", "InfoPlist");
  return name ? platform::Value(*name) : platform::Value();
}

std::string common::deviceToken(std::string_view defaultToken) {
  std::optional<std::string> token = platform::UserDefaults::standard().stringForKey("General.DeviceToken");
  // Only a missing token selects the default; a stored one wins even if it is empty.
  return token ? *token : std::string(defaultToken);
}

// --- System version and device --------------------------------------------------------------------

bool common::isIos5Later() { return systemVersion() >= 5; }
bool common::isIos6Later() { return systemVersion() >= 6; }
bool common::isIos7Later() { return systemVersion() >= 7; }
// The range is half open: 6.1 counts as system 6, 7.0 does not.
bool common::isIos6() { return systemVersion() >= 6 && systemVersion() < 7; }
bool common::isIos7() { return systemVersion() >= 7 && systemVersion() < 8; }

// The preferred mode of the screen is its size in pixels.
bool common::isIphone5orTouch5() {
  const platform::Screen& screen = platform::Screen::main();
  platform::Rect bounds = screen.bounds();
  // Bounds are in points: 320 by 568 at scale 2 gives 640 by 1136. The match is exact and by
  // orientation, so swapped sides fail.
  return bounds.size.width * screen.scale() == 640 && bounds.size.height * screen.scale() == 1136;
}

bool common::isHighDevice() {
  // The list names the low models, so a model it does not know counts as high.
  static const char* const kLowModels[] = {"iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPhone3,2",
                                           "iPhone3,3", "iPod1,1",   "iPod2,1",   "iPod3,1",   "iPod4,1"};
  std::string model = CvnApp::currentApp().deviceModel();
  for (const char* low : kLowModels) {
    if (model == low) return false;
  }
  return true;
}

// --- Screen geometry ------------------------------------------------------------------------------

platform::Rect common::screenRect() {
  return cachedRect(&ScreenCache::screen, [] { return platform::Screen::main().bounds(); });
}

// Each rectangle fills on its own first use, so the two may come from different moments.
platform::Rect common::frameRect() {
  return cachedRect(&ScreenCache::frame, [] { return platform::Screen::main().applicationFrame(); });
}

int common::screenWidth() { return static_cast<int>(screenRect().size.width); }
int common::screenHeight() { return static_cast<int>(screenRect().size.height); }
int common::frameLeft() { return static_cast<int>(frameRect().origin.x); }
int common::frameTop() { return static_cast<int>(frameRect().origin.y); }
int common::frameWidth() { return static_cast<int>(frameRect().size.width); }
int common::frameHeight() { return static_cast<int>(frameRect().size.height); }

// --- Labels ----------------------------------------------------------------------------------------

void common::setWordFont(platform::View& view, std::string_view fontName) {
  for (const std::shared_ptr<platform::View>& subview : view.subviews()) {
    // The return ends this level only; the caller's loop goes on with the siblings of the parent
    // view.
    if (dynamic_cast<const KeepsOwnFonts*>(subview.get())) return;
    if (auto* label = dynamic_cast<platform::Label*>(subview.get())) {
      label->setFont(platform::Font::named(fontName, label->font().pointSize()));
    } else if (auto* button = dynamic_cast<platform::Button*>(subview.get())) {
      platform::Label& title = button->titleLabel();
      title.setFont(platform::Font::named(fontName, title.font().pointSize()));
    }
    // Labels and buttons are entered as well, so views nested inside them also get the font.
    setWordFont(*subview, fontName);
  }
}
