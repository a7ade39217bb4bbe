#include "messages/center/jail_break_device_version_popularize.h"

#include <optional>
#include <utility>

#include "common/foundation/feed_versions.h"
#include "common/foundation/server_links.h"
#include "common/helpers/language_check.h"
#include "messages/center/messages_manage.h"
#include "net/config/commom_url.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/stored_time.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/image_cache.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kPromotionLogArea = "messages";
// The module preview of the edition, and its download button.
constexpr int kEditionPreviewTag = 2;
constexpr int kDownloadButton = 1;

struct PromotionFlags {
  bool decided = false;
  bool shown = false;
};

PromotionFlags& promotionFlags() {
  static PromotionFlags* flags = [] {
    auto* made = new PromotionFlags();  // never destroyed: read by delayed calls at any time
    platform::registerReset("messages.JailBreakDeviceVersionPopularize", [made] { *made = PromotionFlags(); });
    return made;
  }();
  return *flags;
}

// The first kMostPreviews addresses of the configuration's "u.s"; the others are logged.
std::vector<std::string> boundedPreviews(const platform::Value& config) {
  std::vector<std::string> previews;
  const platform::Array* urls = config["u.s"].asArray();
  if (urls == nullptr) return previews;
  std::size_t pastTheBound = 0;
  for (const platform::Value& url : *urls) {
    if (!url.isText()) continue;
    if (previews.size() < JailBreakDeviceVersionPopularize::kMostPreviews) {
      previews.push_back(url.text());
    } else {
      ++pastTheBound;
    }
  }
  if (pastTheBound > 0) {
    platform::log(kPromotionLogArea, "promotion configuration: " + std::to_string(pastTheBound) +
                                         " preview addresses past the bound of " +
                                         std::to_string(JailBreakDeviceVersionPopularize::kMostPreviews) +
                                         " not fetched");
  }
  return previews;
}

std::int64_t configInteger(const platform::Value& config, const char* key, std::int64_t fallback) {
  const platform::Value value = config[key];
  return value.isNil() ? fallback : value.integerValue();
}

}  // namespace

JailBreakDeviceVersionPopularize::JailBreakDeviceVersionPopularize() { loadConfig(); }

JailBreakDeviceVersionPopularize::~JailBreakDeviceVersionPopularize() {
  if (request_) request_->setDelegate(nullptr);
  platform::cancelPerformRequests(this);
}

bool JailBreakDeviceVersionPopularize::isDecided() { return promotionFlags().decided; }
bool JailBreakDeviceVersionPopularize::isShown() { return promotionFlags().shown; }

void JailBreakDeviceVersionPopularize::start(double delay) {
  auto promotion = std::make_shared<JailBreakDeviceVersionPopularize>();
  promotion->selfHold_ = promotion;
  platform::performAfterDelay(promotion.get(), "start", {}, delay, [promotion] { promotion->start(); });
}

void JailBreakDeviceVersionPopularize::start() {
  checkIsInstallJailBreakVersion();
  checkUpdateConfig();
  if (!isCheckUpdateIng_) selfHold_.reset();
}

std::string JailBreakDeviceVersionPopularize::configPath() {
  return platform::Sandbox::current().documentsPath() + "/" + kConfigFileName;
}

namespace {
const platform::KeptPlace editionConfigKept(&JailBreakDeviceVersionPopularize::configPath);
}  // namespace

void JailBreakDeviceVersionPopularize::loadConfig() {
  platform::Value stored = platform::readPropertyList(configPath(), platform::PropertyListRoot::Dictionary);
  config_ = stored.isDictionary() ? stored : platform::Value(platform::Dictionary());
}

bool JailBreakDeviceVersionPopularize::saveConfig() const {
  std::string error;
  if (platform::writePropertyList(config_, configPath(), &error)) return true;
  platform::log(kPromotionLogArea, "promotion configuration not written: " + error);
  return false;
}

std::int64_t JailBreakDeviceVersionPopularize::configVersion() const { return configInteger(config_, "v", -1); }
std::int64_t JailBreakDeviceVersionPopularize::forceDisplay() const { return configInteger(config_, "f", 0); }
std::int64_t JailBreakDeviceVersionPopularize::keepDisplayCount() const {
  // A negative number of days would make every later launch show the recommendation.
  return platform::storedInterval(config_["k"]) ? configInteger(config_, "k", 3) : 3;
}

void JailBreakDeviceVersionPopularize::checkUpdateConfig() {
  if (isCheckUpdateIng_) return;
  isCheckUpdateIng_ = true;
  request_ = httpRequestWithASI::create();
  request_->setURL(CommomURL::appendOlderRequestArgs(
      CommomURL::sharedMyURL().get_Url_Appitem_JailBreakDeviceVersionPopularize()));
  request_->setDelegate(this);
  request_->setTag(kConfigRequestTag);
  request_->start();
}

void JailBreakDeviceVersionPopularize::doUpdateWithUpdateInfo(const platform::Value& answer) {
  const platform::Value choices = answer["o.u.s"];
  if (answer["v"].isNil() || answer["u.s"].isNil() || !choices.isArray() || choices.arrayItems().empty()) return;
  const std::optional<std::int64_t> version =
      feed_versions::readVersion(answer["v"], kPromotionLogArea, "promotion configuration");
  if (!version || *version <= configVersion()) return;
  // Every address of the old list, also those past the bound that an earlier build may have cached.
  if (const platform::Array* old = config_["u.s"].asArray()) {
    for (const platform::Value& url : *old) {
      if (url.isText()) platform::ImageCache::shared().removeKept(url.text());
    }
  }
  platform::Dictionary updated = config_.dictionaryItems();
  updated["u.s"] = answer["u.s"];
  updated["v"] = answer["v"];
  if (!answer["f"].isNil()) updated["f"] = answer["f"];
  if (!answer["k"].isNil()) updated["k"] = answer["k"];
  updated["o.u.s"] = choices;
  config_ = platform::Value(std::move(updated));
  saveConfig();
  if (forceDisplay() != 0) {
    platform::UserDefaults::standard().removeObjectForKey(kLastShownDateKey);
    promotionFlags().decided = false;
  }
}

void JailBreakDeviceVersionPopularize::checkIsInstallJailBreakVersion() {
  PromotionFlags& flags = promotionFlags();
  if (flags.decided || !LanguageCheck::isChinese()) return;
  CvnApp& app = CvnApp::currentApp();
  if (!app.isJailBreakDevice() || app.launchCount() < 2) return;
  flags.decided = true;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const std::optional<platform::Date> shown = defaults.dateForKey(kLastShownDateKey);
  const double now = platform::nowSince1970();
  const std::optional<double> last = shown ? platform::storedTimeSince1970(platform::Value(*shown), now) : std::nullopt;
  if (last && now - *last < static_cast<double>(keepDisplayCount()) * kSecondsPerDay) return;
  if (platform::Application::shared().canOpenURL(kEditionURL)) return;
  defaults.setObject(platform::Value(platform::Date::fromSince1970(now)), kLastShownDateKey);
  if (flags.shown) return;
  flags.shown = true;
  platform::performAfterDelay(&flags, "_showRecommendJailBreakDeviceVersion", {}, 1.0,
                              [] { MessagesManage::sharedSingleton().addRecommendAppMsg(5); });
}

void JailBreakDeviceVersionPopularize::_showRecommendJailBreakDeviceVersion() {
  MessagesManage::sharedSingleton().addRecommendAppMsg(5);
}

void JailBreakDeviceVersionPopularize::openDownloadUrl() {
  const platform::Array* choices = config_["o.u.s"].asArray();
  if (choices == nullptr) return;
  platform::Application& application = platform::Application::shared();
  for (const platform::Value& choice : *choices) {
    const std::string* test = choice["sc"].asText();
    const std::string* link = choice["d.u"].asText();
    if (test == nullptr || link == nullptr) continue;
    if (!test->empty() && !application.canOpenURL(*test)) continue;
    if (link->empty()) return;
    if (!server_links::isOpenableServerLink(*link)) {
      platform::log(kPromotionLogArea, "promotion download link dropped: its scheme may not be opened");
      return;
    }
    application.openURL(*link);
    return;
  }
}

void JailBreakDeviceVersionPopularize::AppModulePreviewViewControllerCloseButtonType(int previewTag, int buttonType) {
  if (previewTag == kEditionPreviewTag && buttonType == kDownloadButton) openDownloadUrl();
  // Let go on a later turn: this call still runs inside the object.
  if (selfHold_) platform::RunLoop::main().post([held = std::move(selfHold_)] {});
}

bool JailBreakDeviceVersionPopularize::tryDownloadJailBreakDeviceVersionPreviewViewImages(
    std::vector<std::string>* cached) {
  platform::ImageCache& cache = platform::ImageCache::shared();
  bool started = false;
  std::weak_ptr<JailBreakDeviceVersionPopularize> alive = weak_from_this();
  for (const std::string& url : boundedPreviews(config_)) {
    // Kept apart from the cache's trim and age clean, so that no other store's pictures push one
    // out to be fetched again at the next launch; a newer configuration removes them.
    cache.keep(url);
    // A look-up, not a decode: the preview decodes only the pictures it draws.
    if (cache.hasCachedImage(url)) {
      if (cached != nullptr) cached->push_back(url);
      continue;
    }
    started = true;
    cache.prefetchKept(url, [alive] {
      if (auto promotion = alive.lock()) promotion->checkAgainLater();
    });
  }
  return started;
}

void JailBreakDeviceVersionPopularize::checkAgainLater() {
  // The delayed check holds the promotion: one started on its own, whose hold on itself ends with
  // its request, lives until the check has run. One that no owner shares has no later.
  std::shared_ptr<JailBreakDeviceVersionPopularize> held = weak_from_this().lock();
  if (!held) return;
  platform::performAfterDelay(this, "checkIsInstallJailBreakVersion", {}, 1.0,
                              [held] { held->checkIsInstallJailBreakVersion(); });
}

void JailBreakDeviceVersionPopularize::requestFinished(kHttpRequest& request) {
  if (request.tag() == kConfigRequestTag) {
    const std::optional<std::string> text = request.responseStringWithUtf8();
    const platform::Value answer = text ? platform::parseJSON(*text) : platform::Value();
    // A server's error answer is no configuration, whatever its body.
    if (request.responseStatusCode() / 100 != 2) {
      platform::log(kPromotionLogArea, "promotion configuration: HTTP status " +
                                           std::to_string(request.responseStatusCode()) + "; ignored");
    } else if (answer.isDictionary()) {
      doUpdateWithUpdateInfo(answer);
    } else {
      platform::log(kPromotionLogArea, "promotion configuration: the answer is not a JSON object; ignored");
    }
    checkAgainLater();
  }
  endRequest(request);
}

void JailBreakDeviceVersionPopularize::requestFailed(kHttpRequest& request) {
  if (request.tag() == kConfigRequestTag) checkAgainLater();
  endRequest(request);
}

void JailBreakDeviceVersionPopularize::endRequest(kHttpRequest& request) {
  isCheckUpdateIng_ = false;
  request.setUserInfo(platform::Value());
  if (request_.get() == &request) request_.reset();
  // Let go on a later turn: this call still runs inside the object.
  if (selfHold_) platform::RunLoop::main().post([held = std::move(selfHold_)] {});
}
