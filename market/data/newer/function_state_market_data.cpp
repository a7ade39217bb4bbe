#include "market/data/newer/function_state_market_data.h"

#include <memory>

#include "common/helpers/common_judge_info.h"
#include "common/helpers/language_check.h"
#include "market/data/hub/medal_check_value_port.h"
#include "net/config/commom_url.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/predicate.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

using platform::Value;

namespace {

constexpr std::int32_t kPromotedRequestTag = 1;

// Keys are always texts here; the values must be too.
bool promotedAllTexts(const Value& words) {
  if (!words.isDictionary()) return false;
  for (const auto& entry : words.dictionaryItems()) {
    if (!entry.second.isText()) return false;
  }
  return true;
}

// The leading number of a version text, as the phone reads "7.0.4" or "4.2.1": 7.0, 4.2.
double promotedLeadingNumber(const std::string& text) {
  try {
    return std::stod(text);
  } catch (const std::exception&) {
    return 0;
  }
}

bool webMarketIsWebUrl(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

FunctionStateMarketData& FunctionStateMarketData::sharedSingleton() {
  return platform::Singleton<FunctionStateMarketData>::get("market.FunctionStateMarketData");
}

bool FunctionStateMarketData::showingAllowed() {
  return LanguageCheck::isChinese() && RemoteSwitchConfigManager::sharedSingleton().config()->isShowAppMarketModule() &&
         !WebMarketSwitch::getWebViewDisplayFlag();
}

void FunctionStateMarketData::requestPushMarketAppDetail() {
  if (!showingAllowed()) return;
  if (lastRequestDate_ && platform::nowSince1970() - *lastRequestDate_ < kRequestIntervalSeconds) return;
  requestMarketAppPushInfo();
}

void FunctionStateMarketData::requestMarketAppPushInfo() {
  lastRequestDate_ = platform::nowSince1970();
  const std::string url = CommomURL::sharedMyURL().get_FunctionState_MarketApp_Url();
  if (url.empty()) return;
  std::shared_ptr<httpRequestWithASI> request = httpRequestWithASI::create();
  request->setURL(url);
  request->setTag(kPromotedRequestTag);
  request->setDelegate(this);
  request->start();
}

void FunctionStateMarketData::requestFinished(kHttpRequest& request) {
  request.setDelegate(nullptr);
  if (request.tag() != kPromotedRequestTag) return;
  const std::optional<std::string> text = request.responseStringWithUtf8();
  if (!text || text->empty()) return;
  Value parsed = platform::parseJSON(*text);
  if (!parsed.isDictionary()) return;
  marketAppDic_ = std::move(parsed);
  platform::NotificationCenter::defaultCenter().post(kInfoNotification);
}

bool FunctionStateMarketData::isInfoDictionaryLegal(const Value& info, const std::string& type) {
  const double leading = promotedLeadingNumber(type);
  // Only 1 to 3 name a kind; any other number (a server's 1e300 or "nan" among them) needs no whole part.
  switch (leading >= 1 && leading < 4 ? static_cast<int>(leading) : 0) {
    case 1: return info.isDictionary();
    case 2: return info.isDictionary() && (info.count() == 0 || info["id"].isText());
    case 3: return promotedAllTexts(info);
    default: return true;
  }
}

bool FunctionStateMarketData::isNeedShowPushMarketAppInfo() const {
  if (!showingAllowed() || !marketAppDic_.isDictionary() || marketAppDic_.count() == 0) return false;
  if (!(marketAppDic_["code"] == Value("0")) || !(marketAppDic_["flag"] == Value("1"))) return false;
  const Value data = marketAppDic_["data"];
  if (!data.isDictionary() || !promotedAllTexts(data["r_word"]) || !promotedAllTexts(data["l_word"])) return false;
  return data["type"].isText() && data["info"].isDictionary() && isInfoDictionaryLegal(data["info"], data["type"].text());
}

Value FunctionStateMarketData::promotedApp() const { return isNeedShowPushMarketAppInfo() ? getMarketAppDic() : Value(); }

// --- The web market ---------------------------------------------------------------------------------

bool WebMarketSwitch::getWebViewDisplayFlag() { return platform::UserDefaults::standard().boolForKey(kDisplayFlagKey); }

void WebMarketSwitch::setWebViewDisplayFlag(bool show) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setInteger(show ? 1 : 0, kDisplayFlagKey);
  defaults.synchronize();
}

std::string WebMarketSwitch::loadingUrl() {
  const std::string stored = platform::UserDefaults::standard().stringForKey(kLoadingUrlKey).value_or("");
  return stored.empty() ? CommomURL::sharedMyURL().get_NotDefine_APPMARKET_DEBUG_HostNew_Url() + "/app/" : stored;
}

std::optional<bool> WebMarketSwitch::decide(const platform::Dictionary& reply) {
  auto field = [&](const char* key) {
    auto found = reply.find(key);
    return found == reply.end() ? Value() : found->second;
  };
  if (field("code").integerValue() != 0) return std::nullopt;
  if (field("flag").integerValue() != 1) return false;
  const CvnApp& app = CvnApp::currentApp();
  const Value object(platform::Dictionary{
      {"appChannel", static_cast<std::int64_t>(app.appChannel())},
      {"deviceVersion", promotedLeadingNumber(app.systemVersion())},
      {"appVersion", promotedLeadingNumber(app.appVersion().substr(0, 3))},
      {"cvnApp", Value(std::const_pointer_cast<CvnApp>(app.shared_from_this()))},
      {"environment", medalCheckValuePort().get()->medalCountersCopy()},
      {"info", Value(std::static_pointer_cast<platform::ValueObject>(std::make_shared<CommonJudgeInfo>()))},
      {"setting", Value(std::static_pointer_cast<platform::ValueObject>(CAppSetting::sharedInstance().shared_from_this()))},
  });
  std::string error;
  std::shared_ptr<const platform::Predicate> pattern = platform::Predicate::parse(field("pattern_str").stringValue(), {}, &error);
  if (!pattern) {
    platform::log("market", "web market rule not read: " + error);
    return false;
  }
  const std::optional<bool> holds =
      pattern->tryEvaluate(object, {}, nullptr, platform::Predicate::KeyReading::Strict);
  const std::string url = field("url").isText() ? field("url").text() : "";
  if (!holds.value_or(false) || !webMarketIsWebUrl(url)) return false;
  platform::UserDefaults::standard().setObject(Value(url), kLoadingUrlKey);
  return true;
}

void WebMarketSwitch::checkWhichViewWillDisplay(const platform::Dictionary& reply) {
  std::optional<bool> decision = decide(reply);
  if (decision) setWebViewDisplayFlag(*decision);
}
