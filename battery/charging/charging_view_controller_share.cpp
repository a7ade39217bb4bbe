// Sharing the charging-habit score: the card's picture over a background chosen by the habit
// result, saved under Documents/localcache, with texts chosen by the same result.

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "battery/charging/charging_statistics.h"
#include "battery/charging/charging_view_controller.h"
#include "battery/core/un_charge_state.h"
#include "messages/share/cvn_share.h"
#include "messages/share/weixin_share_page.h"
#include "net/stats/ga_tracker.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kStoreWebURLFormat = "https://itunes.apple.com/app/id%lu?mt=8";
constexpr const char* kShareCacheFolder = "localcache";

// The texts of one habit result: share body, preview description, WeChat title; formatted with
// the score when `formatted`.
struct ChargingShareTexts {
  const char* body;
  const char* page;
  const char* title;
  bool formatted;
  bool titleFormatted;
};

ChargingShareTexts chargingChargingShareTextsFor(int result) {
  switch (result) {
    case 0: case 1: case 2: case 3: case 4:
      return {"share_charge_recommented_days", "share_charge_recommended_days", "weixin_pf_title_1", true, true};
    case 5: return {"share_charge_recommented_null", "share_charge_recommended_null", "weixin_pf_title_0", false, false};
    case 6: return {"share_charge_recommented_over", "share_charge_recommended_over", "weixin_pf_title_1", true, true};
    case 7:
      return {"share_charge_recommented_full_null", "share_charge_recommended_full_null", "weixin_pf_title_1", true, true};
    case 8:
      return {"share_charge_recommented_full_more", "share_charge_recommended_full_more", "weixin_pf_title_1", true, true};
    case 9: return {"share_charge_recommented_good", "share_charge_recommended_good", "weixin_pf_title_2", false, false};
    default: return {"share_words", "share_words", "weixin_pf_title_0", false, false};
  }
}

// The key's text, used as a format with the score when asked; "share_words" (or the given
// fallback) when the table has no text for the key.
std::string chargingShareText(const char* key, bool formatted, const char* fallback) {
  std::optional<std::string> text = platform::localizedStringIfPresent(key);
  if (!text) return platform::localizedString(fallback);
  if (!formatted) return *text;
  return platform::format(*text, {UnChargeState::sharedInstance().CaculateResult()});
}

}  // namespace

void ChargingViewController::shareChargeHistory(std::shared_ptr<const platform::Image> image) {
  shareUpImge_ = std::move(image);
  UnChargeState::sharedInstance().refreshDataSource();
  _share();
}

void ChargingViewController::_share() {
  auto data = CvnShareData::dataWithTitle(
      wxShareTitleWithResult(),
      platform::format(getShareTextString(), {static_cast<std::int64_t>(CvnApp::currentApp().appId())}),
      platform::format(kStoreWebURLFormat, {static_cast<std::int64_t>(CvnApp::currentApp().appId())}));
  data->thumbImage = UIImage_Skin::imageForName("icon.png");
  data->image = _createShareImage();
  data->appName = platform::format("VantrelCorvane%@", {platform::Value(CvnApp::currentApp().appVersion())});
  if (vComment_) data->imgIcon = vComment_->rateFlower();
  data->strTitle = platform::localizedString("healthy_charge_mark_point");
  data->strDescirption = getSharePageText();
  data->siteName = platform::localizedString("qqspace_site_name");
  data->siteFromUrl = platform::localizedString("qqspace_site_from_url");
  CvnShare::exShowWithData(std::move(data), shared_from_this(), [](const CvnShareResult& shared) {
    if (!shared.succeed()) return;
    platform::NotificationCenter::defaultCenter().post(
        kChargingShareNotification, nullptr,
        {{"wherebeshare", platform::Value(0)}, {"sharetype", platform::Value(shared.shareItem() ? shared.shareItem()->opName : std::string())}});
  }, 0);
}

bool ChargingViewController::isInWeixinSharePage() {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation || navigation->viewControllers().empty()) return false;
  return std::dynamic_pointer_cast<WeixinSharePage>(navigation->viewControllers().front()) != nullptr;
}

void ChargingViewController::shareInfo_showMenu(const platform::Notification& notification) {
  // The chosen target: its operation name, or a record holding it under "opName".
  auto item = notification.userInfo.find("shareItem");
  std::string opName;
  if (item != notification.userInfo.end()) {
    opName = item->second.isDictionary() ? item->second["opName"].stringValue() : item->second.stringValue();
  }
  const std::string name = platform::format("shareMenu.shareItemClick.shareType%@", {platform::Value(opName)});
  ChargingStatistics{name, "Operation", "分享菜单.点击分享item",
                     platform::format("分享菜单.点击分享item类型%@", {platform::Value(opName)}), name}
      .record();
}

std::string ChargingViewController::getImageString() {
  const int result = UnChargeState::sharedInstance().getResult();
  if (result < 0) return "_AppSelfDefaultImage";
  return platform::format("%d.jpg", {result});
}

std::string ChargingViewController::getShareTextString() {
  const ChargingShareTexts texts = chargingChargingShareTextsFor(UnChargeState::sharedInstance().getResult());
  return chargingShareText(texts.body, texts.formatted, "share_words");
}

std::string ChargingViewController::getSharePageText() {
  const ChargingShareTexts texts = chargingChargingShareTextsFor(UnChargeState::sharedInstance().getResult());
  return chargingShareText(texts.page, texts.formatted, "share_words");
}

std::string ChargingViewController::wxShareTitleWithResult() {
  const ChargingShareTexts texts = chargingChargingShareTextsFor(UnChargeState::sharedInstance().getResult());
  return chargingShareText(texts.title, texts.titleFormatted, "weixin_pf_title_0");
}

std::string ChargingViewController::wxShareBodyWithResult() {
  const int result = UnChargeState::sharedInstance().getResult();
  const char* key = "weixin_pf_body_0";
  if (result >= 0 && result <= 4) key = "weixin_pf_body_1";
  if (result >= 6 && result <= 9) {
    constexpr const char* kBodies[] = {"weixin_pf_body_2", "weixin_pf_body_3", "weixin_pf_body_4", "weixin_pf_body_5"};
    key = kBodies[result - 6];
  }
  return chargingShareText(key, false, "weixin_pf_body_0");
}

std::shared_ptr<platform::Image> ChargingViewController::wxShareImageWithResult() {
  return platform::Image::named(platform::format("weixin_0%d.png", {UnChargeState::sharedInstance().CaculateResult()}));
}

std::shared_ptr<platform::Image> ChargingViewController::mergeImage(const platform::Image& base,
                                                                    const platform::Image& overlay) {
  const platform::Size size{std::max(base.size().width, overlay.size().width),
                            std::max(base.size().height, overlay.size().height)};
  platform::GraphicsContext context(size, std::max(base.scale(), overlay.scale()), false);
  context.drawImage(base, platform::Rect(0, 0, base.size().width, base.size().height));
  const double overlayHeight = overlay.size().height * base.size().width / overlay.size().width;
  context.drawImage(overlay, platform::Rect(0, 0, base.size().width, overlayHeight));
  return context.makeImage();
}

std::shared_ptr<platform::Image> ChargingViewController::_createShareImage() {
  const std::string name = getImageString();
  std::string fileName = "new_share_" + name;
  if (fileName.ends_with(".jpg")) fileName.replace(fileName.size() - 4, 4, ".png");
  std::shared_ptr<platform::Image> base = platform::Image::named(name);
  if (!base || !shareUpImge_) return base;
  std::shared_ptr<platform::Image> merged = mergeImage(*base, *shareUpImge_);
  const std::string folder = platform::Sandbox::current().documentsPath() + "/" + kShareCacheFolder;
  std::optional<platform::Data> png = merged->pngData();
  if (platform::files::createDirectories(folder) && png) {
    platform::files::writeAtomically(folder + "/" + fileName, std::string(png->begin(), png->end()));
  }
  return merged;
}

bool ChargingViewController::saveMergedImage(const std::string& path) {
  std::shared_ptr<platform::Image> base = platform::Image::named(getImageString());
  if (!base || !shareUpImge_) return false;
  std::optional<platform::Data> png = mergeImage(*base, *shareUpImge_)->pngData();
  return png && platform::files::writeAtomically(path, std::string(png->begin(), png->end()));
}

bool ChargingViewController::checkNetEnable() { return platform::Reachability::forInternetConnection()->isReachable(); }
