#pragma once
// Class operations that every screen and most services call: the text of a server-supplied
// language pack, the system generation and screen of the device, the push token, the store page of
// an application, the Wi-Fi address and the edition for jailbroken devices.
//
// Nothing here keeps state apart from the two screen rectangles, read from the platform on first
// use and kept for the life of the process. Language, system version and model come from the
// runtime context and are read anew on each call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"

namespace platform {
class StoreProductPageDelegate;
class View;
struct Color;
}  // namespace platform

class common {
 public:
  // --- Language and text --------------------------------------------------------------------------

  // The text of a language pack (language key -> text, with an optional "default") for a
  // language: the first key of the index list that begins the language and has a text in the pack,
  // else the pack's text under the language itself, else its "default", else "". Never fails.
  static std::string findCurrentStringWithLanguagePack(const platform::Value& pack, const platform::Value& indexes,
                                                       std::string_view language);
  // The same for the current language.
  static std::string findCurrentStringWithLanguagePack(const platform::Value& pack, const platform::Value& indexes);

  // A local time written "year-month-day hour:minute:second"; nothing for nil and for a text that
  // does not follow the pattern.
  static std::optional<platform::Date> dateFromString(const platform::Value& text);
  // The decoded JSON object or array; nil when the text does not decode.
  static platform::Value jsonStringToDictionary(std::string_view json);
  // The application's name in the current language's information strings; nil when not localized.
  static platform::Value localizedAppName();
  // The stored push device token ("General.DeviceToken"), else the given default.
  static std::string deviceToken(std::string_view defaultToken);

  // --- System version and device ------------------------------------------------------------------
  // The system version is read as its leading number, as a 32-bit float: "7.0.4" is 7.0.

  static bool isIos5Later();
  static bool isIos6Later();
  static bool isIos7Later();
  static bool isIos6();
  static bool isIos7();
  // The 4-inch screens: a preferred screen mode of exactly 640 by 1136 pixels.
  static bool isIphone5orTouch5();
  // Every model but the oldest phones and iPods.
  static bool isHighDevice();

  // --- Screen geometry, in points; the integer forms truncate toward zero ----------------------

  static platform::Rect screenRect();
  static int screenWidth();
  static int screenHeight();
  // The screen less the status bar.
  static platform::Rect frameRect();
  static int frameLeft();
  static int frameTop();
  static int frameWidth();
  static int frameHeight();

  // --- Store page, labels and network ------------------------------------------------------------

  static void ShowAppStoreViewWithAppId(std::uint64_t appId);
  // The application's own id opens its page in the store application; any other id shows the
  // in-application product page.
  static void ShowAppStoreViewWithAppId(std::uint64_t appId, bool autoHideAndShowTabBar);
  static void ShowAppStoreViewWithAppId(std::uint64_t appId, platform::StoreProductPageDelegate* delegate,
                                        bool autoHideAndShowTabBar);
  // Does nothing: the screens that call it keep their labels' own shadow and colour.
  static void setWordShadowAndColor(platform::View*, platform::Size, const platform::Color&) {}
  // Gives the labels and button titles under the view the named font, each at its own size, depth
  // first in subview order. At a view that keeps its own fonts (KeepsOwnFonts) the walk of that
  // level ends: it and its later siblings are left as they are.
  static void setWordFont(platform::View& view, std::string_view fontName);
  // The dotted IPv4 address of the Wi-Fi interface ("en0"), else "error".
  static std::string ipAddress();

  // --- Edition for jailbroken devices -------------------------------------------------------------

  // Whether the edition is installed (its URL scheme answers).
  static bool isInstallJB_Version();
  // Not for a Japanese interface, nor while the real-time switch says no; otherwise whether the
  // device is jailbroken.
  static bool isRecommendJDVersion();
  // Opens the maker's installer when it is present (the suffix is then unused), otherwise the
  // remote-install page with the common request query and the suffix ("&from=appmodules"). It only
  // opens a link: nothing is downloaded or run here.
  static void downloadJailBreakVersion_URL(std::string_view suffix);
  static bool isCanAutoInstallJBVersion();
  static bool isNewJBVersion();
};
