/*
 * Holds one set of switches and runs the request that replaces it. downloadUrl makes the manager
 * the request's delegate; the finish callback filters the answer by tag, status and JSON kind and
 * passes what remains to the derived manager's acceptAnswer. Success and failure both end in
 * endRequest, which opens the way for the next check.
 */
#include "net/config/switch_config.h"

#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"

SwitchConfig::SwitchConfig(platform::Value dictionary)
    : config_(dictionary.isDictionary() ? std::move(dictionary) : platform::Value()) {}

bool SwitchConfig::isEmpty() const { return config_.count() == 0; }

// The caller learns of a failed write only from the result and the log; the set in memory is
// unaffected.
bool SwitchConfig::saveToFile(const std::string& path) const {
  std::string error;
  // A nil set is written as an empty dictionary, because readConfigFile expects a dictionary at
  // the root.
  if (platform::writePropertyList(config_.isNil() ? platform::Value(platform::Dictionary()) : config_, path, &error)) {
    return true;
  }
  platform::log("net", "cannot save the switches to " + path + ": " + error);
  return false;
}

bool SwitchConfig::boolForKey(std::string_view key) const { return config_[key].boolValue(); }

SwitchConfigManagerBase::SwitchConfigManagerBase(std::int32_t answerTag) : answerTag_(answerTag) {}

SwitchConfigManagerBase::~SwitchConfigManagerBase() {
  // The request is shared and may outlive this manager, so it must not keep a pointer to it.
  if (request_) request_->setDelegate(nullptr);
}

platform::Value SwitchConfigManagerBase::readConfigFile(const std::string& path) {
  return platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
}

void SwitchConfigManagerBase::downloadUrl(const std::string& url, std::int32_t tag, const platform::Value& userInfo) {
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  request->setDelegate(this);
  request->setTag(tag);
  if (!userInfo.isNil()) request->setUserInfo(userInfo);
  // Kept before the start, so that endRequest can recognise the request even if it ends at once.
  request_ = request;
  request->start();
}

void SwitchConfigManagerBase::requestFinished(kHttpRequest& request) {
  const int status = request.responseStatusCode();
  if (request.tag() == answerTag_ && status >= 200 && status < 300) {
    std::optional<std::string> text = request.responseStringWithUtf8();
    platform::Value answer = text ? platform::parseJSON(*text) : platform::Value();
    // The set is stored before endRequest lowers the flag, so whoever sees the loading ended finds
    // the new set in place.
    if (answer.isDictionary()) acceptAnswer(std::move(answer));
  }
  endRequest(request);
}

void SwitchConfigManagerBase::requestFailed(kHttpRequest& request) { endRequest(request); }

void SwitchConfigManagerBase::endRequest(kHttpRequest& request) {
  isCheckUpdateIng_ = false;
  request.setUserInfo(platform::Value());
  // An earlier request that ends late must not drop a newer one held here.
  if (request_.get() == &request) request_.reset();
}
