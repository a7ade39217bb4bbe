#include "medals/store/remote_medal_abstract_with_id.h"

#include "medals/engine/medal_request_query.h"
#include "medals/store/medal_ui_abstract.h"
#include "medals/store/remote_medal_abstract.h"
#include "net/config/commom_url.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"

using platform::Value;

namespace {

constexpr unsigned kTimeoutSeconds = 10;

void refuse(const std::string& why) { platform::log("medals", "server medal texts: " + why + "; nothing changes"); }

}  // namespace

RemoteMedalAbstractWithID::~RemoteMedalAbstractWithID() {
  if (request_) request_->setDelegate(nullptr);
}

bool RemoteMedalAbstractWithID::downloadRemoteMedalByID(const platform::Array& ids) {
  remoteMedalIDArray_ = ids;
  const std::string address = CommomURL::sharedMyURL().get_RemoteMedalBackupReductionUrl();
  std::optional<std::string> idsText = platform::writeJSON(Value(ids));
  if (address.empty() || !idsText) return false;
  request_ = httpRequestWithASI::createWithRequestType("POST");
  request_->setURL(medalRequestWithQuery(address));
  request_->setTimeOutSeconds(kTimeoutSeconds);
  request_->setPostValue(Value(*idsText), "ids");
  request_->setDelegate(this);
  keepAlive_ = shared_from_this();
  request_->start();
  return true;
}

RemoteMedalAbstractWithID::Records RemoteMedalAbstractWithID::recordsOfAnswer(const std::optional<std::string>& body) {
  if (!body) return refuse("the answer is no UTF-8 text"), Records();
  if (body->size() > kMaximumAnswerBytes) return refuse("the answer is too big"), Records();
  Value answer = platform::parseJSON(*body);
  if (!answer.isDictionary()) return refuse("the answer is no JSON dictionary"), Records();
  if (!answer["errno"].isNumber() || answer["errno"].integerValue() != 0) return refuse("the answer reports an error"), Records();
  Value medals = answer["medals"];
  if (!medals.isArray() || medals.count() == 0) return refuse("the answer holds no medals"), Records();
  Records records;
  for (const Value& item : medals.arrayItems()) {
    if (!item.isDictionary()) {
      platform::log("medals", "server medal texts: an item that is no dictionary is passed over");
      continue;
    }
    records.push_back(MedalUiAbstract::uiAbstractWithRemoteMedalAbstract(RemoteMedalAbstract(item)));
  }
  return records;
}

void RemoteMedalAbstractWithID::requestFinished(kHttpRequest& request) {
  Records records;
  if (request.responseStatusCode() != 200) {
    refuse("the server answered " + std::to_string(request.responseStatusCode()));
  } else {
    records = recordsOfAnswer(request.responseStringWithUtf8());
  }
  if (!records.empty() && delegate_) delegate_(records);
  finish();
}

void RemoteMedalAbstractWithID::requestFailed(kHttpRequest&) {
  refuse("the request failed");
  finish();
}

void RemoteMedalAbstractWithID::finish() {
  if (request_) request_->setDelegate(nullptr);
  request_.reset();
  // Last: this may be the fetcher's last owner.
  std::shared_ptr<RemoteMedalAbstractWithID> self = std::move(keepAlive_);
}
