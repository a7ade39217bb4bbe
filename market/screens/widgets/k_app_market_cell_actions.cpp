// The row's taps: the download (report, store page or link) and the share answer to the chat app,
// and the load-more row.

#include "market/screens/widgets/k_app_market_cell.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/foundation/server_store_ids.h"
#include "common/helpers/common.h"
#include "market/data/outside/market_reports.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/services/chat_app.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr const char* kMarketRowDownloadNotification = "notify_medal_downloadapp";

void marketRowPostDownloaded(const std::string& appId) {
  platform::NotificationCenter::defaultCenter().post(kMarketRowDownloadNotification, nullptr,
                                                     platform::Dictionary{{"downloadApp_id", appId}});
}

std::shared_ptr<const platform::Image> marketRowStretched(const char* name) {
  std::shared_ptr<platform::Image> image = platform::Image::named(name);
  return image ? image->stretchable(9, 1) : nullptr;
}

}  // namespace

platform::Value kAppMarketCell::downloadReportFor(const platform::Value& record, const platform::Value& args) {
  const platform::Value value = record["e"];
  return platform::Value(platform::Dictionary{{"r.s", 0},
                                              {"r.a", args["aid"].stringValue()},
                                              {"r.su", value.isNil() ? std::string() : value.stringValue()},
                                              {"r.pos", args["pos"].stringValue()}});
}

void kAppMarketCell::postDownloadCountByAppId(const std::string& appId) {
  const platform::Value value = dicAppInfo_["e"];
  ReportManager::sharedSingleton().addDownloadReportItem(platform::Value(platform::Dictionary{
      {"r.s", 0}, {"r.a", appId}, {"r.su", value.isNil() ? std::string() : value.stringValue()}}));
}

void kAppMarketCell::setFreeSleshViewFrame() { sleshImageView_->setFrame(Rect(275, 11, 38, 18)); }

void kAppMarketCell::downloadApp() {
  if (sourceUrl_.empty() || appId_.empty()) return;
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "列表页下载应用", 1);
  CvnApp::currentApp().logEvent("Market.DownloadApp");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("Market.DownloadApp");
  platform::Dictionary args{{"aid", appId_}};
  if (strReportPos_) args["pos"] = *strReportPos_;
  // The report carries the record shown now, even when the row is reused before it is built.
  platform::detachThread([record = dicAppInfo_, args = platform::Value(std::move(args))] {
    ReportManager::sharedSingleton().addDownloadReportItemPos(downloadReportFor(record, args));
  });
  // The store page inside the application needs system 6; before it the record's link opens.
  if (common::isIos6Later() && dicAppInfo_["ju"].stringValue() == "0") {
    if (const std::optional<std::uint64_t> storeId = server_store_ids::storeIdToOpen(appId_, "market")) {
      common::ShowAppStoreViewWithAppId(*storeId, this, false);
    }
    return;
  }
  // A link from the server is opened only when it leads to the web or the store.
  if (!isOpenableStoreLink(sourceUrl_)) {
    platform::log("market", "download link not opened: " + platform::loggableUrl(sourceUrl_));
    return;
  }
  platform::Application::shared().openURL(sourceUrl_);
  marketRowPostDownloaded(appId_);
}

void kAppMarketCell::productPageDidFinish(platform::StoreProductPage&) {
  platform::performAfterDelay(weak_from_this(), "postDownloaded", platform::Value(), 0.5,
                              [appId = appId_] { marketRowPostDownloaded(appId); });
}

void kAppMarketCell::setAppToShare() {
  using platform::ControlState::kHighlighted;
  using platform::ControlState::kNormal;
  sharing_ = true;
  const std::string title = platform::localizedString("分享");
  btnDownLoadApp_->setTitle(title, kNormal);
  btnDownLoadApp_->setTitle(title, kHighlighted);
  btnDownLoadApp_->setBackgroundImage(marketRowStretched("kNavigationButton_selected.png"), kNormal);
  btnDownLoadApp_->setBackgroundImage(marketRowStretched("kNavigationButton_selected1.png"), kHighlighted);
  const struct {
    const char* key;
    platform::ControlStates state;
  } looks[] = {{"KEY_TEXT_MARKETCELL_btnDownLoadApp_normal", kNormal},
               {"KEY_TEXT_MARKETCELL_btnDownLoadApp_hightlight", kHighlighted}};
  for (const auto& look : looks) {
    // Without a skin colour the title is light on the dark share plate, as on the other buttons:
    // the market's dark title colour with its green shadow could hardly be read there.
    std::optional<Color> color = SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(look.key));
    btnDownLoadApp_->setTitleColor(color.value_or(Color::whiteColor()), look.state);
    if (!color) btnDownLoadApp_->setTitleShadowColor(Color::blackColor().withAlpha(0.5), look.state);
  }
  btnDownLoadApp_->removeTarget(this, "downloadApp", platform::ControlEvent::kAllEvents);
  btnDownLoadApp_->removeTarget(this, "shareApp", platform::ControlEvent::kAllEvents);
  btnDownLoadApp_->addTarget(this, "shareApp", [this](platform::Control&) { shareApp(); },
                             platform::ControlEvent::kTouchUpInside);
}

platform::ChatMediaMessage kAppMarketCell::shareMessage() const {
  platform::ChatMediaMessage message;
  message.title = platform::localizedString("weixin_share_title");
  message.description = platform::format(platform::localizedString("weixin_share_body"), {appName_->text()});
  if (appIcon_->image()) message.thumbnail = appIcon_->image()->pngData().value_or(platform::Data{});
  message.object = platform::ChatAppExtendObject{.url = sourceUrl_, .extInfo = {}, .fileData = {}};
  return message;
}

void kAppMarketCell::shareApp() {
  platform::ChatApp& chat = platform::ChatApp::shared();
  if (chat.isAppInstalled() && chat.isAPISupported()) {
    platform::ChatContentResponse response;
    response.message = shareMessage();
    if (!chat.sendResponse(response)) platform::log("market", "share answer not taken by the chat app");
  }
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->finishSharing();
}

std::shared_ptr<LastTableViewCell> LastTableViewCell::create() { return std::make_shared<LastTableViewCell>(); }

LastTableViewCell::LastTableViewCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect(0, 0, 320, kAppMarketCell::kRowHeight));
  setBackgroundColor(Color::clearColor());
  auto separator = std::make_shared<platform::ImageView>(Rect(0, kDefaultHeight + 52, 320, 1));
  separator->setImage(platform::Image::named("device_info_sep_line.png"));
  contentView()->addSubview(separator);
  setSelectedBackgroundView(std::make_shared<platform::ImageView>(
      platform::Image::named("kAppMarketCellBackgroundForListSelected.png")));
  setUserInteractionEnabled(false);
  activityIndicatorView_ = std::make_shared<platform::ActivityIndicatorView>(
      Rect(90, 29, 20, 20), platform::ActivityIndicatorStyle::White);
  activityIndicatorView_->setBackgroundColor(Color::clearColor());
  activityIndicatorView_->startAnimating();
  addSubview(activityIndicatorView_);
  auto label = std::make_shared<platform::Label>(Rect(117, 28, 85, 21));
  label->setText(platform::localizedString("now_loading"));
  label->setFont(platform::Font::systemFont(17));
  label->setTextColor(SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(
                                                  "KEY_TEXT_LastTableViewCell_title"))
                          .value_or(Color::whiteColor()));
  label->setBackgroundColor(Color::clearColor());
  label->setShadowColor(Color::blackColor());
  label->setShadowOffset({0, 1});
  addSubview(label);
}
