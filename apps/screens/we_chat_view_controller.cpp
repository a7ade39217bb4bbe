/*
 * Builds two screens around one action: copying the account's name, showing a toast and opening
 * WeChat after a delay. When its view loads, the first screen asks the shared WeChatShowData
 * whether a campaign runs and then builds either a web view or a picture with two buttons. The
 * open buttons of both screens end in the same helper, which hands the delayed step to a static
 * method so that it needs no screen. A flag carried along tells that step whether to count the
 * open. The screens use shared_from_this while loading, so they have to be made through create().
 */
#include "apps/screens/we_chat_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "apps/modules/we_chat_show_data.h"
#include "common/foundation/server_links.h"
#include "common/helpers/common.h"
#include "common/widgets/k_app_toast_view.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/url_opener.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "shell/web/web_view_utility.h"

using platform::Rect;

namespace {

// The text is itself the key given to localizedString, so rewording it here also changes which
// entry is looked up.
const char* const kWeChatToastKey = "微信号已经复制,马上为你打开微信";

// The pictures come from the skin and lie behind the title, one for the normal and one for the
// pressed state. The titles are used as passed, without a lookup in the string table.
std::shared_ptr<platform::Button> weChatButton(const Rect& frame, const char* title, const char* image,
                                               const char* pressed) {
  auto button = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  button->setTitle(title, platform::ControlState::kNormal);
  button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  button->setBackgroundColor(platform::Color::clearColor());
  button->setBackgroundImage(UIImage_Skin::imageForName(image), platform::ControlState::kNormal);
  button->setBackgroundImage(UIImage_Skin::imageForName(pressed), platform::ControlState::kHighlighted);
  return button;
}

// Names the delayed open for cancelling; nothing cancels it.
const char kOpenWeChatTarget = 0;

// Copies the account's name, says so and opens WeChat a little later. The open holds nothing of the
// page that asked for it, so it keeps the toast's promise also after the person went back.
void copyAccountAndOpenWeChat(bool counted) {
  // The name is copied before the toast appears, so the message is already true when it is read.
  platform::Pasteboard::general().setString(WeChatShowData::kAccountName);
  kAppToastView::showText(platform::localizedString(kWeChatToastKey));
  platform::performAfterDelay(&kOpenWeChatTarget, "openWeChat", {}, WeChatViewController::kOpenDelay,
                              [counted] { WeChatViewController::openWeChat(counted); });
}

}  // namespace

std::shared_ptr<WeChatViewController> WeChatViewController::create() {
  // The constructor is private, which std::make_shared can't reach, so the page is made with new
  // and handed to its shared_ptr at once.
  std::shared_ptr<WeChatViewController> page(new WeChatViewController());
  page->setHidesBottomBarWhenPushed(true);
  return page;
}

// All pages share one item, made on the first call and made again on the first call after a reset.
// A holder of the earlier item keeps it alive through its own shared_ptr, but it is then no longer
// the one returned here.
std::shared_ptr<KTabBarItem> WeChatViewController::customTabBarItem() {
  // Its title is in the language of the launch that made it: a reset lets the next launch make its own.
  static auto* item = [] {
    // The holder is never deleted, so the pointer captured by the reset stays valid for as long as
    // the process runs. The reset empties the holder and leaves it in place for the next item.
    auto* made = new std::shared_ptr<KTabBarItem>();
    platform::registerReset("apps.WeChatViewController.tabItem", [made] { made->reset(); });
    return made;
  }();
  if (!*item) {
    *item = KTabBarItem::createWithTitle(platform::localizedString("charging_history_title1"), "tab_icon_history.png",
                                         "tab_icon_history_selected.png");
  }
  return *item;
}

void WeChatViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(WeChatShowData::sharedSingleton().getWeChatItemName());
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  // The choice is made once, as the view loads; a campaign that starts or ends later doesn't
  // change a page already built. Only one branch runs, so either webView() or both button
  // accessors return null.
  if (WeChatShowData::sharedSingleton().isHaveActivity()) {
    loadCampaignPage();
  } else {
    loadDefaultView();
  }
}

void WeChatViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageview("View.WeChat");
}

// The campaign page runs with the application's script bridge, so only a web address is loaded.
void WeChatViewController::loadCampaignPage() {
  webView_ = std::make_shared<platform::WebView>(view()->bounds());
  // shared_from_this gives a pointer to the base class, which is no web view delegate, so it is
  // cast to this class first. The delegate is in place before the load begins.
  webView_->setDelegate(std::static_pointer_cast<WeChatViewController>(shared_from_this()));
  view()->addSubview(webView_);
  const std::string url = WeChatShowData::sharedSingleton().getWeChatItemActivityURL().value_or(std::string());
  // The web view has already been added by now, so a refused address leaves it empty on the page,
  // and webView() being set doesn't mean that anything was loaded. A missing address arrives as an
  // empty string and goes through the same check.
  if (!server_links::isWebOrStoreLink(url)) {
    platform::log("apps", "WeChat campaign page is not a web address, not loaded: " + platform::loggableUrl(url));
    return;
  }
  platform::URLRequest request;
  request.url = url;
  webView_->loadRequest(request);
}

void WeChatViewController::loadDefaultView() {
  const double height = platform::Screen::main().bounds().size.height;
  auto background = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("appmodule_WeChatShowBack.png"));
  background->setFrame(Rect(0, 0, 320, height));
  view()->addSubview(background);
  // The buttons sit lower on the taller screen, ending at 470 instead of 400. Across, they take 20
  // to 150 and 170 to 300, which leaves 20 points at each side and between them.
  const double y = common::isIphone5orTouch5() ? 430 : 360;
  openButton_ = weChatButton(Rect(20, y, 130, 40), "打开微信", "appmodule_weChat_open.png", "appmodule_weChat_open_press.png");
  howButton_ = weChatButton(Rect(170, y, 130, 40), "如何关注", "appmodule_weChat_how.png", "appmodule_weChat_how_press.png");
  // The lambda captures a bare pointer. The page owns the button, so a shared_ptr captured here
  // would make the two keep each other alive.
  openButton_->addTarget(
      shared_from_this(), "toAttentionRightNow", [this](platform::Control&) { toAttentionRightNow(); },
      platform::ControlEvent::kTouchUpInside);
  howButton_->addTarget(
      shared_from_this(), "howToAttention", [this](platform::Control&) { howToAttention(); },
      platform::ControlEvent::kTouchUpInside);
  view()->addSubview(openButton_);
  view()->addSubview(howButton_);
}

// The open is counted when it happens, after the delay, and not at the press.
void WeChatViewController::toAttentionRightNow() { copyAccountAndOpenWeChat(true); }

void WeChatViewController::openWeChat(bool counted) {
  if (counted) {
    if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("more.weChatItem.openWeChatClick");
  }
  platform::UrlOpener& opener = platform::UrlOpener::shared();
  // Without an app that answers the weixin scheme, the store page is opened instead.
  opener.openURL(opener.canOpenURL("weixin://") ? "weixin://" : kStorePage);
}

void WeChatViewController::howToAttention() {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("more.weChatItem.howToAttentionClick");
  // Outside a navigation controller there is nothing to push onto: the press is counted and
  // nothing else happens.
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->pushViewController(HowToAttentionViewController::create(), true);
  }
}

// The decision is left to the application's rule for web views, whose answer goes back unchanged.
// The kind of navigation plays no part in it.
bool WeChatViewController::shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                                      platform::WebViewNavigationType) {
  return WebViewUtility::webViewControllerHandleOpenURL(this, view, request.url);
}

// --- The steps screen -------------------------------------------------------------------------------------

std::shared_ptr<HowToAttentionViewController> HowToAttentionViewController::create() {
  std::shared_ptr<HowToAttentionViewController> page(new HowToAttentionViewController());
  page->setHidesBottomBarWhenPushed(true);
  return page;
}

void HowToAttentionViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  setTitle("关注步骤");
  const double height = platform::Screen::main().bounds().size.height;
  // The visible part is 64 points shorter than the screen: 416 on a screen of 480, so a picture of
  // 1635 points scrolls by up to 1219.
  scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 0, 320, height - 64));
  auto picture = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("appmodule_WeChatShowBackLong.png"));
  picture->setFrame(Rect(0, 0, 320, kPictureHeight));
  // The open button is a child of this picture, and image views take no touches by default;
  // without this line the button would never be pressed.
  picture->setUserInteractionEnabled(true);
  scrollView_->addSubview(picture);
  scrollView_->setContentSize(platform::Size(320, kPictureHeight));
  // The frame is in the picture's coordinates, so the button scrolls along with it. It is centred,
  // with 60 points at each side of its 200, and ends at 1570, inside the picture's 1635.
  openButton_ = weChatButton(Rect(60, 1530, 200, 40), "打开微信", "appmodule_weChat_open.png",
                             "appmodule_weChat_open_press.png");
  if (std::shared_ptr<platform::Image> image = UIImage_Skin::imageForName("appmodule_weChat_open.png")) {
    // The other screen uses this picture on a button 130 wide, and here it has to cover 200. The
    // stretchable copy keeps its edges, 60 points from the left and 22 from the top, and stretches
    // the middle. When the skin has no such picture, the background set by weChatButton stays.
    openButton_->setBackgroundImage(image->stretchable(60, 22), platform::ControlState::kNormal);
  }
  openButton_->addTarget(
      shared_from_this(), "toAttentionRightNow", [this](platform::Control&) { toAttentionRightNow(); },
      platform::ControlEvent::kTouchUpInside);
  picture->addSubview(openButton_);
  view()->addSubview(scrollView_);
}

void HowToAttentionViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageview("View.howToAttention");
}

void HowToAttentionViewController::toAttentionRightNow() {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("howToAttentionView.howToAttentionClick");
  // This screen has counted the press under its own name just above, so the open itself isn't
  // counted again under the first screen's.
  copyAccountAndOpenWeChat(false);
}
