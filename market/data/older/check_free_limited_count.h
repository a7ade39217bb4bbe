#pragma once
// Which market generation the application builds (the newer one for a Chinese interface), and the
// one-time check behind the market tab's badge: fetch the market's first list and count the apps in
// it the device has not seen. The market-has-new flag in the user defaults remembers the badge.
//
// Main thread. A started check keeps itself alive until its one result; the delegate is held weakly
// and hears on the main thread, as does the completion.

#include <functional>
#include <memory>
#include <string>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

class CheckFreeLimitedCount;

class CheckFreeLimitedCountDelegate {
 public:
  virtual ~CheckFreeLimitedCountDelegate() = default;
  // success false on a failed request; appName empty when the list gave none.
  virtual void checkFreeLimitedCount(CheckFreeLimitedCount& check, bool success, int count,
                                     const std::string& appName) = 0;
};

class CheckFreeLimitedCount final : public std::enable_shared_from_this<CheckFreeLimitedCount>,
                                    private kHttpRequestDelegate {
 public:
  static constexpr const char* kMarketHasNewKey = "checkFreeLimitedCountMarketHasNew";
  static constexpr int kTagNewMarketIndex = 101;
  static constexpr int kTagLimitedFreeList = 102;
  using Completion = std::function<void(bool success, int count, const std::string& appName)>;

  static std::shared_ptr<CheckFreeLimitedCount> create();
  static bool isShowNewMarket();
  static bool marketHasNew();
  static void setMarketHasNew(bool hasNew);

  void setDelegate(std::weak_ptr<CheckFreeLimitedCountDelegate> delegate) { delegate_ = std::move(delegate); }
  // Called after the delegate with the same result.
  void setCompletion(Completion completion) { completion_ = std::move(completion); }
  // Sends the one request; false without a network (nothing is sent, no result follows).
  bool start();

  // The steps that finish each request kind (the request wrapper calls them).
  void onDwonloadNeedFreeLimitedUrlComplete(bool success, int count, const std::string& appName);
  void onDwonloadNeedFreeLimitedUrlComplete(bool success);
  const platform::Value& resultDict() const { return resultDict_; }

  ~CheckFreeLimitedCount() override;

 private:
  CheckFreeLimitedCount() = default;
  void onCheckFreeLimitedCountComplete(bool success, int count, const std::string& appName);
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void finishIndexReply(std::string text);
  void finishListReply(const std::string& text);

  std::weak_ptr<CheckFreeLimitedCountDelegate> delegate_;
  Completion completion_;
  platform::Value resultDict_;
  std::shared_ptr<httpRequestWithASI> request_;
  // Keeps a started check alive until its result.
  std::shared_ptr<CheckFreeLimitedCount> self_;
};
