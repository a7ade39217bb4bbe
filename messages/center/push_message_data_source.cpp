#include "messages/center/push_message_data_source.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/foundation/feed_versions.h"
#include "common/helpers/common.h"
#include "net/config/app_check_versions_manage.h"
#include "messages/center/messages_manage.h"
#include "net/config/commom_url.h"
#include "net/request/answer_limits.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"

namespace {

constexpr const char* kPushFeedLogArea = "messages";

// A text read as the phone reads a number from it: blanks skipped, a sign, the digits up to the
// first other character, 0 without any. A number past 64 bits is nothing: the phone would read
// the largest one, and no later item would ever be newer.
std::optional<std::int64_t> pushStampFromText(const std::string& text) {
  std::size_t at = text.find_first_not_of(" \t\n\r\f\v");
  if (at == std::string::npos) return 0;
  const bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

std::string pushMessageItemHelper::title(const platform::Value& item) {
  return common::findCurrentStringWithLanguagePack(titles(item), languageIndexs(item));
}

std::string pushMessageItemHelper::content(const platform::Value& item) {
  return common::findCurrentStringWithLanguagePack(contents(item), languageIndexs(item));
}

std::string pushMessageItemHelper::iconName(const platform::Value& item) {
  const std::string* icon = item["icon"].asText();
  return icon != nullptr ? *icon : std::string(" ");
}

pushMessageDataSource& pushMessageDataSource::sharedSingleton() {
  return platform::Singleton<pushMessageDataSource>::get("messages.pushMessageDataSource");
}

pushMessageDataSource::pushMessageDataSource() {
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      appCheckVersionsManage::kDidUpdateNotification, nullptr,
      [this](const platform::Notification& notice) { onCheckUpdate(platform::Value(notice.userInfo)); }));
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillTerminateNotification, nullptr,
      [this](const platform::Notification&) { endWithTheApplication(); }));
}

// A list still on its way at the application's end is dropped: taken in the end's last turns, it
// held the program's exit for a second and more under load, and its write would be left anyway.
void pushMessageDataSource::endWithTheApplication() {
  ended_ = true;
  if (request_) request_->setDelegate(nullptr);
}

pushMessageDataSource::~pushMessageDataSource() {
  if (request_) request_->setDelegate(nullptr);
  platform::cancelPerformRequests(this);
}

void pushMessageDataSource::checkIsNeedUpdate() {
  pushMessageDataSource& feed = sharedSingleton();
  if (feed.isCheckUpdateWithVersionsManage_) return;
  platform::Value manifest = appCheckVersionsManage::sharedSingleton().lastVersionsInfo();
  if (!manifest.isNil()) feed.onCheckUpdate(manifest);
}

void pushMessageDataSource::onCheckUpdate(const platform::Value& manifest) {
  isCheckUpdateWithVersionsManage_ = true;
  if (isCheckUpdateIng_) return;
  const std::optional<std::int64_t> index =
      feed_versions::readVersion(manifest["p.v"], kPushFeedLogArea, "push-message list");
  if (!index || CAppSetting::sharedInstance().pushMessageIndex() >= *index) return;
  isCheckUpdateIng_ = true;
  serverMessageIndex_ = *index;
  dwonloadUrl(CommomURL::appendOlderRequestArgs(CommomURL::sharedMyURL().get_Appitem_PushMessage()), kListRequestTag);
}

void pushMessageDataSource::dwonloadUrl(const std::string& url, std::int32_t tag) {
  request_ = httpRequestWithASI::create();
  request_->setURL(url);
  request_->setDelegate(this);
  request_->setTag(tag);
  // A full list in every language is larger than the other configuration answers.
  if (tag == kListRequestTag) request_->setMaxAnswerBytes(answer_limits::kPushMessageListBytes);
  request_->start();
}

platform::Value pushMessageDataSource::_stringToObject(const std::optional<std::string>& text) {
  return text ? platform::parseJSON(*text) : platform::Value();
}

std::optional<platform::Array> pushMessageDataSource::_stringToArray(const platform::Value& answer) {
  if (answer.isDictionary()) return platform::Array{answer};
  const platform::Array* items = answer.asArray();
  if (items == nullptr) {
    platform::log(kPushFeedLogArea, "push-message list: the answer is neither a list nor an object; ignored");
    return std::nullopt;
  }
  if (items->size() > kMaximumItems) {
    platform::log(kPushFeedLogArea, "push-message list: " + std::to_string(items->size()) + " items; refused");
    return std::nullopt;
  }
  return *items;
}

std::optional<std::int64_t> pushMessageDataSource::_getTimeStamp(const platform::Value& item) {
  const platform::Value stamp = item["t.s"];
  if (stamp.isNil()) return -1;
  if (const std::string* text = stamp.asText()) return text->empty() ? -1 : pushStampFromText(*text);
  if (!stamp.isNumber()) return std::nullopt;
  const double real = stamp.doubleValue();
  // 2^63 and beyond do not fit; a fraction counts its whole part, as the phone reads it.
  if (!std::isfinite(real) || std::fabs(real) >= 9.2233720368547758e18) return std::nullopt;
  if (std::trunc(real) != real) return static_cast<std::int64_t>(std::trunc(real));
  return stamp.integerValue();
}

std::int64_t pushMessageDataSource::_getLastTimeStamp() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (defaults.objectForKey(kLastTimeStampKey).isNil()) defaults.setInteger(-1, kLastTimeStampKey);
  return defaults.integerForKey(kLastTimeStampKey);
}

void pushMessageDataSource::_setLastTimeStamp(std::int64_t stamp) {
  platform::UserDefaults::standard().setInteger(stamp, kLastTimeStampKey);
}

void pushMessageDataSource::_doUpdateWithUpdateInfo(const platform::Array& items) {
  const std::int64_t last = _getLastTimeStamp();
  std::int64_t newest = last;
  MessagesManage& store = MessagesManage::sharedSingleton();
  {
    // The producers store each item, and the store writes once for the whole list.
    MessagesManage::ChangeBatch storeOnce(store);
    for (const platform::Value& item : items) {
      if (!item.isDictionary()) continue;
      const std::optional<std::int64_t> stamp = _getTimeStamp(item);
      if (!stamp) {
        platform::log(kPushFeedLogArea, "push-message list: an item's time stamp is not an integer; skipped");
        continue;
      }
      if (*stamp <= last) continue;
      platform::NotificationCenter::defaultCenter().post(kNewPushMessageNotification, nullptr, item.dictionaryItems());
      newest = std::max(newest, *stamp);
    }
  }
  if (newest == last) return;
  // The list's index and stamp are kept only once its messages are in the store's file: kept
  // before, a list whose write the program's end left was never asked for again. Until then the
  // check stays open, so that no manifest takes the same items twice.
  isCheckUpdateIng_ = true;
  store.whenStored([owner = weakSelf_.get(), this, index = std::exchange(serverMessageIndex_, -1), newest] {
    if (!owner.lock()) return;
    CAppSetting::sharedInstance().setPushMessageIndex(index);
    _setLastTimeStamp(newest);
    isCheckUpdateIng_ = false;
  });
}

void pushMessageDataSource::requestFinished(kHttpRequest& request) {
  const bool isList = request.tag() == kListRequestTag;
  const bool answered = request.responseStatusCode() / 100 == 2;
  if (isList && !answered) {
    platform::log(kPushFeedLogArea, "push-message list: HTTP status " + std::to_string(request.responseStatusCode()) +
                                        "; ignored");
  }
  std::optional<std::string> answer = isList && answered ? request.responseStringWithUtf8() : std::nullopt;
  endRequest(request);
  if (isList && answered) readListAnswer(std::move(answer));
}

// A full list in every language is megabytes of JSON: parsed on the main thread it held the program
// (and its answer to a quit) for a second and more, so it is parsed on a worker and the items are
// taken on the main thread. The check goes on until then.
void pushMessageDataSource::readListAnswer(std::optional<std::string> text) {
  std::shared_ptr<pushMessageDataSource> shared = platform::Singleton<pushMessageDataSource>::existing();
  if (shared.get() != this) {
    takeListAnswer(_stringToObject(text));
    return;
  }
  isCheckUpdateIng_ = true;
  std::weak_ptr<pushMessageDataSource> feed = shared;
  platform::DispatchQueue::global().async([feed, text = std::move(text)] {
    // The program's end does not wait for the parse: it is left, and the next launch asks again.
    bool left = false;
    platform::Value answer = platform::parseJSON(text.value_or(""), [&left] {
      left = left || platform::background_work::isFinishing();
      return !left;
    });
    if (left) return;
    platform::RunLoop::main().post([feed, answer = std::move(answer)] {
      if (std::shared_ptr<pushMessageDataSource> self = feed.lock()) self->takeListAnswer(answer);
    });
  });
}

void pushMessageDataSource::takeListAnswer(const platform::Value& answer) {
  if (ended_) return;
  isCheckUpdateIng_ = false;
  if (answer.isNil()) {
    platform::log(kPushFeedLogArea, "push-message list: the answer is not JSON; ignored");
  } else if (std::optional<platform::Array> items = _stringToArray(answer)) {
    _doUpdateWithUpdateInfo(*items);
  }
}

void pushMessageDataSource::requestFailed(kHttpRequest& request) { endRequest(request); }

void pushMessageDataSource::endRequest(kHttpRequest& request) {
  isCheckUpdateIng_ = false;
  request.setUserInfo(platform::Value());
  if (request_.get() == &request) request_.reset();
}
