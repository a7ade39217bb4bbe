/*
 * Sends the registration and the withdrawal of push notices as form posts and reports the outcome
 * to the caller's success or failure action. Both calls fill the form and hand the request to
 * addNetworkOperation, which notes target and actions in running_ under the request's address and
 * queues it. When it ends, requestEnded takes the entry out again and calls one action at most; a
 * cancelled request calls none. extractIdentity stands apart and opens a PKCS#12 identity with the
 * pass phrase of the information file.
 */
#include "messages/center/apns_helper.h"

#include <array>
#include <utility>

#include "net/config/commom_url.h"
#include "net/request/answer_limits.h"
#include "platform/foundation/log.h"
#include "platform/foundation/singleton.h"
#include "platform/net/http_cache.h"
#include "shell/context/cvn_app.h"

namespace {

// The size has to match the names: too small does not compile, too large leaves null pointers at
// the end for fillForm to look up.
constexpr std::array<const char*, 27> kApnsRegistrationFields = {
    "appflag",  "version",  "devicemodel", "devicename", "deviceversion",  "devicetoken",  "deviceuid",
    "badge",    "alert",    "sound",       "timerangestart", "timerangeend", "enable",       "channel",
    "isow",     "lan",      "idfa",        "msgid",      "we",             "country",      "timezone",
    "citycode", "provincial", "city",      "corf",       "district",       "tz"};

constexpr std::array<const char*, 11> kApnsWithdrawalFields = {
    "appflag",        "version",      "devicetoken", "badge",         "alert", "sound",
    "timerangestart", "timerangeend", "enable",      "deviceversion", "idfa"};

}  // namespace

APNSHelper& APNSHelper::Instance() { return platform::Singleton<APNSHelper>::get("messages.APNSHelper"); }

// Making the client also puts the shared disk cache to use for every request that does not choose,
// following the servers' cache headers.
APNSHelper::APNSHelper() : queueInstance_(std::make_unique<platform::HttpQueue>(1)) {
  platform::HttpCache::shared().setUsedByDefault(true);
}

APNSHelper::~APNSHelper() { cancelAllOperations(); }

std::span<const char* const> APNSHelper::registrationFieldOrder() { return kApnsRegistrationFields; }

std::span<const char* const> APNSHelper::withdrawalFieldOrder() { return kApnsWithdrawalFields; }

void APNSHelper::fillForm(platform::HttpRequest& request, std::span<const char* const> order,
                          const platform::Dictionary& reqData) {
  platform::HttpRequestOptions& options = request.options();
  options.url = CommomURL::sharedMyURL().get_APN_URL1();
  options.method = "POST";
  options.textEncoding = "UTF-8";
  options.timeoutSeconds = kTimeoutSeconds;
  options.persistentConnection = false;
  options.cachePolicy = platform::CachePolicy::ignoreCache;
  options.maxBodyBytes = answer_limits::kServerAnswerBytes;
  // The list decides what is sent and in which order: a key of reqData that it lacks is left out
  // of the form, and so is a listed one that is missing or nil.
  for (const char* name : order) {
    auto field = reqData.find(name);
    if (field == reqData.end() || field->second.isNil()) continue;
    options.addFormField(name, field->second.stringValue());
  }
  // Starts from the request's own userInfo, because setUserInfo replaces it and a caller's request
  // may carry entries already.
  platform::Dictionary userInfo = request.userInfo();
  userInfo["reqDate"] = platform::Value(reqData);
  userInfo["url"] = platform::Value(options.url);
  request.setUserInfo(std::move(userInfo));
}

void APNSHelper::requestActiveAPNS(std::shared_ptr<platform::HttpRequest> request, std::shared_ptr<void> target,
                                   Action actionSuccess, Action actionFailed, const platform::Dictionary& reqData) {
  if (!request) request = platform::HttpRequest::create();
  fillForm(*request, kApnsRegistrationFields, reqData);
  addNetworkOperation(std::move(request), std::move(target), std::move(actionSuccess), std::move(actionFailed));
}

void APNSHelper::requestDeactiveAPNS(std::shared_ptr<void> target, Action actionSuccess, Action actionFailed,
                                     const platform::Dictionary& reqData) {
  std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::create();
  fillForm(*request, kApnsWithdrawalFields, reqData);
  addNetworkOperation(std::move(request), std::move(target), std::move(actionSuccess), std::move(actionFailed));
}

void APNSHelper::addNetworkOperation(std::shared_ptr<platform::HttpRequest> request, std::shared_ptr<void> target,
                                     Action actionSuccess, Action actionFailed) {
  // Noted before the request is queued, so that even one ending at once finds its entry. The entry
  // keeps the target alive until then.
  running_[request.get()] = {std::move(target), std::move(actionSuccess), std::move(actionFailed)};
  request->onFinished([](platform::HttpRequest& ended) {
    const int status = ended.response().status;
    // A finished exchange is not yet a success: a 404 arrives here and goes to the failure action.
    APNSHelper::Instance().requestEnded(ended, status >= 200 && status < 300);
  });
  request->onFailed([](platform::HttpRequest& ended) { APNSHelper::Instance().requestEnded(ended, false); });
  queueInstance_->add(std::move(request));
}

void APNSHelper::cancelAllOperations() {
  queueInstance_->cancelAll();
  // Ends reported after this find no entry and return without calling an action.
  running_.clear();
}

void APNSHelper::requestEnded(platform::HttpRequest& request, bool succeeded) {
  auto found = running_.find(&request);
  if (found == running_.end()) return;
  // Moved out and erased before the action runs, so an action may start or cancel requests without
  // touching the entry in use; the local copy holds the target until the action returns.
  Operation operation = std::move(found->second);
  running_.erase(found);
  if (request.isCancelled()) return;
  if (!succeeded) {
    platform::log("push", "registration request ended without success, status " +
                              std::to_string(request.response().status));
  }
  const Action& action = succeeded ? operation.actionSuccess : operation.actionFailed;
  if (action) action(request);
}

std::optional<platform::crypto::Identity> APNSHelper::extractIdentity(std::span<const std::uint8_t> pkcs12Data) {
  const platform::Value phrase = CvnApp::currentApp().infoValue(kPkcs12PassPhraseKey);
  // A missing or empty phrase stops here with nullopt; the log names the key, not the phrase.
  if (!phrase.isText() || phrase.text().empty()) {
    platform::log("push", std::string("identity import: the information file has no ") + kPkcs12PassPhraseKey);
    return std::nullopt;
  }
  std::string error;
  std::optional<platform::crypto::Identity> identity = platform::crypto::importPkcs12(pkcs12Data, phrase.text(), &error);
  if (!identity) platform::log("push", "identity import failed: " + error);
  return identity;
}
