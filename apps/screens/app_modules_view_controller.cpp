/*
 * Shows the app modules as a scrolling grid of three columns, with a settings button in the
 * navigation bar. refreshView reads the modules from the shared data source, keeps those that may
 * be shown and rebuilds the panel from nothing; notifications from the data source and the WeChat
 * data start it again. A button's tag carries its index in appmodules_, which ties the button to
 * its module when the badges are chosen. The module and version observations run from each
 * appearance to the next disappearance, the WeChat one for the life of the page.
 */
#include "apps/screens/app_modules_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "apps/modules/app_module_data_source.h"
#include "apps/modules/we_chat_show_data.h"
#include "common/foundation/user_defaults_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/helpers/web_image_views.h"
#include "medals/engine/medal_data_source.h"
#include "net/config/app_check_versions_manage.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_renderer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_item.h"

using platform::Rect;
using platform::Value;

namespace {


appModuleDataSource& modules() { return appModuleDataSource::sharedSingleton(); }

}  // namespace

std::shared_ptr<AppModulesViewController> AppModulesViewController::create() {
  std::shared_ptr<AppModulesViewController> grid(new AppModulesViewController());
  // The latest page made is the current one. Only a weak reference is kept, so current() may have
  // expired and must be locked before use.
  current() = grid;
  std::weak_ptr<AppModulesViewController> weak = grid;
  grid->weChatObservation_ = platform::NotificationCenter::defaultCenter().observe(
      WeChatShowData::kRefreshNotification, nullptr, [weak](const platform::Notification&) {
        // A page not yet loaded needs no refresh, since viewDidLoad builds the grid from the data
        // of that moment.
        if (auto page = weak.lock(); page && page->isViewLoaded()) page->refreshView();
      });
  return grid;
}

AppModulesViewController::~AppModulesViewController() = default;

std::weak_ptr<AppModulesViewController>& AppModulesViewController::current() {
  static std::weak_ptr<AppModulesViewController> grid;
  return grid;
}

namespace {

// The tab's item, made once for the process in the interface's language.
struct MoreTabItem {
  std::shared_ptr<KTabBarItem> item;
};

}  // namespace

std::shared_ptr<KTabBarItem> AppModulesViewController::customTabBarItem() {
  MoreTabItem& shared = platform::Singleton<MoreTabItem>::get("apps.MoreTabItem");
  if (!shared.item) {
    shared.item = KTabBarItem::createWithTitle(platform::localizedString("more"), "tab_icon_more.png",
                                               "tab_icon_more_selected.png");
  }
  return shared.item;
}

// --- Screen life ------------------------------------------------------------------------------------------

void AppModulesViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Must be true before refreshView below, which returns at once while it is false.
  isRefreshViewOver_ = true;
  setTitle(platform::localizedString("more"));
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  createRightButton();
  refreshView();
  std::weak_ptr<AppModulesViewController> weak = std::static_pointer_cast<AppModulesViewController>(shared_from_this());
  // The check waits kIconCheckDelay, and the page is held weakly meanwhile, so a page that goes
  // away earlier is not kept alive for it.
  platform::performAfterDelay(std::weak_ptr<const void>(weak), "checkDownloadIcon", {}, kIconCheckDelay, [weak] {
    if (auto page = weak.lock()) page->checkDownloadIcon();
  });
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(this, "swipeRight", [weak](platform::GestureRecognizer&) {
    auto page = weak.lock();
    // A page outside a navigation controller ignores the swipe.
    if (auto navigation = page ? page->navigationController() : nullptr) navigation->popViewControllerAnimated(true);
  }));
}

void AppModulesViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  common::setWordShadowAndColor(view().get(), platform::Size(0, 1), platform::Color::fromWhite(0, 0.5));
  MedalDataSource::sharedSingleton().onUseSystemFuction(kMedalFunction);
  observeModuleUpdates();
  std::weak_ptr<AppModulesViewController> weak = std::static_pointer_cast<AppModulesViewController>(shared_from_this());
  // Assigning replaces an earlier observation, so appearing twice does not lead to two calls for
  // each notification.
  versionObservation_ = platform::NotificationCenter::defaultCenter().observe(
      appUpdateCheckHelper::kCheckHasNewAppVersionNotification, nullptr, [weak](const platform::Notification&) {
        if (auto page = weak.lock()) page->updateWithHasNewVersion();
      });
}

void AppModulesViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  kGATracker::sharedTracker().trackPageview("/更多");
  CvnApp::currentApp().logEvent("view.plugins");
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.plugins");
  // Seeing the page is what clears the tab's red badge.
  CAppSetting::sharedInstance().setIsShowRedBadgeOnMore(false);
}

void AppModulesViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Dropping the observations stops the refreshes by module updates while the page is off screen.
  moduleObservation_.reset();
  versionObservation_.reset();
}

void AppModulesViewController::observeModuleUpdates() {
  std::weak_ptr<AppModulesViewController> weak = std::static_pointer_cast<AppModulesViewController>(shared_from_this());
  moduleObservation_ = platform::NotificationCenter::defaultCenter().observe(
      appModuleDataSource::kUpdateNotification, nullptr, [weak](const platform::Notification& note) {
        const std::int64_t type = valueFor(note.userInfo, "type").integerValue();
        auto page = weak.lock();
        // Only updates of type 1 and 4 rebuild the grid; a note without a usable type is passed
        // over like the other types.
        if (page && (type == 1 || type == 4)) page->refreshView();
      });
}

void AppModulesViewController::checkDownloadIcon() {
  if (!isNeedCheckDownloadIcon_) return;
  // Cleared before the call, so the check runs once for each time the flag is set.
  isNeedCheckDownloadIcon_ = false;
  modules().checkDownloadIcon();
}

// --- Settings button ----------------------------------------------------------------------------------------

void AppModulesViewController::createRightButton() {
  auto button = std::make_shared<platform::Button>(common::isIos7() ? Rect(10, 0, 34, 30) : Rect(0, 0, 54, 30),
                                                   platform::ButtonType::Custom);
  button->setImage(UIImage_Skin::imageForName("more_set_rightbar.png"), platform::ControlState::kNormal);
  std::shared_ptr<platform::Image> mark = platform::Image::named("newVersionMark.png");
  newVersionMark_ = std::make_shared<platform::ImageView>(mark);
  // The mark sits at the button's upper right, two points above its top. A missing image gives a
  // frame of zero size and no crash.
  newVersionMark_->setFrame(Rect(26, -2, mark ? mark->size().width : 0, mark ? mark->size().height : 0));
  button->addSubview(newVersionMark_);
  // Called after newVersionMark_ is made, so that the mark is hidden from the start.
  updateWithHasNewVersion();
  button->addTarget(
      shared_from_this(), "rightButtonPressed:", [this](platform::Control&) { rightButtonPressed(); },
      platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(button));
}

// The settings page shows the new version itself; the mark stays hidden whatever the check found.
void AppModulesViewController::updateWithHasNewVersion() {
  if (newVersionMark_) newVersionMark_->setHidden(true);
}

void AppModulesViewController::rightButtonPressed() {
  // The press is counted first, so it is recorded even when the settings page cannot be made or
  // there is no navigation controller to push it.
  recordPress("more.showSetView", "更多.打开设置");
  std::shared_ptr<platform::ViewController> settings = KPageDirectory::shared().makePage("SettingViewController");
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!settings || !navigation) return;
  // Set before the push, because the navigation controller reads it when the page goes in.
  settings->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(settings, true);
}

// Sends one press to three statistics: the app log and the TQM count under the event name, the
// Google Analytics tracker under the label. The TQM instance may be absent and is then skipped.
void AppModulesViewController::recordPress(const char* event, const char* label) {
  CvnApp::currentApp().logEvent(event);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", label, 1);
}

// --- The grid -----------------------------------------------------------------------------------------------

void AppModulesViewController::refreshView() {
  // A call that arrives while the grid is being rebuilt is dropped, not queued. Otherwise it would
  // clear appmodules_ and panelView_ under the loop that is filling them.
  if (!isRefreshViewOver_) return;
  isRefreshViewOver_ = false;
  if (panelView_) panelView_->removeFromSuperview();
  panelView_ = std::make_shared<platform::ScrollView>(Rect());
  panelView_->setBackgroundColor(platform::Color::clearColor());
  // The buttons, their tags and appmodules_ belong together, so all are renewed with the panel.
  // Pointers got from buttonForModule before this point are no longer valid unless someone else
  // holds the button.
  iconButtonsMap_.clear();
  appmodules_.clear();
  for (const Value& item : modules().getAppModuleItems()) {
    if (modules().appModuleItemIsCanShow(item)) appmodules_.push_back(item);
  }
  const int count = static_cast<int>(appmodules_.size());
  // Rounds up to whole rows: 7 modules give (7 + 2) / 3 = 3 rows. The last row then has min(7 - 6,
  // 3) = 1 button and starts at index 6. With no modules there are no rows and the panel stays
  // empty.
  const int rows = (count + 2) / 3;
  for (int row = 0; row < rows; ++row) createLineButtons(20 + 100 * row, std::min(count - 3 * row, 3), 3 * row);
  // The buttons pop in during one rebuild only; later ones appear without animation until the flag
  // is set again.
  isShowAnimation_ = false;
  // A row is 100 points high with 20 above the first, so 3 rows make a content height of 320. The
  // frame is narrower than or equal to the screen, and the rest is reached by scrolling.
  panelView_->setContentSize(platform::Size(320, rows * 100 + 20));
  panelView_->setFrame(Rect(0, 0, view()->bounds().size.width, platform::Screen::main().bounds().size.height - 108));
  view()->addSubview(panelView_);
  isRefreshViewOver_ = true;
}

void AppModulesViewController::createLineButtons(double y, int count, int startIndex) {
  // The three columns start at x = 20, 125 and 230.
  for (int column = 0; column < count; ++column) addModuleButton(20 + 105 * column, y, startIndex + column);
}

void AppModulesViewController::addModuleButton(double x, double y, int index) {
  const Value& item = appmodules_[static_cast<std::size_t>(index)];
  const int moduleId = appModuleDataSource::getAppModuleItemId(item);
  // The label is as wide as the column step, 105 points, and starts 17 to the left of the icon.
  // Neighbouring labels therefore touch but do not overlap: 3 to 108, then 108 to 213.
  auto label = std::make_shared<platform::Label>(Rect(x - 17, y + 70, 105, 24));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(platform::Font::systemFont(14));
  label->setText(modules().getAppModuleItemLocalizedName(item));
  panelView_->addSubview(label);
  auto button = std::make_shared<platform::Button>(Rect(x, y, appModuleDataSource::kIconButtonSide, appModuleDataSource::kIconButtonSide), platform::ButtonType::Custom);
  // WeChat's icon comes from a URL and is loaded into an image view laid on the button, with the
  // default icon standing in until then. Other modules draw their icon as the button's background.
  if (moduleId == appModuleDataSource::kWeChatId) {
    auto icon = std::make_shared<platform::ImageView>(nullptr);
    icon->setFrame(Rect(0, 0, appModuleDataSource::kIconButtonSide, appModuleDataSource::kIconButtonSide));
    // The icon covers the whole button; with interaction on it would take the touches meant for
    // the button.
    icon->setUserInteractionEnabled(false);
    UIImageView_MyWebCache::setImageWithURL(icon, WeChatShowData::sharedSingleton().getIconURL(),
                                            UIImage_Skin::imageForName(WeChatShowData::kDefaultIcon));
    button->addSubview(icon);
  } else {
    showAppModuleIcon(item, button);
  }
  // Keyed by module id, not by position: if an id occurs twice, the later button is the one found.
  iconButtonsMap_[moduleId] = button;
  button->setTag(kButtonTagBase + index);
  button->addTarget(
      shared_from_this(), "onButtonClick:", [this](platform::Control& control) {
        onButtonClick(static_cast<platform::Button&>(control));
      },
      platform::ControlEvent::kTouchUpInside);
  // Each button gets all four badges, hidden, and updateUiButtonWithIndex reveals one at most. A
  // missing skin image gives a badge of zero size. WeChat has its own picture in the place of the
  // "new" badge.
  const std::pair<int, const char*> badges[] = {
      {kRecommendBadgeTag, "appmodule_tuijian.png"},
      {kNewBadgeTag, moduleId == appModuleDataSource::kWeChatId ? "appmodule_weChatOne.png" : "appmodule_new.png"},
      {kServerBadgeTag, "appmodule_servertuijian.png"},
      {kEditionBadgeTag, "appmodule_pro.png"}};
  for (const auto& [tag, imageName] : badges) {
    auto badge = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName(imageName));
    badge->setFrame(Rect(54, 3, badge->image() ? badge->image()->size().width : 0,
                         badge->image() ? badge->image()->size().height : 0));
    badge->setTag(tag);
    badge->setHidden(true);
    button->addSubview(badge);
  }
  panelView_->addSubview(button);
  // The button must be tagged, carry its badges and be in the panel before this call, which finds
  // it through the panel by its tag.
  updateUiButtonWithIndex(index);
  if (isShowAnimation_) {
    auto pop = platform::KeyframeAnimation::make("transform.scale");
    // Later buttons start smaller and take longer, so the grid fills in sequence: index 0 grows
    // from 0.9 in 0.1 s, index 3 from 0.6 in 0.4 s.
    pop->values = {0.9 - 0.1 * index, 1.1, 1.0};
    pop->duration = 0.1 * index + 0.1;
    button->layer().addAnimation(*pop, "chompAnimation");
  }
}

// A module's downloaded icon is a server's picture: decoded off the main thread, under the image
// cache's limit, as the download that kept it was judged.
void AppModulesViewController::showAppModuleIcon(const Value& item, const std::shared_ptr<platform::Button>& button) {
  const platform::PixelSides drawn = appModuleDataSource::iconPixelsDrawn();
  if (appModuleDataSource::getAppModuleItemId(item) == appModuleDataSource::kWeChatId) {
    return button->setBackgroundImage(WeChatShowData::sharedSingleton().getWeChatIconImage(drawn), platform::ControlState::kNormal);
  }
  bool isResources = false;
  std::optional<std::string> path = modules().getAppModuleItemIconFilePath(item, &isResources, nullptr, true);
  // Without a path the button keeps no background picture, but stays in the grid with its label
  // and badges.
  if (!path) return;
  // isResources tells how to read the path: as the name of a skin image, used at once, or as a
  // downloaded file, which takes the slower way below.
  if (isResources) return button->setBackgroundImage(UIImage_Skin::imageForName(*path), platform::ControlState::kNormal);
  // The decoding step captures only the path and the size, by value, and so touches neither the
  // page nor its views from another thread.
  iconDecodes_.ask(
      *path,
      [file = *path, drawn]() -> std::shared_ptr<platform::Image> {
        // The file is read under a size limit and its declared pixel count is checked before it is
        // decoded, so an oversized picture costs no decoding memory. A file that fails either
        // check yields null.
        const std::optional<std::string> bytes = platform::files::readText(file, platform::kImageFileMaximumBytes);
        return bytes && !platform::ImageCache::declaresTooManyPixels(*bytes) ? platform::Image::fromFile(file, drawn) : nullptr;
      },
      [weakButton = std::weak_ptr<platform::Button>(button)](const std::shared_ptr<platform::Image>& icon) {
        // The grid may have been rebuilt while the icon was being decoded. The button is then
        // gone, and the result is discarded.
        if (auto shown = weakButton.lock()) shown->setBackgroundImage(icon, platform::ControlState::kNormal);
      });
}

// Gives null for a module that is not in the grid. The map owns the button, so the pointer should
// not be kept across a refreshView.
platform::Button* AppModulesViewController::buttonForModule(int moduleId) const {
  auto found = iconButtonsMap_.find(moduleId);
  return found == iconButtonsMap_.end() ? nullptr : found->second.get();
}

// --- Badges -------------------------------------------------------------------------------------------------

bool AppModulesViewController::uiAppModuleItemIsInstalled(const Value& item) {
  // System modules are part of the app and count as installed. Any other module needs an open URL
  // that the device can handle; an empty URL means not installed.
  if (appModuleDataSource::appModuleItemIdIsSystemModule(appModuleDataSource::getAppModuleItemId(item))) return true;
  const std::string url = appModuleDataSource::getAppModuleItemOpenUrl(item);
  return !url.empty() && platform::UrlOpener::shared().canOpenURL(url);
}

bool AppModulesViewController::uiAppModuleItemIsRecommend(const Value& item) {
  const int moduleId = appModuleDataSource::getAppModuleItemId(item);
  const std::string url = appModuleDataSource::getAppModuleItemOpenUrl(item);
  // A recommendation is for an app that could still be installed. That leaves out the weather and
  // flashlight modules, system modules, modules without a URL and apps already on the device.
  if (moduleId == MakerAppIds::kWeather || moduleId == MakerAppIds::kFlashlight ||
      appModuleDataSource::appModuleItemIdIsSystemModule(moduleId) || url.empty() || uiAppModuleItemIsInstalled(item)) {
    return false;
  }
  // The clicked flag is kept in the user defaults for each URL, so a recommendation once clicked
  // stays away after a restart too.
  return !NSUserDefaults_CvnExtension::boolVal(std::string(kClickedFlagPrefix) + url);
}

bool AppModulesViewController::uiAppModuleItemIsPro(const Value& item) {
  return appModuleDataSource::getAppModuleItemIsPro(item) != 0;
}

bool AppModulesViewController::uiAppModuleItemIsNew(const Value& item) {
  const int moduleId = appModuleDataSource::getAppModuleItemId(item);
  // The order of the tests matters: WeChat follows its own data whatever the item says, and the
  // rank module is never new. For the rest, an app that is not installed is not marked new, and
  // only then does the item's own flag decide.
  if (moduleId == appModuleDataSource::kWeChatId) return WeChatShowData::sharedSingleton().isShowRedBadgeOnMore();
  if (moduleId == appModuleDataSource::kRankId) return false;
  if (!appModuleDataSource::appModuleItemIdIsSystemModule(moduleId) && !uiAppModuleItemIsInstalled(item)) return false;
  return appModuleDataSource::getAppModuleItemIsNew(item) != 0;
}

void AppModulesViewController::updateUiButtonWithIndex(int index) {
  // Safe to call with a stale index or before the first refreshView; it then does nothing.
  if (index < 0 || index >= static_cast<int>(appmodules_.size()) || !panelView_) return;
  std::shared_ptr<platform::View> button = panelView_->viewWithTag(kButtonTagBase + index);
  if (!button) return;
  std::shared_ptr<platform::View> badges[] = {button->viewWithTag(kRecommendBadgeTag), button->viewWithTag(kNewBadgeTag),
                                              button->viewWithTag(kServerBadgeTag), button->viewWithTag(kEditionBadgeTag)};
  // The first two badges are required. The server and edition badges may be absent and are checked
  // one by one below.
  if (!badges[0] || !badges[1]) return;
  const Value& item = appmodules_[static_cast<std::size_t>(index)];
  // The position in badges[] of the one to show, or -1 for none. The first match wins, in the
  // order edition, recommended, new, server's recommendation: a module that is both pro and new
  // gives 3 and shows only the edition badge.
  int shown = -1;
  if (uiAppModuleItemIsPro(item)) {
    shown = 3;
  } else if (uiAppModuleItemIsRecommend(item)) {
    shown = 0;
  } else if (uiAppModuleItemIsNew(item)) {
    shown = 1;
  } else if (appModuleDataSource::getAppModuleItemIsRecommend(item) != 0) {
    shown = 2;
  }
  for (int badge = 0; badge < 4; ++badge) {
    // The edition badge is touched only when it is the one to show; otherwise it keeps the hidden
    // state it was made with. The other three are set on each call.
    if (badges[badge] && (badge < 3 || shown == 3)) badges[badge]->setHidden(badge != shown);
  }
}

std::shared_ptr<platform::Image> AppModulesViewController::viewScreenshot(platform::View& view) {
  // Pending layout is done first, so that the picture shows the view's present arrangement. Scale
  // 1 gives one pixel for each point, whatever the screen's own scale.
  view.layoutIfNeeded();
  return platform::renderLayerContent(view.layer(), 1);
}
