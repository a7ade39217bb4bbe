// The presses of the module grid: the system screens, installed apps, the preview and its result,
// the message center's press and the press statistics.
#include "apps/modules/app_module_data_source.h"
#include "apps/modules/we_chat_show_data.h"
#include "apps/screens/app_modules_view_controller.h"
#include "common/foundation/server_links.h"
#include "common/foundation/server_store_ids.h"
#include "common/foundation/user_defaults_extensions.h"
#include "common/helpers/common.h"
#include "net/stats/report_manager.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_page_directory.h"

using platform::Value;

namespace {

appModuleDataSource& pressModules() { return appModuleDataSource::sharedSingleton(); }

// Ties a module id to the class name of the page it opens and to the event and label counted on
// the way. A null event means the press gets no page event of its own.
struct ModulePageEvent {
  int moduleId;
  const char* pageClass;
  const char* event;
  const char* label;
};

// Searched by openSystemModule. The class name is handed as text to KPageDirectory, so it must
// match a page known there. An id without a row opens no page, though onButtonClick still counts
// the press as type 1.
const ModulePageEvent kModulePageEvents[] = {
    {appModuleDataSource::kHandbookId, "MaintainceViewController", "more.showMainTenance", "更多.打开手册"},
    {appModuleDataSource::kHistoryId, "HistoryViewController", nullptr, nullptr},
    {appModuleDataSource::kDeviceInfoId, "DeviceInformationViewController", "more.showDeviceInfo", "更多.系统点击"},
    {appModuleDataSource::kClockId, "ChargePlanViewController", "more.showChargePlan", "更多.打开定时提醒"},
    {appModuleDataSource::kRankId, "AppRankViewController", "more.showChargeRank", "更多.打开耗电排行"},
    {appModuleDataSource::kMedalId, "MedalTableListViewController", "more.showMedals", "更多.打开成就"},
    {appModuleDataSource::kWeChatId, "WeChatViewController", nullptr, nullptr},
};

// Holds three pairs for one app. In each pair index 0 is the event and index 1 the label, in the
// order recordPress takes them. The press pair goes out when the grid button is pressed; the other
// two depend on the result the preview closes with.
struct MakerAppEvents {
  int moduleId;
  const char* press[2];
  const char* close[2];
  const char* useNow[2];
};

const MakerAppEvents kMakerAppEvents[] = {
    {MakerAppIds::kWeather,
     {"more.weatherButtonClicked", "更多.天气预报icon点击数"},
     {"more.weatherCloseButtonClicked", "更多.天气预报icon关闭点击数"},
     {"more.weatherUseNowButtonClicked", "更多.天气预报icon立即使用点击数"}},
    {MakerAppIds::kBrowser,
     {"more.SkimbraButtonClicked", "更多.Skimbra浏览器icon点击数"},
     {"more.skimbraCloseButtonClicked", "更多.Skimbra浏览器icon关闭点击数"},
     {"more.skimbraUseNowButtonClicked", "更多.Skimbra浏览器icon立即使用点击数"}},
    {MakerAppIds::kFlashlight,
     {"more.lumettaButtonClicked", "更多.手电筒icon点击数"},
     {"more.flashlightCloseNowButtonClicked", "更多.手电筒icon关闭点击数"},
     {"more.flashlightUseNowButtonClicked", "更多.手电筒icon立即使用点击数"}},
};

// Returns null for a module that has no row, so callers test the pointer before they record. The
// pointer leads into the static table and is never freed.
const MakerAppEvents* makerAppEvents(int moduleId) {
  for (const MakerAppEvents& events : kMakerAppEvents) {
    if (events.moduleId == moduleId) return &events;
  }
  return nullptr;
}

// Appends the source of the press after an "@": "clock" from "push" becomes "clock@push". A
// missing or empty source leaves the plain name, with no trailing "@".
std::string modulePressName(const std::string& analysis, const std::optional<std::string>& from) {
  if (from && !from->empty()) return platform::format("%@@%@", {Value(analysis), Value(*from)});
  return analysis;
}

// Sends one press to three statistics services in two spellings. Name "clock" and type 1 give the
// tracker the label "clock?1", while the format from onButtonClickAnalysis gives the other two
// "Plugin.ButtonPressed?clock=1". eventFormat must take the name first and the number second.
void recordModuleAnalysis(const char* action, const char* eventFormat, const std::string& name, int type) {
  kGATracker::sharedTracker().trackEvent("Operation", action, platform::format("%@?%d", {Value(name), Value(type)}), 1);
  const std::string event = platform::format(eventFormat, {Value(name), Value(type)});
  CvnApp::currentApp().logEvent(event);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

}  // namespace

// The callers in this file pass type 1 for a module opened directly, 2 for a preview of an app
// that is not installed and 3 for a preview of an installed one.
void AppModulesViewController::onButtonClickAnalysis(const std::string& analysis, const std::optional<std::string>& from,
                                                     int type) {
  recordModuleAnalysis("更多.点击按钮", "Plugin.ButtonPressed?%@=%d", modulePressName(analysis, from), type);
}

// The type tells how the preview ended: 1 use now, 2 use now on an update preview, 3 keep using, 4
// closed, 5 closed on an update preview.
void AppModulesViewController::onIntroductionViewButtonClickAnalysis(const std::string& analysis,
                                                                     const std::optional<std::string>& from, int type) {
  recordModuleAnalysis("更多.点击详情按钮", "Plugin.IntroductionButtonPressed?%@=%d", modulePressName(analysis, from),
                       type);
}

// The mark is cleared both in the data source and in the grid's own list, and only then is the
// button updated. The index is not checked here, so a caller must have tested it against
// appmodules_ first, as both present callers do.
void AppModulesViewController::clearNewMark(const Value& item, int index) {
  pressModules().setAppModuleItemIsNew(item, 0);
  appmodules_[static_cast<std::size_t>(index)].set("isNew", 0);
  updateUiButtonWithIndex(index);
}

void AppModulesViewController::onButtonClick(platform::Button& button) {
  // Button tags are the list index plus 1000, so tag 1003 is item 3. A tag outside the list, such
  // as 0, which gives -1000, is dropped before anything is recorded or posted.
  const int index = button.tag() - kButtonTagBase;
  if (index < 0 || index >= static_cast<int>(appmodules_.size())) return;
  const Value item = appmodules_[static_cast<std::size_t>(index)];
  const int moduleId = appModuleDataSource::getAppModuleItemId(item);
  const std::string analysis = appModuleDataSource::getAppModuleItemAnalysisString(item);
  if (const MakerAppEvents* events = makerAppEvents(moduleId)) recordPress(events->press[0], events->press[1]);
  // Posted for each press that reaches a listed item, before the branches below, so observers also
  // hear of presses that end up opening nothing.
  platform::NotificationCenter::defaultCenter().post(kButtonClickNotification, nullptr, {{"id", Value(moduleId)}});
  const bool isNew = uiAppModuleItemIsNew(item);
  // A system module loses its mark as soon as it is pressed. Other modules keep theirs through the
  // press; it is cleared only when the preview ends with keep using or use now.
  if (isNew && appModuleDataSource::appModuleItemIdIsSystemModule(moduleId)) {
    if (moduleId == appModuleDataSource::kWeChatId) WeChatShowData::sharedSingleton().setIsClick(true);
    clearNewMark(item, index);
  }
  const bool installed = uiAppModuleItemIsInstalled(item);
  const bool hasPictures = appModuleDataSource::getAppModuleItemPictures(item).count() > 0;
  if (appModuleDataSource::appModuleItemIdIsSystemModule(moduleId)) {
    openSystemModule(moduleId);
    onButtonClickAnalysis(analysis, fromString_, 1);
  } else if (!installed && !hasPictures) {
    // Nothing to open and nothing to show.
  } else if (!hasPictures || (installed && !isNew)) {
    const std::string url = appModuleDataSource::getAppModuleItemOpenUrl(item);
    if (platform::UrlOpener::shared().canOpenURL(url)) {
      platform::UrlOpener::shared().openURL(url);
      onButtonClickAnalysis(analysis, fromString_, 1);
    }
  } else {
    showPreview(item, index, isNew, installed);
  }
  fromString_.reset();
}

void AppModulesViewController::showPreview(const Value& item, int index, bool isNew, bool installed) {
  // The flag's key is built from the open URL, not the module id, so items sharing a URL share the
  // flag. The button is updated only when the stored flag reads false.
  const std::string flag = std::string(kClickedFlagPrefix) + appModuleDataSource::getAppModuleItemOpenUrl(item);
  if (!NSUserDefaults_CvnExtension::boolValDefaultValueNewValue(flag, false, true)) updateUiButtonWithIndex(index);
  onButtonClickAnalysis(appModuleDataSource::getAppModuleItemAnalysisString(item), fromString_, installed ? 3 : 2);
  // Module updates are not observed while the preview is up, because the preview remembers its
  // item only by list index. The close handler starts the observation again.
  moduleObservation_.reset();
  std::vector<std::string> pictures;
  for (const Value& picture : appModuleDataSource::getAppModuleItemPictures(item).arrayItems()) {
    pictures.push_back(picture.stringValue());
  }
  std::shared_ptr<AppModulePreviewViewController> preview =
      AppModulePreviewViewController::create(std::move(pictures), 0, isNew, installed);
  // The delegate and the tag are set before the preview is shown, as the close handler needs both
  // to find its way back to the item. shared_from_this requires that the grid is already held by a
  // shared_ptr.
  preview->setDelegate(std::static_pointer_cast<AppModulesViewController>(shared_from_this()));
  preview->setTag(index);
  previewOpen_ = true;
  // A weak reference, so the grid does not keep a preview alive after it has gone.
  preview_ = preview;
  preview->showView();
}

void AppModulesViewController::openSystemModule(int moduleId) {
  for (const ModulePageEvent& page : kModulePageEvents) {
    if (page.moduleId != moduleId) continue;
    // Counted before the page is made, so the event goes out even when the directory returns no
    // page or the grid has no navigation controller.
    if (page.event) recordPress(page.event, page.label);
    std::shared_ptr<platform::ViewController> screen = KPageDirectory::shared().makePage(page.pageClass);
    std::shared_ptr<platform::NavigationController> navigation = navigationController();
    if (!screen || !navigation) return;
    // Must precede the push, since it governs how the bottom bar behaves during that push.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
    if (moduleId == appModuleDataSource::kWeChatId) {
      if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("more.weChatItemClick");
      WeChatShowData::sharedSingleton().setIsClick(true);
    }
    return;
  }
}

// Maps the preview's result to an action: a plain close only records, keep using opens the
// installed app, and use now goes to installModuleApp. A plain close leaves the new mark in place.
void AppModulesViewController::AppModulePreviewViewControllerCloseButtonType(AppModulePreviewViewController& preview,
                                                                           int result) {
  previewOpen_ = false;
  const int index = preview.tag();
  // The tag is the list index given by showPreview. If it no longer fits the list, the result is
  // ignored, but the state is still reset and the observation restarted below.
  if (index >= 0 && index < static_cast<int>(appmodules_.size())) {
    const Value item = appmodules_[static_cast<std::size_t>(index)];
    const int moduleId = appModuleDataSource::getAppModuleItemId(item);
    const std::string analysis = appModuleDataSource::getAppModuleItemAnalysisString(item);
    const bool update = preview.isShowUpdateModule();
    const MakerAppEvents* events = makerAppEvents(moduleId);
    if (result == AppModulePreviewViewController::kClosed) {
      if (events) recordPress(events->close[0], events->close[1]);
      onIntroductionViewButtonClickAnalysis(analysis, fromString_, update ? 5 : 4);
    } else if (result == AppModulePreviewViewController::kKeepUsing) {
      clearNewMark(item, index);
      platform::UrlOpener::shared().openURL(appModuleDataSource::getAppModuleItemOpenUrl(item));
      onIntroductionViewButtonClickAnalysis(analysis, fromString_, 3);
    } else if (result == AppModulePreviewViewController::kUseNow) {
      if (events) recordPress(events->useNow[0], events->useNow[1]);
      clearNewMark(item, index);
      installModuleApp(item);
      onIntroductionViewButtonClickAnalysis(analysis, fromString_, update ? 2 : 1);
    }
  }
  fromString_.reset();
  observeModuleUpdates();
}

// Chooses among three routes: the edition module has its own download, iOS 6 and later shows the
// store page inside the app, and older systems open the report URL through the URL opener.
void AppModulesViewController::installModuleApp(const Value& item) {
  const int moduleId = appModuleDataSource::getAppModuleItemId(item);
  const std::string download = appModuleDataSource::getAppModuleItemDownloadUrl(item);
  if (moduleId == appModuleDataSource::kEditionId) {
    kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "更多.体验越狱版", 1);
    CvnApp::currentApp().logEvent("more.experiencePro");
    if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("more.experiencePro");
    common::downloadJailBreakVersion_URL("&from=appmodules");
  } else if (common::isIos6Later()) {
    // The store page takes the module's id read whole, not the grid's loose number above.
    const std::optional<std::uint64_t> storeId = server_store_ids::storeIdToOpen(item["id"].stringValue(), "apps");
    // An id that yields no store number shows no store page, yet the report on the next line is
    // still added.
    if (storeId) common::ShowAppStoreViewWithAppId(*storeId);
    kReportManager::sharedSingleton().addAppModulesPopularizeReport(download, true);
  } else {
    const std::string url = kReportManager::buildReportUrl(download, false);
    // The built URL is opened only if it passes as a web or store link; anything else is silently
    // dropped.
    if (server_links::isWebOrStoreLink(url)) platform::UrlOpener::shared().openURL(url);
  }
}

void AppModulesViewController::doClickButtonWithId(std::optional<int> moduleId, std::optional<std::string> fromString) {
  std::shared_ptr<AppModulesViewController> grid = current().lock();
  if (!grid) return;
  // The grid is chosen at the time of the call, not when the delay ends. Holding it weakly lets it
  // be destroyed during the 0.5 s, in which case the press does nothing. Missing values are also
  // noticed only then.
  std::weak_ptr<AppModulesViewController> weak = grid;
  platform::performAfterDelay(std::weak_ptr<const void>(weak), "doClickButtonWithId:", {}, kPressDelay,
                              [weak, moduleId, fromString] {
                                auto page = weak.lock();
                                if (page && moduleId && fromString) page->pressModule(*moduleId);
                              });
}

// Goes through onButtonClick, so a press from the message center posts the same notification and
// follows the same branches as a finger press. An id with no button in the grid is ignored.
void AppModulesViewController::pressModule(int moduleId) {
  auto found = iconButtonsMap_.find(moduleId);
  if (found != iconButtonsMap_.end()) onButtonClick(*found->second);
}
