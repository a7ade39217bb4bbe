#include "net/config/app_check_versions_manage.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "net/config/commom_url.h"
#include "net/ports/manifest_list_check_ports.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "shell/settings/c_app_setting.h"

namespace {

// The answer's body as a JSON object; anything else, or an answer whose status is not 2xx (an
// error page may well be JSON), is refused with a line naming what came.
platform::Value jsonObjectOf(kHttpRequest& request, const char* what) {
  const int status = request.responseStatusCode();
  if (status < 200 || status >= 300) {
    platform::log("net", std::string(what) + ": the server answered status " + std::to_string(status) + "; ignored");
    return platform::Value();
  }
  std::optional<std::string> text = request.responseStringWithUtf8();
  platform::Value answer = text ? platform::parseJSON(*text) : platform::Value();
  if (answer.isDictionary()) return answer;
  if (!answer.isNil()) platform::log("net", std::string(what) + ": the answer is JSON but not an object; ignored");
  return platform::Value();
}

}  // namespace

bool appUpdateCheckHelper::isVersionText(std::string_view version) {
  constexpr std::size_t kMostParts = 4;
  constexpr std::size_t kMostDigits = 8;
  std::size_t parts = 0;
  while (true) {
    const std::size_t dot = version.find('.');
    const std::string_view part = version.substr(0, dot);
    if (part.empty() || part.size() > kMostDigits || ++parts > kMostParts) return false;
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    if (dot == std::string_view::npos) return true;
    version.remove_prefix(dot + 1);
  }
}

namespace {

std::shared_ptr<httpRequestWithASI> startGet(kHttpRequestDelegate* delegate, const std::string& url, std::int32_t tag,
                                            const platform::Value& userInfo) {
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  request->setDelegate(delegate);
  request->setTag(tag);
  if (!userInfo.isNil()) request->setUserInfo(userInfo);
  request->start();
  return request;
}

}  // namespace

appCheckVersionsManage& appCheckVersionsManage::sharedSingleton() {
  return platform::Singleton<appCheckVersionsManage>::get("net.appCheckVersionsManage");
}

appCheckVersionsManage::~appCheckVersionsManage() {
  if (request_) request_->setDelegate(nullptr);
  platform::cancelPerformRequests(this);
}

std::string appCheckVersionsManage::getCheckVersionsUrl() const {
  return CommomURL::appendOlderRequestArgs(CommomURL::sharedMyURL().get_Version_Url());
}

void appCheckVersionsManage::checkUpdate() {
  if (isCheckUpdateing_) return;
  double now = platform::nowSince1970();
  if (lastCheckUpdateTime_ && now - *lastCheckUpdateTime_ < kMinimumCheckInterval) return;
  lastCheckUpdateTime_ = now;
  isCheckUpdateing_ = true;
  request_ = startGet(this, getCheckVersionsUrl(), 0, platform::Value());
}

void appCheckVersionsManage::requestFinished(kHttpRequest& request) {
  platform::Value manifest = jsonObjectOf(request, "version manifest");
  if (!manifest.isNil()) {
    lastVersionsInfo_ = manifest;
    platform::NotificationCenter::defaultCenter().post(kDidUpdateNotification, nullptr, manifest.dictionaryItems());
    platform::performAfterDelay(this, "onDelayUpdateOther", {}, 0, [] {
      if (auto manager = platform::Singleton<appCheckVersionsManage>::existing()) manager->onDelayUpdateOther();
    });
  }
  endRequest(request);
}

void appCheckVersionsManage::requestFailed(kHttpRequest& request) { endRequest(request); }

void appCheckVersionsManage::endRequest(kHttpRequest& request) {
  request.setUserInfo(platform::Value());
  isCheckUpdateing_ = false;
  if (request_.get() == &request) request_.reset();
}

void appCheckVersionsManage::onDelayUpdateOther() {
  appModuleListCheckPort().get()->checkIsNeedUpdate();
  pushMessageListCheckPort().get()->checkIsNeedUpdate();
  appUpdateCheckHelper::sharedSingleton().checkIsNeedUpdate();
}

appUpdateCheckHelper& appUpdateCheckHelper::sharedSingleton() {
  return platform::Singleton<appUpdateCheckHelper>::get("net.appUpdateCheckHelper");
}

appUpdateCheckHelper::appUpdateCheckHelper() {
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe(
      appCheckVersionsManage::kDidUpdateNotification, nullptr,
      [this](const platform::Notification& notice) { onCheckUpdate(platform::Value(notice.userInfo)); }));
  observations_.push_back(center.observe(kCheckHasNewAppVersionNotification, nullptr,
                                         [this](const platform::Notification&) { onCheckHasNewAppversion(); }));
}

appUpdateCheckHelper::~appUpdateCheckHelper() {
  if (request_) request_->setDelegate(nullptr);
  platform::cancelPerformRequests(this);
}

void appUpdateCheckHelper::checkIsNeedUpdate() {
  if (isCheckUpdateWithVersionsManage_) return;
  isCheckUpdateWithVersionsManage_ = true;
  platform::Value manifest = appCheckVersionsManage::sharedSingleton().lastVersionsInfo();
  if (manifest.isNil()) return;
  platform::performAfterDelay(this, "onCheckUpdate", {}, 0, [manifest] {
    if (auto helper = platform::Singleton<appUpdateCheckHelper>::existing()) helper->onCheckUpdate(manifest);
  });
}

void appUpdateCheckHelper::onCheckUpdate(const platform::Value& manifest) {
  isCheckUpdateWithVersionsManage_ = true;
  const std::string* newest = manifest["a.v"].asText();
  if (newest == nullptr || newest->empty()) return;
  if (!isVersionText(*newest)) {
    platform::log("net", "version manifest: \"a.v\" is no version of up to four numbers; ignored");
    return;
  }
  CAppSetting::sharedInstance().setNewestAppVersion(*newest);
}

void appUpdateCheckHelper::onCheckHasNewAppversion() {
  if (isCheckUpdateIng_) return;
  isCheckUpdateIng_ = true;
  dwonloadUrl(CommomURL::appendOlderRequestArgs(CommomURL::sharedMyURL().get_Appitem_Appinfo()), kUpdateRequestTag,
              platform::Value());
}

void appUpdateCheckHelper::dwonloadUrl(const std::string& url, std::int32_t tag, const platform::Value& userinfo) {
  request_ = startGet(this, url, tag, userinfo);
}

void appUpdateCheckHelper::doUpdateWithUpdateInfo(const platform::Value& message) {
  if (message["l.i"].isNil() || message["a.c"].isNil() || message["a.t"].isNil()) return;
  platform::NotificationCenter::defaultCenter().post(kHasNewAppVersionMessageNotification, nullptr,
                                                     message.dictionaryItems());
}

void appUpdateCheckHelper::requestFinished(kHttpRequest& request) {
  if (request.tag() == kUpdateRequestTag) {
    platform::Value message = jsonObjectOf(request, "application-update message");
    if (!message.isNil()) doUpdateWithUpdateInfo(message);
  }
  endRequest(request);
}

void appUpdateCheckHelper::requestFailed(kHttpRequest& request) { endRequest(request); }

void appUpdateCheckHelper::endRequest(kHttpRequest& request) {
  isCheckUpdateIng_ = false;
  request.setUserInfo(platform::Value());
  if (request_.get() == &request) request_.reset();
}

platform::Value appUpdateMessageItemHelper::titles(const platform::Value& message) { return message["a.t"]; }

platform::Value appUpdateMessageItemHelper::contents(const platform::Value& message) { return message["a.c"]; }

platform::Value appUpdateMessageItemHelper::languageIndexs(const platform::Value& message) { return message["l.i"]; }
