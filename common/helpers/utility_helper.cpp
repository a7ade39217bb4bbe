/*
 * Builds ready-styled views and recognizers for the market screens and answers small questions
 * about market items and files. The view makers go through a few local helpers: one makes a plain
 * custom button, one loads a skin picture into an image view, and one wires a recognizer to its
 * action, leaving the public methods to add only frames, pictures and settings. Choosing a market
 * item rests on asking the application whether it can open an item's address. The file operations
 * build on two checks that tell files from folders, so each path is tested before it is changed.
 */
#include "common/helpers/utility_helper.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/gesture_recognizer_tap.h"
#include "platform/ui/gesture_recognizer_two_finger.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace {

using platform::Button;
using platform::ControlState::kHighlighted;
using platform::ControlState::kNormal;
using platform::Rect;

// The custom type brings no look of its own, so what shows is what the calling method sets.
std::shared_ptr<Button> utilityCustomButton(const Rect& frame) {
  return std::make_shared<Button>(frame, platform::ButtonType::Custom);
}

// The back arrow is drawn small, but a finger needs a bigger target: the button answers taps
// across at least kMinimumTapSide × kMinimumTapSide points around its middle, which on the bar
// spans the whole bar height and the bar button's place.
class BackArrowButton : public Button {
 public:
  static constexpr double kMinimumTapSide = 44;
  using Button::Button;

  // Works in the button's own coordinates and leaves the drawn size alone; only the area that
  // accepts touches grows. A 24 × 24 button gets 10 points on each side, so x and y from -10 to 34
  // count as inside.
  bool pointInside(platform::Point point, const platform::Event*) const override {
    const Rect shown = bounds();
    // The floor of 0 keeps a side that is already long enough: a width of 54 would give -5 and
    // shrink the target.
    const double growX = std::max(0.0, (kMinimumTapSide - shown.width()) / 2);
    const double growY = std::max(0.0, (kMinimumTapSide - shown.height()) / 2);
    // A negative inset grows the rectangle, evenly on both sides, so its middle stays in place.
    return shown.insetBy(-growX, -growY).contains(point);
  }
};

// The picture is looked up once, when the view is made; nothing here replaces it later.
std::shared_ptr<platform::ImageView> utilitySkinImageView(const Rect& frame, const char* name) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->setImage(UIImage_Skin::imageForName(name));
  return view;
}

// Works for any recognizer type constructed from a target, an action name and a call. The last two
// are taken by value and moved on, so callers should move theirs in and not use them afterwards.
template <class Recognizer>
std::shared_ptr<Recognizer> utilityRecognizer(const platform::ActionTarget& target, std::string action,
                                              platform::GestureAction call) {
  return std::make_shared<Recognizer>(target, std::move(action), std::move(call));
}

// The nil test comes first, so a missing flag reads as false without being converted.
bool utilityIsTrue(const platform::Value& value) { return !value.isNil() && value.boolValue(); }

}  // namespace

// --- Colours --------------------------------------------------------------------------------------

platform::Color UtilityHelper::marketBgColor() { return platform::Color::fromRGB255(48, 50, 58); }
// Also the title colour that the common button styling below applies to both of its states.
platform::Color UtilityHelper::marketGetAppBtnTitleColor() { return platform::Color::fromRGB255(24, 25, 25); }
platform::Color UtilityHelper::marketGetAppBtnTitleShadowColorFree() { return platform::Color::fromRGB255(209, 254, 119); }
platform::Color UtilityHelper::marketGetAppBtnTitleShadowColorPaid() { return platform::Color::fromRGB255(255, 244, 125); }
platform::Color UtilityHelper::marketAlbumDetailLoadingViewLabelTextColor() {
  return platform::Color::fromRGB255(23, 23, 28);
}
platform::Color UtilityHelper::marketAlbumDetailLoadingViewLabelTextShadowColor() {
  return platform::Color::clearColor();
}
// The two Wi-Fi tip colours follow the loading view's label, so changing those changes both
// places.
platform::Color UtilityHelper::marketWifiFailTipsTextColor() { return marketAlbumDetailLoadingViewLabelTextColor(); }
platform::Color UtilityHelper::marketWifiFailTipsTextShadowColor() {
  return marketAlbumDetailLoadingViewLabelTextShadowColor();
}

// --- Styling --------------------------------------------------------------------------------------

void UtilityHelper::marketSetCommonLabelTextColorAndShadowColor(platform::Label& label) {
  // Only the shadow is set; the label keeps whatever text colour it has. The offset puts the
  // shadow one point below the letters.
  label.setShadowColor(platform::Color::blackColor());
  label.setShadowOffset({0, 1});
}

void UtilityHelper::marketSetCommonBtnTextColorAndShadowColor(platform::Button& button) {
  button.titleLabel().setShadowOffset({0, 1});
  // Both states get the same colours, so the title does not change while the button is pressed.
  button.setTitleColor(marketGetAppBtnTitleColor(), kNormal);
  button.setTitleColor(marketGetAppBtnTitleColor(), kHighlighted);
  button.setTitleShadowColor(platform::Color::whiteColor(), kNormal);
  button.setTitleShadowColor(platform::Color::whiteColor(), kHighlighted);
}

void UtilityHelper::scrollToTop(platform::ScrollView& scrollView, bool animated) {
  scrollView.setContentOffset({0, 0}, animated);
}

// --- Buttons and views ----------------------------------------------------------------------------

std::shared_ptr<platform::BarButtonItem> UtilityHelper::marketNavBackButton(const platform::ActionTarget& target,
                                                                            std::string action,
                                                                            platform::ControlAction call) {
  // The frame decides only the drawn size. With the tap margin of BackArrowButton the narrow form
  // answers across 44 × 44 points and the wide one across 54 × 44.
  auto button = std::make_shared<BackArrowButton>(common::isIos7Later() ? Rect(0, 0, 24, 24) : Rect(0, 0, 54, 24),
                                                  platform::ButtonType::Custom);
  // This picture is loaded by name directly, not through the skin as the search and rank pictures
  // are.
  std::shared_ptr<platform::Image> arrow = platform::Image::named("navbar_back_btn.png");
  button->setImage(arrow, kNormal);
  // The disabled state is given the same arrow, so the button looks alike whether or not it
  // accepts taps.
  button->setImage(arrow, platform::ControlState::kDisabled);
  // The call runs when the finger lifts inside the button, so a touch that slides away and ends
  // outside does not go back.
  button->addTarget(target, std::move(action), std::move(call), platform::ControlEvent::kTouchUpInside);
  return platform::BarButtonItem::withCustomView(button);
}

std::shared_ptr<Button> UtilityHelper::marketNavSearchButton() {
  // Later systems get a button 20 points narrower that starts 10 points in. No action is attached;
  // the caller adds its own.
  auto button = utilityCustomButton(common::isIos7Later() ? Rect(10, 0, 34, 30) : Rect(0, 0, 54, 30));
  button->setImage(UIImage_Skin::imageForName("market_search.png"), kNormal);
  return button;
}

std::shared_ptr<Button> UtilityHelper::marketNavRankButton() {
  auto button = utilityCustomButton(Rect(0, 0, 54, 30));
  button->setImage(UIImage_Skin::imageForName("market_rank.png"), kNormal);
  return button;
}

std::shared_ptr<Button> UtilityHelper::marketNavShareButton() {
  std::shared_ptr<platform::Image> normal = UIImage_Skin::imageForName("market_nav_sharebtn_normal_50_30.png");
  // The picture may be missing, so its size is read only when there is one; otherwise a default
  // size is used.
  const platform::Size size = normal ? normal->size() : platform::Size();
  // The right edge stays at 302 whatever the width: a picture 50 points wide starts at 252.
  auto button = utilityCustomButton(Rect(302 - size.width, 10, size.width, size.height));
  button->setBackgroundImage(normal, kNormal);
  button->setBackgroundImage(UIImage_Skin::imageForName("market_nav_sharebtn_selected_50_30.png"), kHighlighted);
  return button;
}

// Sets only place, font and shadow offset. The caller still has to supply the title, its colours
// and any background, which is where the free and paid shadow colours can come in.
std::shared_ptr<Button> UtilityHelper::marketAppDownLoadButton() {
  auto button = utilityCustomButton(Rect(255, 33, 57, 30));
  button->titleLabel().setFont(platform::Font::boldSystemFont(15));
  button->titleLabel().setShadowOffset({0, 1});
  return button;
}

std::shared_ptr<platform::ImageView> UtilityHelper::tableViewBorderTop() {
  // At -17 with a height of 17 the picture ends exactly at the parent's top edge, so it sits just
  // above the content.
  return utilitySkinImageView(Rect(0, -17, 320, 17), "kAppMarketTableViewBorderTop.png");
}

// The frame is empty because the place is not known here: the caller must set it before the
// picture has any area.
std::shared_ptr<platform::ImageView> UtilityHelper::tableViewBorderBottom() {
  return utilitySkinImageView(Rect(0, 0, 0, 0), "kAppMarketTableViewBorderBotton.png");
}

// The header uses the bottom border picture and the footer the top one, the reverse of the table
// borders. Swapping a file in the skin therefore affects both pairs.
std::shared_ptr<platform::ImageView> UtilityHelper::mainViewBorderHeader() {
  return utilitySkinImageView(Rect(0, 0, 320, 17), "kAppMarketTableViewBorderBotton.png");
}

std::shared_ptr<platform::ImageView> UtilityHelper::mainViewBorderFooter() {
  // Covers y from 360 to 377, a fixed place that does not follow the height of the parent.
  return utilitySkinImageView(Rect(0, 360, 320, 17), "kAppMarketTableViewBorderTop.png");
}

std::shared_ptr<platform::ImageView> UtilityHelper::tableViewBorderHeader() {
  return utilitySkinImageView(Rect(0, 0, 320, 53), "kAppMarketTableViewBorderHeader.png");
}

// The same picture as the plain header, but 50 points narrower, which leaves room at the right on
// a 320-point row.
std::shared_ptr<platform::ImageView> UtilityHelper::tableViewBorderHeaderSearch() {
  return utilitySkinImageView(Rect(0, 0, 270, 53), "kAppMarketTableViewBorderHeader.png");
}

std::shared_ptr<platform::Label> UtilityHelper::noteLabe() {
  auto label = std::make_shared<platform::Label>(Rect(0, 0, 320, 25));
  // The background is a pattern colour made from the skin picture, so it fills the label by
  // repeating rather than stretching.
  label->setBackgroundColor(platform::Color::fromPatternImage(UIImage_Skin::imageForName("NoteBackground.png")));
  label->setText("testhere");
  label->setTextColor(platform::Color::fromRGB255(82, 30, 0));
  label->setFont(platform::Font::boldSystemFont(12));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setAlpha(0);
  return label;
}

// Two labels share the work: the outer one is the dark rounded box, the inner one carries the
// text. The caller shows or hides both at once through the outer label's alpha.
std::shared_ptr<platform::Label> UtilityHelper::marketAlertNetWorkBadTipsLabel() {
  // Centred across a 320-point screen: 56 points on the left, 208 of box, 56 on the right.
  auto outer = std::make_shared<platform::Label>(Rect(56, 136, 208, 85));
  outer->setBackgroundColor(platform::Color::fromWhite(0, 0.5));
  outer->layer().setCornerRadius(14);
  // Clipping keeps the inner label, which fills the whole box, within the rounded corners.
  outer->setClipsToBounds(true);
  outer->setAlpha(0);

  auto inner = std::make_shared<platform::Label>(Rect(0, 0, 208, 85));
  inner->setText(platform::localizedString("network_unavailable"));
  inner->setTextAlignment(platform::TextAlignment::Center);
  inner->setNumberOfLines(2);
  inner->setBackgroundColor(platform::Color::clearColor());
  inner->setTextColor(platform::Color::whiteColor());
  inner->setFont(platform::Font::systemFont(14));
  inner->setShadowColor(platform::Color::blackColor());
  inner->setShadowOffset({0, 1});
  // The tag sits on the inner label, so viewWithTag on the returned one finds the text without the
  // caller knowing the structure.
  inner->setTag(kNetworkTipTextTag);
  outer->addSubview(inner);
  return outer;
}

std::shared_ptr<Button> UtilityHelper::searchButton() {
  auto button = utilityCustomButton(Rect(285, 9, 25, 25));
  button->setImage(platform::Image::named("SearchBarButton"), kNormal);
  button->setImage(platform::Image::named("SearchBarButton_down"), kHighlighted);
  return button;
}

std::shared_ptr<Button> UtilityHelper::backButton() {
  // Starts 12 points left of the parent's edge, so of the 72 points the part from 0 to 60 lies
  // inside it.
  auto button = utilityCustomButton(Rect(-12, 0, 72, 44));
  button->setImage(platform::Image::named("backBtnImg.png"), kNormal);
  button->setImage(platform::Image::named("backBtnImg_down.png"), kHighlighted);
  return button;
}

std::shared_ptr<Button> UtilityHelper::homeButton() {
  auto button = utilityCustomButton(Rect(10, 7, 29, 29));
  button->setImage(platform::Image::named("home_s"), kNormal);
  button->setImage(platform::Image::named("home_n"), kHighlighted);
  return button;
}

// --- Gesture recognizers --------------------------------------------------------------------------

std::shared_ptr<platform::SwipeGestureRecognizer> UtilityHelper::swipLeft(const platform::ActionTarget& target,
                                                                          std::string action,
                                                                          platform::GestureAction call) {
  auto swipe = utilityRecognizer<platform::SwipeGestureRecognizer>(target, std::move(action), std::move(call));
  // The back swipe depends on this direction; turning it to match the method's name would break it
  // for the screens that use it.
  swipe->setDirection(platform::SwipeDirection::kRight);
  return swipe;
}

std::shared_ptr<platform::SwipeGestureRecognizer> UtilityHelper::oneFingerSwipeUp(const platform::ActionTarget& target,
                                                                                  std::string action,
                                                                                  platform::GestureAction call) {
  auto swipe = utilityRecognizer<platform::SwipeGestureRecognizer>(target, std::move(action), std::move(call));
  swipe->setDirection(platform::SwipeDirection::kUp);
  return swipe;
}

std::shared_ptr<platform::SwipeGestureRecognizer> UtilityHelper::oneFingerSwipeDown(
    const platform::ActionTarget& target, std::string action, platform::GestureAction call) {
  auto swipe = utilityRecognizer<platform::SwipeGestureRecognizer>(target, std::move(action), std::move(call));
  swipe->setDirection(platform::SwipeDirection::kDown);
  return swipe;
}

std::shared_ptr<platform::TapGestureRecognizer> UtilityHelper::oneFingerTwoTaps(const platform::ActionTarget& target,
                                                                                std::string action,
                                                                                platform::GestureAction call) {
  auto tap = utilityRecognizer<platform::TapGestureRecognizer>(target, std::move(action), std::move(call));
  // Taps and touches are separate counts: two taps in a row, each made with a single finger.
  tap->setNumberOfTapsRequired(2);
  tap->setNumberOfTouchesRequired(1);
  return tap;
}

std::shared_ptr<platform::TapGestureRecognizer> UtilityHelper::twoFingersTwoTaps(const platform::ActionTarget& target,
                                                                                 std::string action,
                                                                                 platform::GestureAction call) {
  auto tap = utilityRecognizer<platform::TapGestureRecognizer>(target, std::move(action), std::move(call));
  // Here both counts are 2, so one finger tapping twice does not trigger it, nor do two fingers
  // tapping once.
  tap->setNumberOfTapsRequired(2);
  tap->setNumberOfTouchesRequired(2);
  return tap;
}

std::shared_ptr<platform::RotationGestureRecognizer> UtilityHelper::twoFingersRotate(
    const platform::ActionTarget& target, std::string action, platform::GestureAction call) {
  // No finger count is set, since a rotation takes two fingers by nature; the same goes for the
  // pinch below.
  return utilityRecognizer<platform::RotationGestureRecognizer>(target, std::move(action), std::move(call));
}

std::shared_ptr<platform::PinchGestureRecognizer> UtilityHelper::twoFingerPinch(const platform::ActionTarget& target,
                                                                                std::string action,
                                                                                platform::GestureAction call) {
  return utilityRecognizer<platform::PinchGestureRecognizer>(target, std::move(action), std::move(call));
}

std::shared_ptr<platform::LongPressGestureRecognizer> UtilityHelper::longPressGesture(
    const platform::ActionTarget& target, std::string action, platform::GestureAction call) {
  // How long the press must last is left at the recognizer's own default; a caller can change it
  // on the result.
  return utilityRecognizer<platform::LongPressGestureRecognizer>(target, std::move(action), std::move(call));
}

// --- Market items ---------------------------------------------------------------------------------

platform::Value UtilityHelper::getRecommendDictionary(const platform::Value& object) {
  // Anything that is not a dictionary, nil included, becomes an empty one, so callers can look up
  // keys without checking the type first.
  return object.isDictionary() ? object : platform::Value(platform::Dictionary{});
}

// Installed means that the system can open the address, which depends on some app having
// registered its scheme. A nil address counts as not installed.
bool UtilityHelper::isAppInstalled(const platform::Value& urlText) {
  if (urlText.isNil()) return false;
  return platform::Application::shared().canOpenURL(urlText.stringValue());
}

// Each early return hands back the original item, so the result is never worse than what came in.
// With a replaceable, installed item and the list [installed, missing, missing], the loop passes
// the first entry and returns the second.
platform::Value UtilityHelper::getActualItem(const platform::Value& item, const platform::Value& replaceArray) {
  if (!utilityIsTrue(item["isrp"])) return item;
  if (!replaceArray.isArray() || replaceArray.count() == 0) return item;
  if (!isAppInstalled(item["usm"])) return item;
  for (std::size_t i = 0; i < replaceArray.count(); ++i) {
    const platform::Value replacement = replaceArray[i];
    // Only the address of a replacement is examined; its own "isrp" flag plays no part. A
    // replacement with a nil address counts as not installed and is taken.
    if (!isAppInstalled(replacement["usm"])) return replacement;
  }
  // Every replacement is installed as well, so there is nothing better to offer.
  return item;
}

// --- Files ----------------------------------------------------------------------------------------

bool UtilityHelper::fileExists(const std::string& path) {
  // The two checks share one query and differ only in the folder flag, so a path that does not
  // exist fails both.
  bool isDirectory = false;
  return platform::files::exists(path, &isDirectory) && !isDirectory;
}

bool UtilityHelper::directoryExists(const std::string& path) {
  bool isDirectory = false;
  return platform::files::exists(path, &isDirectory) && isDirectory;
}

bool UtilityHelper::createDirectory(const std::string& path) { return platform::files::createDirectories(path); }

std::string UtilityHelper::getCachesDiretory() { return platform::Sandbox::current().cachesPath(); }

std::string UtilityHelper::getCachesPath(std::string_view name) {
  const std::string path = getCachesDiretory() + "/" + std::string(name);
  // The result of making the folder is not passed on, so a caller that must be sure should check
  // directoryExists on the returned path.
  if (!directoryExists(path)) createDirectory(path);
  return path;
}

bool UtilityHelper::deleteFile(const std::string& path) {
  // False covers a missing path and a folder as well as a removal that failed; a caller cannot
  // tell them apart.
  if (!fileExists(path)) return false;
  return platform::files::remove(path);
}

bool UtilityHelper::writeFile(const std::string& path, std::string_view data, std::uint64_t offset) {
  // A folder is turned away before any write is tried. Other failures come back as the result of
  // the write itself.
  if (directoryExists(path)) return false;
  return platform::files::writeAtOffset(path, offset, data);
}
