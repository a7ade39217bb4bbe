#pragma once
// UtilityHelper: class operations for the market's look (colours, navigation-bar buttons, table
// border pictures, the network tip), ready-made gesture recognizers (the back swipe of pushed
// screens), the market's replacement of recommended apps already installed, and small file helpers
// under the caches folder. No instances, no state.
//
// Every view and recognizer returned is new; the caller keeps what it needs. Targets and actions:
// the target is an identity for removing the action (see platform::ActionTarget) and the call is
// what the action does. Views and recognizers: main thread only; the file helpers: any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"

namespace platform {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class LongPressGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
class ScrollView;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
}  // namespace platform

class UtilityHelper {
 public:
  static constexpr int kNetworkTipTextTag = 1000;

  // --- Colours ---
  static platform::Color marketBgColor();
  static platform::Color marketGetAppBtnTitleColor();
  static platform::Color marketGetAppBtnTitleShadowColorFree();
  static platform::Color marketGetAppBtnTitleShadowColorPaid();
  static platform::Color marketAlbumDetailLoadingViewLabelTextColor();
  static platform::Color marketAlbumDetailLoadingViewLabelTextShadowColor();
  static platform::Color marketWifiFailTipsTextColor();
  static platform::Color marketWifiFailTipsTextShadowColor();
  // No colour.
  static std::optional<platform::Color> marketNavBackgroundColor() { return std::nullopt; }

  // --- Styling ---
  static void marketSetCommonLabelTextColorAndShadowColor(platform::Label& label);
  static void marketSetCommonBtnTextColorAndShadowColor(platform::Button& button);
  static void scrollToTop(platform::ScrollView& scrollView, bool animated);
  // No animation: always null.
  static std::shared_ptr<platform::View> bateryLoadingAnimation() { return nullptr; }

  // --- Buttons and views ---
  static std::shared_ptr<platform::BarButtonItem> marketNavBackButton(const platform::ActionTarget& target,
                                                                      std::string action, platform::ControlAction call);
  static std::shared_ptr<platform::Button> marketNavSearchButton();
  static std::shared_ptr<platform::Button> marketNavRankButton();
  static std::shared_ptr<platform::Button> marketNavShareButton();
  static std::shared_ptr<platform::Button> marketAppDownLoadButton();
  static std::shared_ptr<platform::ImageView> tableViewBorderTop();
  static std::shared_ptr<platform::ImageView> tableViewBorderBottom();
  static std::shared_ptr<platform::ImageView> mainViewBorderHeader();
  static std::shared_ptr<platform::ImageView> mainViewBorderFooter();
  static std::shared_ptr<platform::ImageView> tableViewBorderHeader();
  static std::shared_ptr<platform::ImageView> tableViewBorderHeaderSearch();
  // Hidden (alpha 0) until the caller sets its text and fades it in.
  static std::shared_ptr<platform::Label> noteLabe();
  // Hidden until the caller fades it in; the inner label carries the tag kNetworkTipTextTag.
  static std::shared_ptr<platform::Label> marketAlertNetWorkBadTipsLabel();
  static std::shared_ptr<platform::Button> searchButton();
  static std::shared_ptr<platform::Button> backButton();
  // Nothing in the application creates it; a tap on it does nothing.
  static std::shared_ptr<platform::Button> homeButton();

  // --- Gesture recognizers, each wired to the target and action ---
  // A swipe to the right (the back swipe), whatever the name says.
  static std::shared_ptr<platform::SwipeGestureRecognizer> swipLeft(const platform::ActionTarget& target,
                                                                    std::string action, platform::GestureAction call);
  static std::shared_ptr<platform::SwipeGestureRecognizer> oneFingerSwipeUp(const platform::ActionTarget& target,
                                                                            std::string action,
                                                                            platform::GestureAction call);
  static std::shared_ptr<platform::SwipeGestureRecognizer> oneFingerSwipeDown(const platform::ActionTarget& target,
                                                                              std::string action,
                                                                              platform::GestureAction call);
  static std::shared_ptr<platform::TapGestureRecognizer> oneFingerTwoTaps(const platform::ActionTarget& target,
                                                                          std::string action,
                                                                          platform::GestureAction call);
  static std::shared_ptr<platform::TapGestureRecognizer> twoFingersTwoTaps(const platform::ActionTarget& target,
                                                                           std::string action,
                                                                           platform::GestureAction call);
  static std::shared_ptr<platform::RotationGestureRecognizer> twoFingersRotate(const platform::ActionTarget& target,
                                                                               std::string action,
                                                                               platform::GestureAction call);
  static std::shared_ptr<platform::PinchGestureRecognizer> twoFingerPinch(const platform::ActionTarget& target,
                                                                          std::string action,
                                                                          platform::GestureAction call);
  static std::shared_ptr<platform::LongPressGestureRecognizer> longPressGesture(const platform::ActionTarget& target,
                                                                                std::string action,
                                                                                platform::GestureAction call);

  // --- Market items ---
  static platform::Value getRecommendDictionary(const platform::Value& object);
  static bool isAppInstalled(const platform::Value& urlText);
  // The item, or the first replacement whose app is not installed when the item may be replaced
  // and its own app is installed.
  static platform::Value getActualItem(const platform::Value& item, const platform::Value& replaceArray);

  // --- Files ---
  static bool fileExists(const std::string& path);
  static bool directoryExists(const std::string& path);
  static bool createDirectory(const std::string& path);
  static std::string getCachesDiretory();
  // The path either way; the folder is made when missing.
  static std::string getCachesPath(std::string_view name);
  // Never removes a folder.
  static bool deleteFile(const std::string& path);
  // Writes at the offset without truncating; a missing file is made first.
  static bool writeFile(const std::string& path, std::string_view data, std::uint64_t offset);
};
