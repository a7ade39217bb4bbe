#include "market/screens/search/k_search_think_app_cell.h"

#include <cstdint>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/server_links.h"
#include "common/helpers/common.h"
#include "common/helpers/web_image_views.h"
#include "market/data/outside/market_reports.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/number_text.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/context/cvn_app.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr const char* kThinkCellDownloadEvent = "SearchConnectThink.downloadButtonClick";

std::shared_ptr<platform::Label> thinkCellLabel(const Rect& frame, const platform::Font& font, const Color& color,
                                                const char* text) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  label->setText(text);
  return label;
}

std::string thinkCellText(const platform::Value& value) {
  const std::string* text = value.asText();
  return text ? *text : std::string();
}

std::uint64_t thinkCellStoreId(const std::string& id) {
  return platform::parseWholeNumber<std::uint64_t>(id).value_or(0);
}

void moveLeft(platform::View& view, double by) {
  Rect frame = view.frame();
  frame.origin.x -= by;
  view.setFrame(frame);
}

}  // namespace

std::shared_ptr<kSearchThinkAppCell> kSearchThinkAppCell::create() {
  auto cell = std::make_shared<kSearchThinkAppCell>();
  cell->buildLayout();
  return cell;
}

kSearchThinkAppCell::kSearchThinkAppCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {}

kSearchThinkAppCell::~kSearchThinkAppCell() { platform::cancelPerformRequests(this); }

void kSearchThinkAppCell::buildLayout() {
  setBackgroundColor(Color::clearColor());
  setSelectedBackgroundView(std::make_shared<platform::ImageView>(
      UIImage_Skin::imageForName("kAppMarketCellBackgroundForListSelected.png")));
  platform::View& content = *contentView();
  auto separator = std::make_shared<platform::ImageView>(Rect(0, kDefaultHeight + 31, 320, 1));
  separator->setImage(UIImage_Skin::imageForName("device_info_sep_line@2x.png"));
  content.addSubview(separator);
  appIcon_ = std::make_shared<platform::ImageView>(Rect(16, 12, 50, 50));
  appIcon_->layer().setCornerRadius(10);
  appIcon_->setClipsToBounds(true);
  content.addSubview(appIcon_);
  appName_ = thinkCellLabel(Rect(80, 18, 180, 18), platform::Font::boldSystemFont(16), Color::whiteColor(), "VantrelCorvane");
  content.addSubview(appName_);
  appDetail_ = thinkCellLabel(Rect(80, 43, 160, 16), platform::Font::systemFont(12), Color::fromRGB255(128, 128, 128),
                              "最易用，最华丽的安全循环软件");
  content.addSubview(appDetail_);
  btnDownLoadApp_ = std::make_shared<platform::Button>(Rect(255, 23, 57, 30));
  btnDownLoadApp_->setTitle("下载", platform::ControlState::kNormal);
  btnDownLoadApp_->titleLabel().setFont(platform::Font::boldSystemFont(15));
  btnDownLoadApp_->titleLabel().setShadowOffset({0, 1});
  btnDownLoadApp_->setTitleShadowColor(Color::blackColor().withAlpha(0.5), platform::ControlState::kNormal);
  std::shared_ptr<platform::Image> background = UIImage_Skin::imageForName("appdetail_download.png");
  btnDownLoadApp_->setBackgroundImage(background ? background->stretchable(9, 1) : nullptr, platform::ControlState::kNormal);
  btnDownLoadApp_->addTarget(this, "downloadApp:", [this](platform::Control&) { downloadApp(); },
                             platform::ControlEvent::kTouchUpInside);
  content.addSubview(btnDownLoadApp_);
}

void kSearchThinkAppCell::updateVew(const platform::Value& app) {
  appDic_ = app;
  sourcrdUrl_ = thinkCellText(app["u"]);
  appId_ = app["id"].isNil() ? std::string() : app["id"].stringValue();
  appName_->setText(thinkCellText(app["n"]));
  appDetail_->setText(thinkCellText(app["in"]));
  // No placeholder: an entry without an icon address (those of the built-in lists) leaves the icon
  // place empty.
  const std::string icon = thinkCellText(app["lic"]);
  UIImageView_MyWebCache::setImageWithURL(appIcon_, icon.empty() ? std::nullopt : std::optional<std::string>(icon));
}

platform::Value kSearchThinkAppCell::downloadReportFor(const platform::Value& app, const platform::Value& args) {
  const std::string* enable = app["e"].asText();
  return platform::Value(platform::Dictionary{{"r.s", 0},
                                              {"r.a", args["aid"].stringValue()},
                                              {"r.su", enable ? *enable : std::string("0")},
                                              {"r.pos", args["pos"].isNil() ? std::string() : args["pos"].stringValue()}});
}

void kSearchThinkAppCell::downloadApp() {
  CvnApp::currentApp().logEvent(kThinkCellDownloadEvent);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(kThinkCellDownloadEvent);
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "搜索联想结果.下载点击数", 1);
  if (sourcrdUrl_.empty() || appId_.empty()) return;
  if (thinkCellText(appDic_["ju"]) == "0" && common::isIos6Later()) {
    platform::Value args(platform::Dictionary{{"aid", appId_}, {"pos", kReportPosition}});
    // The report is built from the app shown at the tap, even when the row is reused meanwhile.
    platform::detachThread([app = appDic_, args = std::move(args)] {
      ReportManager::sharedSingleton().addDownloadReportItemPos(downloadReportFor(app, args));
    });
    // An id that is not a whole number names no store page: the press is reported, nothing opens.
    const std::uint64_t storeId = thinkCellStoreId(appId_);
    if (storeId == 0) {
      platform::log("market", "suggestion store page not opened for the id " + appId_);
      return;
    }
    common::ShowAppStoreViewWithAppId(storeId, this, false);
    return;
  }
  openStoreAddress();
}

void kSearchThinkAppCell::openStoreAddress() {
  // An address from the list is opened only when it leads to the web or the store.
  if (!server_links::isWebOrStoreLink(sourcrdUrl_)) {
    platform::log("market", "suggestion link not opened: " + platform::loggableUrl(sourcrdUrl_));
    return;
  }
  platform::Application::shared().openURL(sourcrdUrl_);
}

void kSearchThinkAppCell::productPageDidFinish(platform::StoreProductPage&) {
  platform::performAfterDelay(weak_from_this(), "postDownloaded", platform::Value(), kDownloadedNoticeDelay,
                              [appId = appId_] {
                                platform::NotificationCenter::defaultCenter().post(
                                    "notify_medal_downloadapp", nullptr, platform::Dictionary{{"downloadApp_id", appId}});
                              });
}

kSearchAppMarketCell::kSearchAppMarketCell(std::string reuseIdentifier) : kAppMarketCell(std::move(reuseIdentifier)) {}

std::shared_ptr<kSearchAppMarketCell> kSearchAppMarketCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<kSearchAppMarketCell>(std::move(reuseIdentifier));
  cell->buildLayout();
  moveLeft(cell->btnDownLoadApp(), kShift);
  moveLeft(cell->appOringinalPrize(), kShift);
  moveLeft(cell->sleshImageView(), kShift);
  return cell;
}
