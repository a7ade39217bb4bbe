/*
 * Keeps the server's configuration for the WeChat item and answers from it whether the item shows,
 * what it is called and whether a campaign is running. The last accepted answer is loaded from the
 * user defaults at construction, so the item works before any request. requestWechatItemInfo sends
 * at most one request at a time, and the callbacks pass a good answer to acceptAnswerText, which
 * checks, stores and announces it. The getters read the stored answer afresh on each call, so they
 * change as soon as a new one is accepted.
 */
#include "apps/modules/we_chat_show_data.h"

#include "appearance/skin/skin_manager.h"
#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/helpers/valide_object.h"
#include "net/config/commom_url.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

namespace {

// Gives no time for a value that is not text or does not fit the pattern; isHaveActivity then
// treats the campaign as not running.
std::optional<double> weChatCampaignTime(const platform::Value& text) {
  if (!text.isText()) return std::nullopt;
  const platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
  std::optional<platform::Date> date = formatter.dateFromString(text.text());
  if (!date) return std::nullopt;
  return date->since1970();
}

}  // namespace

WeChatShowData& WeChatShowData::sharedSingleton() {
  return platform::Singleton<WeChatShowData>::get("apps.WeChatShowData");
}

WeChatShowData::WeChatShowData() : weChatData_(platform::UserDefaults::standard().dictionaryForKey(kLastDataKey)) {}

WeChatShowData::~WeChatShowData() {
  // The request may outlive this object, and its callback must not reach it then.
  if (request_) request_->setDelegate(nullptr);
}

bool WeChatShowData::isShowWeChatItem() const {
  return LanguageCheck::isSimplifiedChinese() && weChatData_["isshow"] == platform::Value("1");
}

bool WeChatShowData::isHaveActivity() const {
  if (weChatData_["isevents"] != platform::Value("1") || !isShowWeChatItem()) return false;
  const platform::Value data = weChatData_["data"];
  const std::optional<double> start = weChatCampaignTime(data["std"]);
  const std::optional<double> end = weChatCampaignTime(data["endd"]);
  if (!start || !end) return false;
  const double now = platform::nowSince1970();
  // Both ends belong to the window, so a campaign still runs in the second it starts and at the
  // exact end time.
  return *start <= now && now <= *end;
}

std::optional<std::string> WeChatShowData::dataText(const char* key) const {
  const platform::Value value = weChatData_["data"][key];
  if (!value.isText()) return std::nullopt;
  return value.text();
}

std::string WeChatShowData::getWeChatItemName() const {
  // The default name stands for having no answer at all. An answer without a name gives empty text
  // instead, and callers have to deal with that.
  if (weChatData_.count() == 0) return kDefaultName;
  return dataText("name").value_or(std::string());
}

std::optional<std::string> WeChatShowData::getIconURL() const { return dataText("icon"); }

std::shared_ptr<platform::Image> WeChatShowData::getWeChatIconImage(platform::PixelSides drawn) const {
  if (std::optional<std::string> icon = getIconURL(); icon && !icon->empty()) {
    // A picture not yet decoded into the cache falls through to the default icon; nothing is
    // loaded here.
    if (std::shared_ptr<platform::Image> cached = platform::ImageCache::shared().cachedImage(*icon, drawn)) return cached;
  }
  return UIImage_Skin::imageForName(kDefaultIcon);
}

std::optional<std::string> WeChatShowData::getWeChatItemActivityURL() const { return dataText("url"); }

bool WeChatShowData::isClick() const { return platform::UserDefaults::standard().boolForKey(kIsClickKey); }

void WeChatShowData::setIsClick(bool clicked) {
  platform::UserDefaults::standard().setBool(clicked, kIsClickKey);
  platform::UserDefaults::standard().synchronize();
}

bool WeChatShowData::dataDicIsLegal(const platform::Value& answer) {
  const platform::Dictionary* top = answer.asDictionary();
  if (!top) return false;
  if (!ValideObject::isStringClassOfObjectCanEmpty(answer["isshow"]) ||
      !ValideObject::isStringClassOfObjectCanEmpty(answer["isevents"])) {
    return false;
  }
  const platform::Value data = answer["data"];
  if (!ValideObject::isDictionaryClassOfObject(data) || data.count() == 0) return false;
  if (!ValideObject::isStringClassOfObjectCanEmpty(data["std"])) return false;
  // One value that is not text refuses the whole answer, even under a key this class does not
  // read.
  for (const auto& [key, value] : data.dictionaryItems()) {
    if (!ValideObject::isStringClassOfObjectCanEmpty(value)) return false;
  }
  return true;
}

std::string WeChatShowData::requestUrl() const {
  const std::string base = CommomURL::sharedMyURL().get_AppModuleItem_WeiChatShowRequst_Url();
  if (base.empty()) return {};
  const CvnApp& app = CvnApp::currentApp();
  // Each value escaped as a query component, as the other older query tails are.
  auto escaped = [](const std::string& text) { return platform::Value(NSString_CvnExtension::urlEncode(text)); };
  return platform::format("%@?ver=%@&lang=%@&token=%@&jb=%d",
                          {platform::Value(base), escaped(app.appInternalVersion()), escaped(app.currentLanguage()),
                           escaped(common::deviceToken("")), platform::Value(app.isJailBreakDevice() ? 1 : 0)});
}

void WeChatShowData::requestWechatItemInfo() {
  if (!LanguageCheck::isSimplifiedChinese() || isRequesting_) return;
  const double now = platform::nowSince1970();
  if (lastRequestTime_ && now - *lastRequestTime_ < kRequestSpacingSeconds) return;
  const std::string url = requestUrl();
  if (url.empty()) return;
  isRequesting_ = true;
  // Noted before the outcome is known, so a failed request also uses up the spacing.
  lastRequestTime_ = now;
  // Detaches the previous request, so a late callback from it cannot clear the flag of the new
  // one.
  if (request_) request_->setDelegate(nullptr);
  request_ = httpRequestWithASI::create();
  request_->setURL(url);
  request_->setTag(kRequestTag);
  request_->setDelegate(this);
  request_->start();
}

void WeChatShowData::requestFinished(kHttpRequest& request) {
  isRequesting_ = false;
  if (request.tag() != kRequestTag) return;
  // Integer division keeps the class of the status: 204 gives 2 and passes, 304 gives 3 and is
  // dropped.
  if (request.responseStatusCode() / 100 != 2) {
    platform::log("apps", platform::format("WeChat item: status %d, answer dropped", {request.responseStatusCode()}));
    return;
  }
  std::optional<std::string> text = request.responseStringWithUtf8();
  if (text) acceptAnswerText(*text);
}

// Without this the flag would stay set and no request would go out until the next launch.
void WeChatShowData::requestFailed(kHttpRequest&) { isRequesting_ = false; }

void WeChatShowData::acceptAnswerText(const std::string& text) {
  if (text.empty()) return;
  const platform::Value answer = platform::parseJSON(text);
  if (!dataDicIsLegal(answer)) {
    platform::log("apps", "WeChat item: answer is not a valid configuration, dropped");
    return;
  }
  platform::UserDefaults::standard().setObject(answer, kLastDataKey);
  // Has to be read before the new answer replaces the old one, or the comparison below would find
  // no change.
  const platform::Value oldStart = weChatData_["data"]["std"];
  weChatData_ = answer;
  // A nil old start means there was no earlier answer, which counts as a new campaign.
  // isHaveActivity reads weChatData_, so it must run after the assignment above.
  if (oldStart.isNil() || oldStart != answer["data"]["std"]) {
    setIsClick(false);
    if (isHaveActivity()) CAppSetting::sharedInstance().setIsShowRedBadgeOnMore(true);
  }
  // Sent for each accepted answer, even one equal to the last.
  platform::NotificationCenter::defaultCenter().post(kRefreshNotification);
}
