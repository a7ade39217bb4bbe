// What the market root does when the user acts on it: the header buttons, the sections' "more",
// download presses on the icon rows, album covers, wallpaper thumbnails and the wallpaper pager's
// rating prompt.

#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "appearance/wallpapers/wallpaper_utility.h"
#include "common/foundation/server_links.h"
#include "common/foundation/server_store_ids.h"
#include "common/helpers/common.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/outside/market_reports.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/newer/app_categories_view_controller.h"
#include "market/screens/newer/app_download_rank_list_view_controller.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/newer/game_segment_list_view_controller.h"
#include "market/screens/newer/hot_recommend_app_list_view_controller.h"
#include "market/screens/newer/market_app_list_screens.h"
#include "market/screens/newer/necessary_app_view_controller.h"
#include "market/screens/newer/recommend_album_app_list_view_controller.h"
#include "market/screens/newer/time_limit_free_app_lists_view_controller.h"
#include "net/config/commom_url.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/server_hosts.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/web/k_web_view_controller.h"

using platform::Value;

namespace {

// An event recorded three ways: the analytics log, the page tracker and the statistics.
void freeRootRecordTriple(const char* event, const char* action) {
  // The event name goes to the log and the statistics, while the page tracker gets the action text
  // under "Operation". Without a statistics object the first two are still recorded.
  CvnApp::currentApp().logEvent(event);
  kGATracker::sharedTracker().trackEvent("Operation", action, "1", 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

// Recorded in the statistics alone, and through trackFuncUsing rather than the V5-only call used
// above.
void freeRootRecordUse(const char* event) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing(event);
}

// Both download paths end here: a link right after it is opened, a store page some time after it
// is closed. The app is identified by the id in the dictionary, as no sender is given.
void freeRootPostDownloaded(const std::string& appId) {
  platform::NotificationCenter::defaultCenter().post(FreeAppRootViewController::kDownloadNotification, nullptr,
                                                     platform::Dictionary{{"downloadApp_id", appId}});
}

}  // namespace

void FreeAppRootViewController::pushPage(const std::shared_ptr<platform::ViewController>& page) {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  // Callers hand over factory results untested, so a missing page and a root outside a navigation
  // controller both end here quietly.
  if (!page || !navigation) return;
  navigation->pushViewController(page, true);
}

// A screen of another subsystem: pushed only when that subsystem registered it.
void FreeAppRootViewController::pushPageNamed(std::string_view pageClass) {
  // Asked first so that an unregistered name leaves a line in the log; pushPage alone would drop a
  // null page without a word.
  if (!KPageDirectory::shared().hasPage(pageClass)) {
    platform::log("market", "no page registered as " + std::string(pageClass));
    return;
  }
  pushPage(KPageDirectory::shared().makePage(pageClass));
}

// --- Header buttons and "more" -------------------------------------------------------------------------

void FreeAppRootViewController::onRankButtonPressed() {
  pushPage(AppDownloadRankListViewController::create());
  // Recorded whether or not the push went through, as pushPage reports nothing back.
  freeRootRecordTriple("FreeAppRoot.onRankButtonPressed2", "限免.下载排行点击");
}

void FreeAppRootViewController::onHeaderButton2Pressed() {
  freeRootRecordUse("AppCategoriesButtonClick");
  pushPage(AppCategoriesViewController::create());
}

void FreeAppRootViewController::onHeaderButton3Pressed() {
  freeRootRecordUse("NecessaryAppButtonClick");
  pushPage(NecessaryAppViewController::create());
}

void FreeAppRootViewController::onHeaderButton4Pressed() {
  freeRootRecordUse("wallpaperButtonClick");
  pushPageNamed("WallpaperViewController");
  // The image doubles as the "not seen yet" state. While it exists, a press removes it and saves
  // the flag and the first display time; on later presses it is null and this block is skipped.
  if (wpNewImage_) {
    wpNewImage_->removeFromSuperview();
    wpNewImage_.reset();
    platform::UserDefaults::standard().setInteger(1, kWallpaperCheckKey);
    platform::UserDefaults::standard().synchronize();
    WallpaperUtility::setWallpaperGridViewFirstDisplayTime();
  }
  removeWallpaperUpdateMark();
}

void FreeAppRootViewController::removeWallpaperUpdateMark() {
  // Leaving when there is no icon makes repeated calls harmless: the display time is refreshed
  // once per icon shown. The header button, the wallpaper "more" and a thumbnail tap all come
  // here.
  if (!wpUpdateIcon_) return;
  wpUpdateIcon_->removeFromSuperview();
  wpUpdateIcon_.reset();
  WallpaperUtility::refreshWallpaperGridViewDisplayTime();
}

void FreeAppRootViewController::onShowMorePressedOnType(int type) {
  switch (type) {
    case 1:
      return pushPage(TimeLimitFreeAppListsViewController::create());
    case 2:
      freeRootRecordTriple("AppMarket.hotRecommend", "应用市场.热门推荐");
      return pushPage(HotRecommendAppListViewController::create());
    case 3:
      // The "new" mark stays: only the header button counts as having seen the wallpapers.
      freeRootRecordUse("wallpaperMoreIconClick");
      pushPageNamed("WallpaperViewController");
      return removeWallpaperUpdateMark();
    case 4:
    // Types 4 and 5 share one event name and one screen class; the type passed on is what tells
    // the two lists apart.
    case 5:
      freeRootRecordTriple("AppMarket.hotGameApp", "应用市场.热门游戏");
      return pushPage(GameSegmentListViewController::initWithType(type));
    default:
      return;  // covers and custom lists have no "more" of this kind
  }
}

void FreeAppRootViewController::onCustomShowMorePressedForIndex(int number) {
  std::shared_ptr<CustomAppsListViewController> list = CustomAppsListViewController::initWithCustomListNum(number, infoCollection_);
  list->setInfoCollection(infoCollection_);
  pushPage(list);
}

// --- Downloads ------------------------------------------------------------------------------------------

std::string FreeAppRootViewController::reportPosForListType(int type) { return type == 2 ? "1001" : "1002"; }

std::string FreeAppRootViewController::reportPosForCustomList(int num) const {
  // A list whose id is 12 reports "1007_12", so each custom list is told apart by its id and not
  // by its place on the root.
  return "1007_" + infoCollection_->idForCustomAppList(num).stringValue();
}

void FreeAppRootViewController::onAppItemDownloadPressedInList(int type, int index) {
  const Value item = infoCollection_->appDicInType(type, index);
  // An empty "u" ends the press before anything is recorded or reported. This also covers apps
  // that would take the store path in downloadApp, which does not read "u".
  if (item["u"].stringValue().empty()) return;
  freeRootRecordTriple("AppMarket.rootViewDownload", "免费模块首页Download点击");
  downloadApp(item, reportPosForListType(type));
}

// Unlike the typed lists, a custom list records no analytics event; the press shows up through the
// download report that downloadApp sends.
void FreeAppRootViewController::onAppItemDownloadPressedInCustomListNum(int num, int index) {
  const Value item = infoCollection_->appDicInCustomNum(num, index);
  if (item["u"].stringValue().empty()) return;
  downloadApp(item, reportPosForCustomList(num));
}

void FreeAppRootViewController::postDownloadCountByArgs(const Value& app, const std::string& pos) {
  // A report without an app id is not sent. With id 42, no "e" and position "1001" the fields are
  // r.s 0, r.a "42", an empty r.su and r.pos "1001".
  if (app["id"].isNil()) return;
  const Value flag = app["e"];
  ReportManager::sharedSingleton().addDownloadReportItemPos(Value(platform::Dictionary{
      {"r.s", 0}, {"r.a", app["id"].stringValue()}, {"r.su", flag.isNil() ? std::string() : flag.stringValue()}, {"r.pos", pos}}));
}

void FreeAppRootViewController::downloadApp(const Value& item, const std::string& pos) {
  // Sent before a path is chosen, so the report counts the press and not its outcome: it goes out
  // even if no store id is found or the link is refused below.
  postDownloadCountByArgs(item, pos);
  const std::string id = item["id"].stringValue();
  // Both conditions are needed for the store page inside the program. An older system, or another
  // value of "ju", goes on to the link in "u".
  if (common::isIos6Later() && item["ju"].stringValue() == "0") {
    const std::optional<std::uint64_t> storeId = server_store_ids::storeIdToOpen(id, "market");
    // Without a store id the press ends here; it does not fall back to the link.
    if (!storeId) return;
    // Kept before the page is shown, because productPageDidFinish is told only which page closed
    // and takes the app id from this member.
    setCurrentShowAppStoreViewWithAppId(id);
    common::ShowAppStoreViewWithAppId(*storeId, this, false);
    return;
  }
  const std::string url = item["u"].stringValue();
  // A link from the server is opened only when it leads to the web or the store.
  if (!server_links::isWebOrStoreLink(url)) {
    platform::log("market", "download link not opened: " + platform::loggableUrl(url));
    return;
  }
  platform::Application::shared().openURL(url);
  // Posted as soon as the link has been handed to the system, without looking at whether it
  // opened.
  freeRootPostDownloaded(id);
}

void FreeAppRootViewController::productPageDidFinish(platform::StoreProductPage&) {
  // Copied out of the member so that the delayed post names the app whose page just closed, even
  // if another download press replaces the member during the delay. The notice goes out however
  // the page was closed, as its argument is not examined.
  const std::string id = currentShowAppStoreViewWithAppId_;
  platform::performAfterDelay(weak_from_this(), "postDownloaded", Value(id), kMedalNoticeDelay, [id] { freeRootPostDownloaded(id); });
}

// --- Album covers and wallpapers ---------------------------------------------------------------------------

void FreeAppRootViewController::AlbumViewDidSelectedAtIndex(int index, FreeRootAlbumView& strip) {
  // The strip is recognised by its address: the top one reads list type 0, vAlbumCover_ type 6 and
  // any other strip type 7. A new strip would need its own case here or it would read type 7's
  // covers.
  const int type = &strip == vAlbumCoverTop_.get() ? 0 : &strip == vAlbumCover_.get() ? 6 : 7;
  const Value item = AppItemDataSourceHelper::getDicForIndex(index, infoCollection_->appRootListItemsForType(type));
  // The order decides the target: a cover with "p" opens as a web page even if its "t" says
  // "album"; then come albums, and whatever is left is treated as a single app.
  if (!item["p"].isNil()) {
    const std::string url = item["u"].stringValue();
    if (!server_links::isWebOrStoreLink(url)) {
      platform::log("market", "cover page not opened: " + platform::loggableUrl(url));
      return;
    }
    return pushPage(std::make_shared<kWebViewController>(url, item["ti"].stringValue()));
  }
  if (item["t"].stringValue() == "album") return openAlbumList(item);
  // A single-app cover: its first app, or an empty record when it carries none.
  const Value apps = item["data"];
  const Value app = apps.isArray() && apps.count() > 0 ? apps[0] : Value(platform::Dictionary{});
  market_seam::openAppDetail({.record = app, .parentType = 0, .share = false, .reportPos = std::nullopt, .parentFullScreen = true});
  // Web and album covers have returned by now, so the click report is sent for single-app covers
  // alone.
  ReportManager::sharedSingleton().addClickAppIdReport(app["id"].stringValue());
}

// Also reached from showRecommendAlbumList, which sets "t" to "album" on its copy of the record
// before passing it.
void FreeAppRootViewController::openAlbumList(const Value& cover) {
  pushPage(RecommendAlbumAppListViewController::initWithNaviWrapper(cover));
}

void FreeAppRootViewController::thumbScrollViewClickedViewAtIndex(WallpaperThumbScrollView&, std::int32_t index,
                                                                  const platform::Array& data, std::int32_t currentPage,
                                                                  bool isMore) {
  // Presented over the root instead of pushed, so it works without a navigation controller. Like
  // the wallpaper "more", a tap clears the update mark and leaves the "new" image alone.
  presentViewController(WallpaperDetailViewController::create(data, index, currentPage, isMore), true);
  removeWallpaperUpdateMark();
}

// --- The rating prompt ---------------------------------------------------------------------------------------

void FreeAppRootViewController::wallpaperWillShowScoreAlert() {
  // The lambda captures a bare this and is valid only while the root lives, which is why the weak
  // owner is passed along with it.
  platform::performAfterDelay(weak_from_this(), "showScoreAlert", {}, kScoreAlertDelay, [this] { showScoreAlert(); });
}

void FreeAppRootViewController::showScoreAlert() {
  // Saved before the alert is shown, so the record is there whichever button is pressed, or if the
  // program ends with the prompt still open.
  platform::UserDefaults::standard().setObject(Value(platform::Dictionary{{"wp_score", 1}}), kScoreSavedKey);
  platform::UserDefaults::standard().synchronize();
  // The root is the alert's delegate, so the answer comes back to clickedButtonAtIndex. The order
  // of the titles matters there: cancel first, then the rating button.
  auto alert = std::make_shared<platform::AlertView>(
      platform::localizedString("wp_give_praise"), platform::localizedString("wp_score_text"),
      std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()), platform::localizedString("wp_preview_cancel"),
      std::vector<std::string>{platform::localizedString("wp_score")});
  alert->show();
}

void FreeAppRootViewController::clickedButtonAtIndex(platform::AlertView&, int index) {
  // Index 1 is the single button after cancel; cancelling records nothing and opens nothing.
  if (index != 1) return;
  freeRootRecordUse("Wallpaper.Score");
  platform::Application::shared().openURL(scoreReviewLink());
}

std::string FreeAppRootViewController::scoreReviewLink() {
  const std::string id = std::to_string(CvnApp::currentApp().appId());
  // From iOS 7 the path leads to the app's own page, for id 123 "/cn/app/id123?mt=8"; earlier
  // systems get the path to its user reviews.
  const std::string web = platform::ServerHosts::shared().url(
      server_host::kAppStore, common::isIos7Later()
                                  ? "/cn/app/id" + id + "?mt=8"
                                  : "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + id);
  // The store application's own scheme on the store's host.
  const std::size_t scheme = web.find("://");
  // Only the word before "://" is exchanged: with "https" in front, find returns 5 and substr
  // keeps everything from the colon on. Text without a scheme is returned unchanged.
  return scheme == std::string::npos ? web : "itms-apps" + web.substr(scheme);
}
