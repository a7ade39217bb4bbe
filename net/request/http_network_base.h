#pragma once
// A thin market network item over the request wrapper: one GET whose answer its delegate checks in
// one of three forms (bytes, UTF-8 text or parsed JSON, asked in that order of preference) before
// the item hands it on with a complete type: 0 good, 1 refused by the check, -1 no answer (a
// failed request or an error status).
//
// Create items with create(); a started item keeps itself alive until its result.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

class kHttpNetWorkBase;

// Each check is optional: the default answers nothing, meaning "not checked in this form".
class kHttpNetWorkBaseDelegate {
 public:
  virtual ~kHttpNetWorkBaseDelegate() = default;
  virtual std::optional<bool> checkResponseData(kHttpNetWorkBase&, const platform::Data&) { return std::nullopt; }
  virtual std::optional<bool> checkResponseString(kHttpNetWorkBase&, const std::string&) { return std::nullopt; }
  virtual std::optional<bool> checkResponseJson(kHttpNetWorkBase&, const platform::Value&) { return std::nullopt; }
  virtual void responseObject(kHttpNetWorkBase&, const platform::Value& /*object*/, int /*completeType*/) {}
};

class kHttpNetWorkBase final : private kHttpRequestDelegate, public std::enable_shared_from_this<kHttpNetWorkBase> {
 public:
  static constexpr const char* kInFlightName = "kHttpNetWorkBase";
  static constexpr int kCompleteGood = 0;
  static constexpr int kCompleteRefused = 1;
  static constexpr int kCompleteFailed = -1;

  static std::shared_ptr<kHttpNetWorkBase> create();
  ~kHttpNetWorkBase() override;

  void start(const std::string& url);
  // The parsed JSON of the text; nil for no text or a parse error.
  static platform::Value jsonStringToObject(const std::optional<std::string>& text);

  kHttpNetWorkBaseDelegate* delegate() const { return delegate_; }
  void setDelegate(kHttpNetWorkBaseDelegate* delegate) { delegate_ = delegate; }
  std::int32_t tag() const { return tag_; }
  void setTag(std::int32_t tag) { tag_ = tag; }
  const platform::Value& userinfo() const { return userinfo_; }
  void setUserinfo(platform::Value userinfo) { userinfo_ = std::move(userinfo); }
  std::shared_ptr<kHttpRequest> httpObject() const { return httpObject_; }

 private:
  kHttpNetWorkBase() = default;

  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void handOn(const platform::Value& object, int completeType);

  kHttpNetWorkBaseDelegate* delegate_ = nullptr;  // not owned: the requester clears it before it goes
  std::int32_t tag_ = 0;
  platform::Value userinfo_;
  std::shared_ptr<httpRequestWithASI> httpObject_;
};
