#pragma once
// The server's list of push messages for the message center. The version manifest carries the
// list's index under "p.v"; when it is above the index this device last took, the list is fetched
// and every item stamped ("t.s") later than the last stamp taken is handed to the producers as
// "hasNewPushMessage.notification", which store it as a type-400 message. `pushMessageItemHelper`
// reads the fields of one item.
//
// The answer is bounded before work is done on it: a body that is not JSON, neither a list nor an
// object, or longer than kMaximumItems items is refused with a log line, and an item whose stamp is
// not a 64-bit integer (or decimal text of one) is skipped; none of these moves the stored index or
// stamp. A list taken keeps its index and newest stamp only once the store's file holds its
// messages, so a list whose write the program's end leaves is asked for again at the next launch.
// The answer is parsed on a worker, which the program's end does not wait for; the feed itself is
// main thread only, created by the manifest client's first check.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

class pushMessageItemHelper {
 public:
  static platform::Value titles(const platform::Value& item) { return item["t"]; }
  static platform::Value contents(const platform::Value& item) { return item["c"]; }
  static platform::Value languageIndexs(const platform::Value& item) { return item["l.i"]; }
  static std::string title(const platform::Value& item);
  static std::string content(const platform::Value& item);
  static platform::Value predicateCheck(const platform::Value& item) { return item["exp"]; }
  static std::int64_t type(const platform::Value& item) { return item["s"].integerValue(); }
  static platform::Value url(const platform::Value& item) { return item["u"]; }
  static platform::Value typeurl(const platform::Value& item) { return item["t.u"]; }
  // "icon" when it is a text, else a single space.
  static std::string iconName(const platform::Value& item);
};

class pushMessageDataSource final : public kHttpRequestDelegate {
 public:
  static constexpr const char* kNewPushMessageNotification = "hasNewPushMessage.notification";
  static constexpr const char* kLastTimeStampKey = "POST_MESSAGE_TIME_STAMP";
  static constexpr std::int32_t kListRequestTag = 1;
  // More items than any list the server publishes: a longer answer is refused whole.
  static constexpr std::size_t kMaximumItems = 1000;

  static pushMessageDataSource& sharedSingleton();
  pushMessageDataSource();
  ~pushMessageDataSource() override;
  pushMessageDataSource(const pushMessageDataSource&) = delete;
  pushMessageDataSource& operator=(const pushMessageDataSource&) = delete;

  // The manifest client's call a turn after each manifest; creates the feed on its first call.
  static void checkIsNeedUpdate();
  void onCheckUpdate(const platform::Value& manifest);
  void dwonloadUrl(const std::string& url, std::int32_t tag);

  // JSON text to a value; nil when it does not parse.
  static platform::Value _stringToObject(const std::optional<std::string>& text);
  // The answer as a list of items: a list as it is, one object as a list of one; nothing for
  // anything else or a list over the bound.
  static std::optional<platform::Array> _stringToArray(const platform::Value& answer);
  // "t.s" as a 64-bit integer, read as the phone reads one (a text's leading number, 0 without one;
  // a fraction's whole part); -1 when absent or empty; nothing past 64 bits, or for anything but a
  // number or a text.
  static std::optional<std::int64_t> _getTimeStamp(const platform::Value& item);
  static std::int64_t _getLastTimeStamp();
  static void _setLastTimeStamp(std::int64_t stamp);
  void _doUpdateWithUpdateInfo(const platform::Array& items);

  bool isCheckUpdateWithVersionsManage() const { return isCheckUpdateWithVersionsManage_; }
  bool isCheckUpdateIng() const { return isCheckUpdateIng_; }

 private:
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void endRequest(kHttpRequest& request);
  // Parses the list's answer on a worker, then takes its items here, on the main thread.
  void readListAnswer(std::optional<std::string> text);
  void takeListAnswer(const platform::Value& answer);
  void endWithTheApplication();

  bool isCheckUpdateWithVersionsManage_ = false;
  bool isCheckUpdateIng_ = false;
  bool ended_ = false;  // the application ends: answers still coming are dropped
  std::int64_t serverMessageIndex_ = -1;
  std::shared_ptr<httpRequestWithASI> request_;
  platform::WeakSelf weakSelf_{this};  // the store's call once a list is written is skipped once it goes
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
