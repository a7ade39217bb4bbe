#include "appearance/wallpapers/wallpaper_service.h"

#include "common/foundation/cvn_network.h"
#include "net/config/commom_url.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"

using platform::Dictionary;
using platform::Value;
using wallpaper::WallpaperList;

namespace {

std::string wallpaperPageUrl(WallpaperList list, std::int32_t page) {
  CommomURL& urls = CommomURL::sharedMyURL();
  switch (list) {
    case WallpaperList::kHot:
      return urls.get_Hot_Wallpaper_Url(page);
    case WallpaperList::kRandom:
      return urls.get_Random_Wallpaper_Url(page);
    case WallpaperList::kNew:
      break;
  }
  return urls.get_New_Wallpaper_Url(page);
}

void postWallpaperReply(WallpaperList list, Dictionary info) {
  platform::NotificationCenter::defaultCenter().post(wallpaper::notificationName(list), nullptr, std::move(info));
}

void sendWallpaperPage(kService& service, WallpaperList list, std::int32_t serverPage, std::int32_t page,
                       const Value& uiUserInfo) {
  auto request = std::make_shared<kFetchWallpaperPageRequest>(&service.networkManager().httpRequest(), list);
  request->sendRequest(serverPage, page, uiUserInfo);
}

}  // namespace

bool kFetchWallpaperPageRequest::sendRequest(std::int32_t serverPage, std::int32_t realPage, const Value& uiUserInfo) {
  setUrl(wallpaperPageUrl(list_, serverPage));
  setUserInfo(wallpaper::makeRequestInfo(realPage, uiUserInfo));
  return trySend();
}

void kFetchWallpaperPageRequest::handleJsonResponse(const Value& json) {
  // Testing and reshaping stay off the main thread; the result comes back on a later turn.
  const WallpaperList list = list_;
  Dictionary requestInfo = userInfo();
  platform::DispatchQueue::global().async([list, json, requestInfo = std::move(requestInfo)] {
    std::optional<Dictionary> info = wallpaper::wallpaperReplyInfo(list, json, requestInfo);
    if (!info) platform::log("wallpapers", wallpaper::wallpaperReplyRefusal(json));
    Dictionary posted = info ? std::move(*info) : wallpaper::wallpaperFailureInfo(requestInfo);
    platform::RunLoop::main().post([list, posted = std::move(posted)]() mutable { postWallpaperReply(list, std::move(posted)); });
  });
}

void kFetchWallpaperPageRequest::handleBadJsonResponse(const platform::Data&) { postFailure(); }

void kFetchWallpaperPageRequest::handleErrorResponse() { postFailure(); }

void kFetchWallpaperPageRequest::postFailure() { postWallpaperReply(list_, wallpaper::wallpaperFailureInfo(userInfo())); }

bool kReportWallpaperSave::sendRequest(const Value& wallpaperId) {
  setUrl(CommomURL::sharedMyURL().get_Wallpaper_Report_Save_Url());
  appendQuery("type", "wpdown");
  appendQuery("id", wallpaperId.isNil() ? Value() : Value(wallpaperId.stringValue()));
  appendQuery("src", "2");
  return trySend();
}

kService& kService::instance() { return platform::Singleton<kService>::get("wallpapers.kService"); }

kService::kService() = default;

bool kService::checkNetwork() { return CvnNetwork::isNetEnable(); }

void kService::registerRandomData() { randomData_ = std::make_unique<WallpaperRandomData>(); }

void kService::setRandomDataCount(std::int32_t wallpaperCount) {
  if (randomData_) randomData_->setTotal(wallpaperCount);
}

void kService::resignRandomData() { randomData_.reset(); }

void kService::getWallpaper(std::int32_t page, const Value& uiUserInfo) {
  BC_DCHECK_MAIN_THREAD();
  const bool refresh = uiUserInfo[wallpaper::kFetchTypeKey].isNumber() &&
                       uiUserInfo[wallpaper::kFetchTypeKey].integerValue() == wallpaper::kRefresh;
  if (!refresh && wpCacheData_.getWallpaperDataWithPage(page, uiUserInfo)) return;
  sendWallpaperPage(*this, WallpaperList::kNew, page, page, uiUserInfo);
}

void kService::getHotWallpaper(std::int32_t page, const Value& uiUserInfo) {
  BC_DCHECK_MAIN_THREAD();
  sendWallpaperPage(*this, WallpaperList::kHot, page, page, uiUserInfo);
}

void kService::getRandomWallpaper(std::int32_t page, const Value& uiUserInfo) {
  BC_DCHECK_MAIN_THREAD();
  // Only the wallpaper screen fetches this list, and it keeps an order while it lives; without one
  // the first server page is asked.
  const std::int32_t serverPage = randomData_ ? randomData_->getRandomData(uiUserInfo) : 1;
  sendWallpaperPage(*this, WallpaperList::kRandom, serverPage, page, uiUserInfo);
}

void kService::reportWallpaperSave(const Value& wallpaperId) {
  auto request = std::make_shared<kReportWallpaperSave>(&networkManager_.httpRequest());
  request->sendRequest(wallpaperId);
}

void kService::reportCPAClick(const std::string& url) {
  auto request = std::make_shared<kReportCPAClick>(&networkManager_.httpRequest());
  request->sendRequest(url);
}
