#include "market/data/older/check_free_limited_count.h"

#include "common/foundation/percent_escapes.h"
#include "common/helpers/language_check.h"
#include "market/data/catalogue/data_manager.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/older/data_source.h"
#include "net/config/commom_url.h"
#include "platform/device/reachability.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"

std::shared_ptr<CheckFreeLimitedCount> CheckFreeLimitedCount::create() {
  return std::shared_ptr<CheckFreeLimitedCount>(new CheckFreeLimitedCount());
}

CheckFreeLimitedCount::~CheckFreeLimitedCount() {
  if (request_) request_->setDelegate(nullptr);
}

bool CheckFreeLimitedCount::isShowNewMarket() { return LanguageCheck::isChinese(); }

bool CheckFreeLimitedCount::marketHasNew() {
  platform::Value flag = platform::UserDefaults::standard().objectForKey(kMarketHasNewKey);
  return !flag.isNil() && flag.boolValue();
}

void CheckFreeLimitedCount::setMarketHasNew(bool hasNew) {
  platform::UserDefaults::standard().setBool(hasNew, kMarketHasNewKey);
  platform::UserDefaults::standard().synchronize();
}

bool CheckFreeLimitedCount::start() {
  if (!platform::Reachability::forInternetConnection()->isReachable()) return false;
  resultDict_ = {};
  std::string url;
  int tag = kTagNewMarketIndex;
  if (isShowNewMarket()) {
    url = CommomURL::sharedMyURL().get_Free_Root_App_Items_Url();
  } else {
    std::string raw = CommomURL::sharedMyURL().get_NotDefine_APPMARKET_DEBUG_HostNew_Url() +
                      platform::format("/data/lf-%d.json?language=%@", {0, CvnApp::currentApp().currentLanguage()});
    url = percent_escapes::escape(raw, "", "UTF-8").value_or(raw);
    tag = kTagLimitedFreeList;
  }
  self_ = shared_from_this();
  request_ = httpRequestWithASI::create();
  request_->setURL(url);
  request_->setDelegate(this);
  request_->setTag(tag);
  request_->start();
  return true;
}

void CheckFreeLimitedCount::requestFinished(kHttpRequest& request) {
  const int status = request.responseStatusCode();
  if (status < 200 || status >= 300) {
    requestFailed(request);
    return;
  }
  std::string text = request.responseStringWithUtf8().value_or("");
  if (request.tag() == kTagNewMarketIndex) {
    finishIndexReply(std::move(text));
  } else {
    finishListReply(text);
  }
}

void CheckFreeLimitedCount::requestFailed(kHttpRequest& request) {
  if (request.tag() == kTagNewMarketIndex) {
    onDwonloadNeedFreeLimitedUrlComplete(false, 0, {});
  } else {
    onDwonloadNeedFreeLimitedUrlComplete(false);
  }
}

// The index is large: it is counted on a worker and the result comes back to the main thread.
void CheckFreeLimitedCount::finishIndexReply(std::string text) {
  std::shared_ptr<CheckFreeLimitedCount> self = shared_from_this();
  platform::DispatchQueue::global().async([self, text = std::move(text)] {
    platform::Value content = AppItemDataSourceHelper::contentOfNewAppCountAndNameInJson(text);
    const int count = content.isNil() ? 0 : content["newAppcount"].intValue();
    std::string name = content.isNil() ? std::string() : content["oneAppName"].stringValue();
    platform::RunLoop::main().post([self, count, name] { self->onDwonloadNeedFreeLimitedUrlComplete(true, count, name); });
  });
}

void CheckFreeLimitedCount::finishListReply(const std::string& text) {
  platform::Value parsed = platform::parseJSON(text);
  if (parsed.isDictionary()) resultDict_ = parsed;
  onDwonloadNeedFreeLimitedUrlComplete(true);
}

void CheckFreeLimitedCount::onDwonloadNeedFreeLimitedUrlComplete(bool success, int count, const std::string& appName) {
  onCheckFreeLimitedCountComplete(success, count, appName);
}

void CheckFreeLimitedCount::onDwonloadNeedFreeLimitedUrlComplete(bool success) {
  int count = 0;
  if (success && !resultDict_.isNil()) {
    platform::Value stored = DataManager::sharedSingleton().getTimeLimitAppWithDay(0);
    platform::Value compared = DataSource::getNewApplicationInfomation(resultDict_, stored);
    const platform::Value fresh = compared["new_application_array"];
    count = static_cast<int>(fresh.count());
  }
  onCheckFreeLimitedCountComplete(success, count, {});
}

void CheckFreeLimitedCount::onCheckFreeLimitedCountComplete(bool success, int count, const std::string& appName) {
  std::shared_ptr<CheckFreeLimitedCount> keep = std::move(self_);
  if (request_) {
    request_->setDelegate(nullptr);
    request_.reset();
  }
  if (std::shared_ptr<CheckFreeLimitedCountDelegate> delegate = delegate_.lock()) {
    delegate->checkFreeLimitedCount(*this, success, count, appName);
  }
  if (completion_) completion_(success, count, appName);
}
