// The message center's routes: what opening a message does, by its type and, for push messages,
// by the server's subtype.

#include <limits>
#include <random>

#include "common/foundation/server_links.h"
#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/older/app_market_view_controller.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/screens/message_center_statistics.h"
#include "messages/screens/new_message_center_view_controller.h"
#include "messages/screens/top_tip_view_manage.h"
#include "messages/screens/vorbo_web_view_controller.h"
#include "net/config/commom_url.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_mode.h"
#include "shell/context/cvn_app.h"
#include "shell/intro/jump_to_we_chat_view_controller.h"
#include "shell/tabs/app_tab_bar.h"

namespace {

constexpr const char* kRoutesLogArea = "messages";

// A field that is missing or holds something other than text becomes an empty string, so the
// routes below need only test for empty.
std::string textOr(const platform::Value& value) { return value.isText() ? value.text() : std::string(); }

}  // namespace

// A tap may name a row that messageArray_ no longer has, and it is then dropped. A negative row
// becomes a huge number in the cast and fails the same test.
void NewMessageCenterViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= messageArray_.size()) return;
  openMessage(row);
}

// Marks the message as read, routes it and then deletes it unless the route wants it kept. It
// works on its own copies because the route may replace messageArray_, which would leave a
// reference into the array dangling. `listed`, `marked` and `message` are the same message at
// successive stages; the first two are what keepAtRow expects to find in the row before it writes.
void NewMessageCenterViewController::openMessage(std::size_t row) {
  const platform::Value listed = messageArray_[row];
  platform::Value message = listed;
  pauseUpdateUi();
  MessagesItem::setMessageIsNew(message, false);
  // The row takes the read mark before the route runs. Without this the row would still hold
  // `listed`, the comparison with `marked` further down would fail, and whatever the route changed
  // in the message would not reach the row.
  keepAtRow(row, listed, message);
  const int type = MessagesItem::type(message);
  if (type == MessageType::JailbrokenEdition) rememberEditionMessage();
  messageCenterStatistics::opened(type, MessagesItem::subtype(message));
  const platform::Value marked = message;
  bool handled = true;
  routeMessage(message, handled);
  keepAtRow(row, marked, message);
  // False for a push message of subtype 1, and of subtype 5 on a device that is not jailbroken:
  // those stay in the list, already marked as read.
  if (handled) removeOpenedMessage(message);
}

// The list holds copies of the store's messages, and a swipe deletes its row's message by value:
// a mark the store takes goes to the row as well. The route may reach other pages and the list be
// taken again meanwhile, so the row is written only while it still holds the message as it was.
void NewMessageCenterViewController::keepAtRow(std::size_t row, const platform::Value& was,
                                               const platform::Value& now) {
  if (row < messageArray_.size() && messageArray_[row] == was) messageArray_[row] = now;
}

// Only the Push branch writes `handled`; the other types leave it as the caller set it, so their
// messages go once opened. The message is passed by reference so that changes made while routing
// come back to openMessage, which then copies them to the row and deletes the message in that
// form.
void NewMessageCenterViewController::routeMessage(platform::Value& message, bool& handled) {
  switch (MessagesItem::type(message)) {
    case MessageType::ClearProcess: jumpToPage("maintenance"); break;
    case MessageType::AlarmClockTip:
      messageCenterStatistics::functionUsed("MessageCenter.alarmMessageClick");
      jumpToPage("chargeplan");
      break;
    case MessageType::ScreenSaverTip: showNightScreenColours(); break;
    case MessageType::WeatherRain:
      messageCenterStatistics::functionUsed("MessageCenter.weatherMessageClick");
      _jumpToTarget("weather", "");
      break;
    case MessageType::PowerConsumption:
      messageCenterStatistics::functionUsed("MessageCenter.powerConsumptionMessageClick");
      jumpToPage("dischargerank");
      break;
    case MessageType::PowerConsumptionPrompt:
      messageCenterStatistics::functionUsed("MessageCenter.powerConsumptionUsingPromptMessageClick");
      jumpToPage("dischargerank");
      break;
    case MessageType::FreeMemory:
    case MessageType::FreeMemoryPrompt: jumpToPage("clear"); break;
    case MessageType::NewMedals:
      messageCenterStatistics::functionUsed("MessageCenter.NewMedalsMessageClick");
      jumpToPage("medals");
      break;
    case MessageType::JailbrokenEdition:
      messageCenterStatistics::functionUsed("MessageCenter.RecommendJailBreakMessageClick");
      _recommendJDVersionClick(MessagesItem::subtype(message));
      break;
    case MessageType::Push: handled = _dealPushMessage(message); break;
    // Types without a branch of their own go to the handler of the top tips, and they too count as
    // handled.
    default: TopTipViewManage::sharedSingleton().dealMessage(message); break;
  }
}

// Needs the message as the route left it, since messages are deleted by value and an earlier copy
// might no longer match. The save follows the deletion so that the stored list lacks the message
// too. The reload waits for the next turn because this still runs inside the table's own selection
// callback.
void NewMessageCenterViewController::removeOpenedMessage(const platform::Value& message) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.deleteMessage(message);
  onUpdateNoMessageLabel();
  store.save();
  reloadOnNextTurn();
}

void NewMessageCenterViewController::jumpToPage(const char* pageName) { AppTabBar::jumpTo(pageName); }

// Keeps the time and a running count of opened edition messages. A stored 4 becomes 5, a value
// that is no count becomes 1, and the largest 64-bit number stays as it is instead of wrapping to
// a negative one.
void NewMessageCenterViewController::rememberEditionMessage() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(platform::Value(platform::Date::fromSince1970(platform::nowSince1970())), kJDDeleteDateKey);
  // Another version may have stored any number: one that is no count starts over.
  const std::optional<std::int64_t> index =
      platform::storedCount(defaults.objectForKey(kJDSubtypeIndexKey), std::numeric_limits<std::int64_t>::max());
  defaults.setInteger(index ? platform::saturatingIncrement(*index, std::numeric_limits<std::int64_t>::max()) : 1,
                      kJDSubtypeIndexKey);
}

// Returns whether the message is done with and may be deleted, not whether a page opened. The
// reading is recorded before the subtype is looked at, so it counts even for subtypes that open
// nothing.
bool NewMessageCenterViewController::_dealPushMessage(platform::Value& message) {
  MessagesManage::recordMessageReadTimes(message);
  switch (MessagesItem::subtype(message)) {
    case 1: return false;
    case 2: openInBrowser(message); return true;
    case 3: openLink(message); return true;
    // The type URL names a tab, with optional arguments after the first colon. "market:app:123"
    // gives the target "market" and the arguments "app:123", whose own colon is left for
    // doMarketArgs; a plain "weather" gives empty arguments. The statistics get the whole text,
    // whether or not the tab could be switched to.
    case 4: {
      const std::string typeUrl = textOr(MessagesItem::typeurl(message));
      if (typeUrl.empty()) return true;
      const std::size_t colon = typeUrl.find(':');
      const std::string target = colon == std::string::npos ? typeUrl : typeUrl.substr(0, colon);
      const std::string args = colon == std::string::npos ? std::string() : typeUrl.substr(colon + 1);
      _jumpToTarget(target, args);
      messageCenterStatistics::pushTargetOpened(typeUrl);
      return true;
    }
    // Meant for jailbroken devices: on others nothing opens, and false keeps the message in the
    // list.
    case 5:
      if (!CvnApp::currentApp().isJailBreakDevice()) return false;
      openLink(message);
      return true;
    // The page's address comes from the app's URL configuration; the message supplies only the
    // account, in its type URL. Without a page or a navigation controller nothing is shown or
    // recorded, yet the message still counts as handled.
    case 6: {
      const std::string page = CommomURL::sharedMyURL().get_onAttentionWeiXin_strUrl();
      std::shared_ptr<platform::NavigationController> navigation = navigationController();
      if (page.empty() || !navigation) return true;
      const std::string account = textOr(MessagesItem::typeurl(message));
      navigation->pushViewController(JumpToWeChatViewController::initWithUrlString(page, account), true);
      messageCenterStatistics::weChatOpened(account);
      return true;
    }
    // A subtype unknown here opens nothing, and its message is removed like an opened one.
    default: return true;
  }
}

// Tries the type URL first and the plain URL second. A type URL that is empty, has a scheme that
// may not be opened, or that the system cannot open does not end the attempt: it falls through to
// the plain URL. So a message can name another app's scheme and still carry a web page for devices
// without that app.
void NewMessageCenterViewController::openLink(const platform::Value& message) {
  platform::Application& application = platform::Application::shared();
  const std::string typeUrl = textOr(MessagesItem::typeurl(message));
  if (!typeUrl.empty() && !server_links::isOpenableServerLink(typeUrl)) {
    platform::log(kRoutesLogArea, "push message target dropped: its scheme may not be opened");
  } else if (!typeUrl.empty() && application.canOpenURL(typeUrl)) {
    application.openURL(typeUrl);
    return;
  }
  const std::string url = textOr(MessagesItem::url(message));
  if (url.empty()) return;
  if (!server_links::isOpenableServerLink(url)) {
    platform::log(kRoutesLogArea, "push message link dropped: its scheme may not be opened");
    return;
  }
  if (NSString_CvnExtension::isAppStoreUrl(url)) {
    const std::uint32_t appId = NSString_CvnExtension::pickAppId(url);
    // The store page inside the app needs system 6 and an app id; an id of 0 means none was found
    // in the link. Otherwise the system opens the link.
    if (common::isIos6Later() && appId != 0) {
      common::ShowAppStoreViewWithAppId(appId);
    } else {
      application.openURL(url);
    }
    return;
  }
  // What is left has an openable scheme but is not a store link. openInBrowser applies its own,
  // different test, so a link accepted above can still be dropped there.
  openInBrowser(message);
}

// An empty URL passes on purpose of the test below: the browser also receives the title and the
// body, so a message without a link can still be handed over. A URL that is present must be a web
// or store link.
void NewMessageCenterViewController::openInBrowser(const platform::Value& message) {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  const std::string url = textOr(MessagesItem::url(message));
  if (!url.empty() && !server_links::isWebOrStoreLink(url)) {
    platform::log(kRoutesLogArea, "push message page dropped: only web pages open in the browser");
    return;
  }
  platform::Dictionary data{{"url", platform::Value(url)},
                            {"title", platform::Value(MessagesItem::title(message).value_or(""))},
                            {"body", platform::Value(MessagesItem::getMessageContent(message))}};
  std::shared_ptr<VorboWebViewController> browser = VorboWebViewController::initWithData(data);
  // Set before the push, because the navigation controller reads it while pushing.
  browser->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(browser, true);
}

// Returns false when the tab was not switched to, which for "market" includes each attempt in
// Japanese. Arguments have a meaning for the market alone; for other targets they are ignored.
bool NewMessageCenterViewController::_jumpToTarget(const std::string& target, const std::string& args) {
  const bool market = target == "market";
  if (market && LanguageCheck::isJanpanese()) return false;
  if (!AppTabBar::switchTo(target)) return false;
  if (!market) return true;
  if (LanguageCheck::isChinese()) FreeAppRootViewController::sharedSingleton()->needRefreshData();
  if (!args.empty()) {
    // The market's page gets time to come up before it is asked to open something. The block holds
    // its own copy of the arguments, since the reference is gone by then, and does not use this
    // controller, which may have been closed meanwhile.
    platform::performAfterDelay(&platform::RunLoop::main(), "doMarketArgs", {}, kMarketArgsSeconds,
                                [args] { doMarketArgs(args); });
  }
  return true;
}

// Opens one app or one album in the market's root page, the newer root for Chinese and the older
// one otherwise. The prefix is cut off by its length: "app:123" loses 4 characters and leaves
// "123", "album:7" loses 6 and leaves "7". Arguments with neither prefix do nothing.
void NewMessageCenterViewController::doMarketArgs(const std::string& args) {
  const bool chinese = LanguageCheck::isChinese();
  // The older root opens nothing while there is none.
  std::shared_ptr<AppMarketViewController> olderRoot = chinese ? nullptr : AppMarketViewController::currentAppMarketViewController();
  if (args.starts_with("app:")) {
    const std::string appId = args.substr(4);
    if (chinese) {
      FreeAppRootViewController::sharedSingleton()->showAppDetailWithAppId(appId);
    } else if (olderRoot) {
      olderRoot->showAppDetailWithAppID(appId);
    }
  } else if (args.starts_with("album:")) {
    const std::string albumId = args.substr(6);
    if (chinese) {
      FreeAppRootViewController::sharedSingleton()->showRecommendAlbumList(platform::Value(platform::Dictionary{{"id", albumId}}));
    } else if (olderRoot) {
      olderRoot->showAppListWithListID(albumId);
    }
  }
}

// Subtype 2 has three pictures and shows one at random: the draw gives 0 to 2, so adding 1 gives
// the file numbers 1 to 3. Unknown subtypes get an empty list.
std::vector<std::string> NewMessageCenterViewController::recommendJDVersionPictures(int subType) {
  switch (subType) {
    case 2: {
      const auto pick = static_cast<int>(platform::random::arc4randomUniform(3));
      return {"recommendJDversion_Free" + std::to_string(pick + 1) + ".png"};
    }
    case 1: return {"recommendJDversion_clear.png"};
    case 0: return {"recommendJDversion_other.png"};
    default: return {};
  }
}

// The tag and the subtype are stored on the preview because the answer comes back later through
// AppModulePreviewViewControllerCloseButtonType, which reads them there. They and the delegate are
// set before the view is shown. The delegate is taken from shared_from_this, so this controller
// must already be owned by a shared_ptr.
void NewMessageCenterViewController::_recommendJDVersionClick(int subType) {
  std::shared_ptr<AppModulePreviewViewController> preview =
      AppModulePreviewViewController::create(recommendJDVersionPictures(subType), 0, false, false);
  preview->setAutoCloseWhenJumpToOtherController(true);
  preview->setTag(kEditionPreviewTag);
  preview->setSubType(subType);
  preview->setDelegate(std::static_pointer_cast<NewMessageCenterViewController>(shared_from_this()));
  preview->showView();
  messageCenterStatistics::editionPreviewShown(subType);
}

void NewMessageCenterViewController::AppModulePreviewViewControllerCloseButtonType(
    AppModulePreviewViewController& preview, int result) {
  // Other ways of closing, and previews without this tag, lead to no download.
  if (result != AppModulePreviewViewController::kUseNow || preview.tag() != kEditionPreviewTag) return;
  messageCenterStatistics::editionInstallTapped(preview.subType());
  common::downloadJailBreakVersion_URL("&from=messagecenter");
}

// The chosen colour comes back through tableControllerUserSelectedKey, so this controller is set
// as the delegate before the picker is pushed.
void NewMessageCenterViewController::showNightScreenColours() {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  std::shared_ptr<ScreenSafeSettingSelectTableViewController> picker =
      ScreenSafeSettingSelectTableViewController::getDefaultScreenSafeSettingSelectTableViewController();
  picker->setBIsSingSelected(true);
  picker->setDelegate(std::static_pointer_cast<NewMessageCenterViewController>(shared_from_this()));
  navigation->pushViewController(picker, true);
}

void NewMessageCenterViewController::userCancel() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Acts only on a key that differs from the current colour and arrives with isSave false; anything
// else would show the progress view for nothing.
void NewMessageCenterViewController::tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController&,
                                                                    const std::string& key, bool isSave) {
  if (isSave || key == ScreenSafeColor::sharedInstance().getCurrentColorKey()) return;
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  ScreenSaverHelper::trackEventChangeSreenTheme(key);
  std::shared_ptr<platform::ProgressHUD> hud = platform::ProgressHUD::showHUDAddedTo(*navigation->view(), true);
  hud->setLabelText(platform::localizedString("screen_safe_change_color_loading"));
  hud->setDimBackground(true);
  // The short delay lets the run loop draw the progress view before the change of colour occupies
  // the main thread. The block captures the view and the key but not this controller, so the
  // change completes and the view is hidden even if the page has gone.
  platform::performAfterDelay(hud, "changeHueToKey", {}, 0.1, [hud, key] {
    ScreenSafeColor::sharedInstance().changeHueToKey(key);
    hud->hide(true);
  });
}
