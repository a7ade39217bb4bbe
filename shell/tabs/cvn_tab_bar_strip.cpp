// The drawn strip of the tab bar controller and its part as the navigation controllers' delegate.

#include <algorithm>
#include <cmath>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "platform/foundation/debug_check.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_navigation_hooks.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace {

// Distances within a button: the icon runs from 5 to 29 and the title from 31 to 43, which leaves
// both inside a button 49 high.
constexpr double kStripIconSize = 24;
constexpr double kStripIconTop = 5;
constexpr double kStripTitleTop = 31;
constexpr double kStripTitleHeight = 12;
constexpr const char* kNavigationTitleSkinKey = "KEY_TEXT_NAVIGATION_titleColor";

platform::Color stripTitleGrey() { return platform::Color::lightGrayColor(); }
platform::Color stripSelectedTitleColor() { return platform::Color::fromRGB255(161, 227, 1); }

// Null for a null page as well as for one that isn't a KViewControllerProtocol, so callers must
// allow for a tab without an item.
std::shared_ptr<KTabBarItem> tabItemOf(platform::ViewController* page) {
  auto* named = dynamic_cast<KViewControllerProtocol*>(page);
  return named ? named->customTabBarItem() : nullptr;
}

}  // namespace

void CvnTabBarController::viewWillAppear(bool animated) {
  // The strip is built on the first appearance and reused on later ones. It must exist before the
  // next line, which dereferences it.
  if (!customTabbarView_) layoutBackgroundAndIcons();
  customTabbarView_->setFrame({0, 0, kStripWidth, kStripHeight});
  TabBarController::viewWillAppear(animated);
  // The tab bar's own subviews are made transparent rather than removed. This follows the base
  // class call, so that views present after that call are covered too.
  for (const auto& subview : tabBar().subviews()) {
    if (subview != customTabbarView_) subview->setAlpha(0);
  }
}

void CvnTabBarController::layoutBackgroundAndIcons() {
  layoutBackground();
  layoutIcons();
}

// Starts a fresh strip without buttons; layoutIcons has to follow to fill it. The old buttons live
// in the old strip view, so the arrays and the selected button that refer to them are reset
// together with it.
void CvnTabBarController::layoutBackground() {
  if (customTabbarView_) customTabbarView_->removeFromSuperview();
  stopObservingItems();
  customIconArray_.clear();
  iconImageArray_.clear();
  selectedButton_ = nullptr;
  customTabbarView_ = std::make_shared<platform::View>(platform::Rect(0, 0, kStripWidth, kStripHeight));
  auto background = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("tabbar_bg.png"));
  background->setFrame(customTabbarView_->bounds());
  customTabbarView_->addSubview(background);
  // Looked up again with each new background, whether or not the more page is among the tabs.
  moreImageDict_ = {{"key_icon_unselected_image", UIImage_Skin::imageForName("tab_icon_more.png")},
                    {"key_icon_selected_image", UIImage_Skin::imageForName("tab_icon_more_selected.png")}};
  tabBar().addSubview(customTabbarView_);
}

std::shared_ptr<platform::Image> CvnTabBarController::imageFromMask(const platform::Image* mask,
                                                                   const platform::Image* baseImage) {
  if (mask == nullptr || baseImage == nullptr) return nullptr;
  // The result takes its size and scale from the mask, and the base image is drawn into that whole
  // area whatever its own size.
  const platform::Size size = mask->size();
  const platform::Rect area(0, 0, size.width, size.height);
  platform::GraphicsContext context(size, mask->scale());
  // The clip has to be set before drawing, since it only affects what is drawn after it.
  context.clipToMask(*mask, area);
  context.drawImage(*baseImage, area);
  return context.makeImage();
}

void CvnTabBarController::_fitViewController(platform::ViewController& page) {
  platform::Rect frame = platform::Screen::main().applicationFrame();
  frame.size.height -= kStripHeight;
  page.view()->setFrame(frame);
}

// Rebuilds the buttons from the current view controllers. customTabbarView_ must already exist if
// there are tabs, because the buttons are added to it. customIconArray_ and iconImageArray_ stay
// parallel: entry i in both belongs to tab i, and setIcon relies on that.
void CvnTabBarController::layoutIcons() {
  BC_DCHECK_MAIN_THREAD();
  for (const auto& button : customIconArray_) button->removeFromSuperview();
  stopObservingItems();
  customIconArray_.clear();
  iconImageArray_.clear();
  selectedButton_ = nullptr;
  const std::size_t count = viewControllers().size();
  // With no tabs the strip stays empty, and the division by count below is avoided.
  if (count == 0) return;
  // Whole-point widths keep neighbouring buttons flush, and the rounding loss is split between
  // both ends. Three tabs on a strip of 320 get 106 each and a margin of 1.
  const double width = std::floor(kStripWidth / static_cast<double>(count));
  const double margin = (kStripWidth - width * static_cast<double>(count)) / 2;
  for (std::size_t i = 0; i < count; ++i) {
    auto item = tabItemOf(rootPage(i).get());
    // Must come before makeButton, which reads the entry at this index. A tab without an item gets
    // a pair of nulls so that later indices still match.
    iconImageArray_.push_back({item ? item->image() : nullptr, item ? item->selectedImage() : nullptr});
    auto button = makeButton(i, {margin + width * static_cast<double>(i), 0.5, width, kStripHeight});
    customTabbarView_->addSubview(button);
    customIconArray_.push_back(button);
    if (item && item->badgeValue()) setBadgeValue(item->badgeValue(), i);
    observeItem(i);
  }
  // The current tab is selected again, so that the new buttons show it and the tab is announced.
  setSelectedIndex(selectedIndex() < count ? selectedIndex() : 0);
}

// Builds the button in its unselected look; setIcon changes it later by finding the icon and title
// through their tags.
std::shared_ptr<platform::Button> CvnTabBarController::makeButton(std::size_t index, const platform::Rect& frame) {
  auto button = std::make_shared<platform::Button>(frame);
  auto item = tabItemOf(rootPage(index).get());
  auto icon = std::make_shared<platform::ImageView>(
      platform::Rect((frame.width() - kStripIconSize) / 2, kStripIconTop, kStripIconSize, kStripIconSize));
  icon->setImage(iconImageArray_[index].unselected);
  icon->setTag(kIconTag);
  button->addSubview(icon);
  auto title = std::make_shared<platform::Label>(platform::Rect(0, kStripTitleTop, frame.width(), kStripTitleHeight));
  title->setFont(platform::Font::boldSystemFont(11));
  title->setTextAlignment(platform::TextAlignment::Center);
  title->setBackgroundColor(platform::Color::clearColor());
  title->setTextColor(stripTitleGrey());
  title->setText(item ? item->title() : std::string());
  title->setTag(kTitleTag);
  button->addSubview(title);
  // The index is captured by value, so a button keeps reporting the position it was built for. A
  // change in the order of tabs therefore needs new buttons.
  button->addTarget(this, "itemDidClicked", [this, index](platform::Control&) { itemDidClicked(index); },
                    platform::ControlEvent::kTouchUpInside);
  return button;
}

void CvnTabBarController::observeItem(std::size_t index) {
  auto item = tabItemOf(rootPage(index).get());
  if (!item) return;
  // The callback gets the item and a key but no index; itemChanged works out the tab from the
  // item's identity.
  itemObservations_.push_back(
      item->observe([this](platform::TabBarItem& changed, std::string_view key) { itemChanged(changed, key); }));
}

void CvnTabBarController::stopObservingItems() {
  itemObservations_.clear();
}

// Copies a changed badge, title or image from an item to its button. Other keys are ignored, and
// so is an item that belongs to none of the current tabs.
void CvnTabBarController::itemChanged(platform::TabBarItem& item, std::string_view key) {
  for (std::size_t i = 0; i < viewControllers().size(); ++i) {
    auto own = tabItemOf(rootPage(i).get());
    // Compares addresses, not contents, so two tabs with equal titles aren't confused.
    if (own.get() != &item) continue;
    if (key == "badgeValue") setBadgeValue(item.badgeValue(), i);
    if (key == "title") setTitle(item.title(), i);
    if (key == "image") setImage(item.image(), i);
    return;
  }
}

// Changes the look of one button only. The caller has to reset the previously selected button
// itself, as this method doesn't touch it.
void CvnTabBarController::setIcon(platform::Button& button, bool selected) {
  const auto found = std::find_if(customIconArray_.begin(), customIconArray_.end(),
                                  [&button](const auto& candidate) { return candidate.get() == &button; });
  // A button from an earlier layout is no longer in the array and has no icon pair, so it's
  // ignored.
  if (found == customIconArray_.end()) return;
  const TabIcons& icons = iconImageArray_[static_cast<std::size_t>(found - customIconArray_.begin())];
  auto icon = std::dynamic_pointer_cast<platform::ImageView>(button.viewWithTag(kIconTag));
  auto title = std::dynamic_pointer_cast<platform::Label>(button.viewWithTag(kTitleTag));
  if (selected) {
    // Recorded on selection only; giving a button its unselected look leaves this pointer as it
    // was.
    selectedButton_ = &button;
    button.setBackgroundColor(platform::Color::fromPatternImage(UIImage_Skin::imageForName("TabSelected.png")));
  } else {
    button.setBackgroundColor(platform::Color::clearColor());
  }
  if (icon) icon->setImage(selected ? icons.selected : icons.unselected);
  if (title) title->setTextColor(selected ? stripSelectedTitleColor() : stripTitleGrey());
}

std::shared_ptr<platform::BarButtonItem> CvnTabBarController::navigationBackItem() {
  return UtilityHelper::marketNavBackButton(this, "navigationBackButtonPressed",
                                            [this](platform::Control&) { navigationBackButtonPressed(); });
}

void CvnTabBarController::navigationBackButtonPressed() {
  auto navigation = currentSelectedNavigationController();
  if (!navigation) return;
  auto visible = navigation->visibleViewController();
  // A page that doesn't implement KBackButtonHandling has no say and is popped. One that does can
  // cancel the pop by returning false.
  if (auto* handling = dynamic_cast<KBackButtonHandling*>(visible.get())) {
    if (!handling->whenBackButtonPressed()) return;
  }
  navigation->popViewControllerAnimated(true);
}

void CvnTabBarController::navigationControllerWillShowViewController(platform::NavigationController& navigation,
                                                                      platform::ViewController& controller,
                                                                      bool /*animated*/) {
  const auto& stack = navigation.viewControllers();
  auto* named = dynamic_cast<KViewControllerProtocol*>(&controller);
  // The root has nothing beneath it to return to, so it gets no back button.
  const bool isFirst = !stack.empty() && stack.front().get() == &controller;
  // The page named state goes without one even when it isn't the root of its stack.
  if (!isFirst && !(named && named->name() == "state")) {
    controller.navigationItem().setLeftBarButtonItem(navigationBackItem());
  }
  // A page with its own title view gets that instead of the label. The check comes after the back
  // button is set, so such a page still has one.
  if (auto* providing = dynamic_cast<KNavigationTitleViewProviding*>(&controller)) {
    controller.navigationItem().setTitleView(providing->customNavigationItemTitleView());
    return;
  }
  const platform::Font font = platform::Font::boldSystemFont(20);
  auto label = std::make_shared<platform::Label>();
  label->setFont(font);
  // The navigation item's title, not the page's own: a page may title its bar alone (the history).
  label->setText(controller.navigationItem().title());
  // The bound of 1000 is wide enough for the label to report the natural width of an ordinary
  // title, which then becomes its frame.
  const double width = label->sizeThatFits({1000, 44}).width;
  label->setFrame({0, 0, width, 44});
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowColor(platform::Color::fromWhite(0, 0.5));
  label->setTextAlignment(platform::TextAlignment::Center);
  auto skinned = SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(kNavigationTitleSkinKey));
  // White is used when the skin yields no colour for the key.
  label->setTextColor(skinned.value_or(platform::Color::whiteColor()));
  controller.navigationItem().setTitleView(label);
}
