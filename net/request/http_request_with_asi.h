#pragma once
// The request object through which most plain requests to the maker's servers go. It wraps one
// request of the HTTP client, runs it on one queue shared by the whole process (four at a time, a
// failure cancels nothing else), collects the body itself and hands the client's events on to its
// delegate, always on the main thread.
//
// Callers create a wrapper, set URL, delegate, tag and user info, call start() and may drop their
// reference at once: a started wrapper keeps itself alive until its finished or failed call. A
// delegate that goes away earlier must clear itself from the wrapper, which does not own it.
//
// An HTTP error status is no failure here: the request finishes and responseStatusCode() tells the
// status, so every caller that uses an answer checks it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/net/http_request.h"

namespace platform {
class HttpQueue;
}

class kHttpRequest;

// Every operation is optional. Each receives the wrapper, not the client's request.
class kHttpRequestDelegate {
 public:
  virtual ~kHttpRequestDelegate() = default;
  virtual void requestStarted(kHttpRequest&) {}
  virtual void requestDidReceiveResponseHeaders(kHttpRequest&, const platform::Dictionary& /*headers*/) {}
  virtual void requestDidReceiveData(kHttpRequest&, std::span<const std::uint8_t> /*chunk*/) {}
  virtual void requestFinished(kHttpRequest&) {}
  virtual void requestFailed(kHttpRequest&) {}
};

// What callers may hold of a request, so that any object offering it can stand in.
class kHttpRequest {
 public:
  virtual ~kHttpRequest() = default;
  virtual void start() = 0;
  virtual std::string url() const = 0;
  virtual void setURL(std::string url) = 0;
  // Form requests only: the file becomes the form part "log_file_key".
  virtual void addFile(const std::string& path) = 0;
  // Raw bytes appended to the body, on either kind of request.
  virtual void addData(std::span<const std::uint8_t> bytes) = 0;
  // Form requests only: one form field.
  virtual void setPostValue(const platform::Value& value, std::string key) = 0;
  // 0 for GET, 1 for any other method.
  virtual int requestMethod() const = 0;
  // Non-zero sends POST, 0 GET; the kind of request (form or plain) stays.
  virtual void setRequestMethod(int method) = 0;
  virtual bool isKeepReceiveData() const = 0;
  virtual void setKeepReceiveData(bool keep) = 0;
  // The body in the named charset ("UTF-8", "GBK"); nothing when there is no body or it does not
  // decode.
  virtual std::optional<std::string> responseString(std::string_view encoding) const = 0;
  // The body in the charset the answer declares, ISO Latin-1 when it declares none.
  virtual std::optional<std::string> responseString() const = 0;
  virtual std::optional<std::string> responseStringWithUtf8() const = 0;
  // The collected body, inflated when the answer came gzip-encoded; nothing when collecting is off,
  // nothing was collected or a compressed body does not inflate.
  virtual std::optional<platform::Data> responseData() const = 0;
  virtual int responseStatusCode() const = 0;
  // 0 no error, 1 the connection failed, 2 timed out, 3 anything else.
  virtual int httpRequestErrorType() const = 0;
  // The request failed because its answer passed the size limit (answer_limits.h): the server sent
  // what no reader takes, which callers refuse as a bad answer rather than a failed connection.
  virtual bool answerWasTooLarge() const = 0;
  virtual kHttpRequestDelegate* delegate() const = 0;
  virtual void setDelegate(kHttpRequestDelegate* delegate) = 0;
  virtual const platform::Value& userInfo() const = 0;
  virtual void setUserInfo(platform::Value userInfo) = 0;
  virtual std::int32_t tag() const = 0;
  virtual void setTag(std::int32_t tag) = 0;
};

class httpRequestWithASI final : public kHttpRequest,
                                 private platform::HttpRequestDelegate,
                                 public std::enable_shared_from_this<httpRequestWithASI> {
 public:
  static constexpr const char* kInFlightName = "httpRequestWithASI";
  // The client's own time-out for a request whose caller sets none.
  static constexpr double kDefaultTimeoutSeconds = 10;

  // The queue every wrapper runs on: four at a time, a failure cancels nothing else.
  static platform::HttpQueue& defaultASINetworkQueue();

  // A plain GET.
  static std::shared_ptr<httpRequestWithASI> create();
  // A form request for "POST", a plain one otherwise; the text becomes the method unchanged.
  static std::shared_ptr<httpRequestWithASI> createWithRequestType(std::string_view method);

  ~httpRequestWithASI() override;
  httpRequestWithASI(const httpRequestWithASI&) = delete;
  httpRequestWithASI& operator=(const httpRequestWithASI&) = delete;

  // The time-out of each attempt, and one more attempt after a time-out.
  void setTimeOutSeconds(unsigned seconds);
  // The answer's limit, sent and inflated, in place of answer_limits::kServerAnswerBytes.
  void setMaxAnswerBytes(std::int64_t bytes);
  bool isRedirected() const { return isRedirected_; }

  void start() override;
  std::string url() const override;
  void setURL(std::string url) override;
  void addFile(const std::string& path) override;
  void addData(std::span<const std::uint8_t> bytes) override;
  void setPostValue(const platform::Value& value, std::string key) override;
  int requestMethod() const override;
  void setRequestMethod(int method) override;
  bool isKeepReceiveData() const override { return isAutoKeepReceiveData_; }
  void setKeepReceiveData(bool keep) override { isAutoKeepReceiveData_ = keep; }
  // The property's own accessors of the same flag.
  bool isAutoKeepReceiveData() const { return isAutoKeepReceiveData_; }
  void setIsAutoKeepReceiveData(bool keep) { isAutoKeepReceiveData_ = keep; }
  std::optional<std::string> responseString(std::string_view encoding) const override;
  std::optional<std::string> responseString() const override;
  std::optional<std::string> responseStringWithUtf8() const override;
  std::optional<platform::Data> responseData() const override;
  int responseStatusCode() const override;
  int httpRequestErrorType() const override;
  bool answerWasTooLarge() const override;
  kHttpRequestDelegate* delegate() const override { return delegate_; }
  void setDelegate(kHttpRequestDelegate* delegate) override { delegate_ = delegate; }
  const platform::Value& userInfo() const override { return userInfo_; }
  void setUserInfo(platform::Value userInfo) override { userInfo_ = std::move(userInfo); }
  std::int32_t tag() const override { return tag_; }
  void setTag(std::int32_t tag) override { tag_ = tag; }

 private:
  httpRequestWithASI(bool isForm, std::string method);

  // The client's events.
  void requestStarted(platform::HttpRequest&) override;
  void requestWillRedirect(platform::HttpRequest&, const std::string& newUrl) override;
  void requestReceivedResponseHeaders(platform::HttpRequest&, int status, const platform::HttpHeaders&) override;
  void requestReceivedData(platform::HttpRequest&, std::span<const std::uint8_t> chunk, std::int64_t received,
                           std::int64_t expected) override;
  void requestFinished(platform::HttpRequest&) override;
  void requestFailed(platform::HttpRequest&) override;

  bool isAutoKeepReceiveData_ = true;
  bool isRedirected_ = false;
  const bool isForm_;
  std::shared_ptr<platform::HttpRequest> request_;
  kHttpRequestDelegate* delegate_ = nullptr;  // not owned: the requester clears it before it goes
  platform::Value userInfo_;
  platform::Data receiveData_;
  std::int64_t maxAnswerBytes_;
  std::int32_t tag_ = 0;
};
