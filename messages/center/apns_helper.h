#pragma once
// The push server's registration client: posts the device's push token with the user's push and
// weather preferences as a form to the push server, or withdraws them, one request at a time on a
// queue of its own, and tells each request's target how it ended.
//
// The form goes out in the server's field order, whatever order the caller's dictionary keeps;
// fields without a value are left out. A request that fails, times out (50 s) or ends with an HTTP
// status other than 2xx is a failure; a cancelled request tells nobody. The device token is part
// of the form only: it is never logged. Making the client puts the HTTP client's shared disk cache
// to use for the requests that do not choose.
//
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/pkcs12.h"
#include "platform/foundation/value.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"

class APNSHelper {
 public:
  using Action = std::function<void(platform::HttpRequest& request)>;

  static constexpr double kTimeoutSeconds = 50;
  // The key of the information file "cvnapp.info" that holds the identity file's pass phrase.
  static constexpr const char* kPkcs12PassPhraseKey = "pkcs12passphrase";

  static APNSHelper& Instance();
  APNSHelper();
  ~APNSHelper();
  APNSHelper(const APNSHelper&) = delete;
  APNSHelper& operator=(const APNSHelper&) = delete;

  // The registration form, the 27 fields in their order.
  static std::span<const char* const> registrationFieldOrder();
  // The withdrawal form, the 11 fields in their order.
  static std::span<const char* const> withdrawalFieldOrder();

  // Registration on the caller's request (its URL is set here); the target is kept alive while the
  // request runs and is handed back to the action.
  void requestActiveAPNS(std::shared_ptr<platform::HttpRequest> request, std::shared_ptr<void> target,
                         Action actionSuccess, Action actionFailed, const platform::Dictionary& reqData);
  // Withdrawal on a request of its own.
  void requestDeactiveAPNS(std::shared_ptr<void> target, Action actionSuccess, Action actionFailed,
                           const platform::Dictionary& reqData);
  void addNetworkOperation(std::shared_ptr<platform::HttpRequest> request, std::shared_ptr<void> target,
                           Action actionSuccess, Action actionFailed);
  // Cancels every queued or running request; no target hears of them.
  void cancelAllOperations();
  std::size_t runningOperationCount() const { return running_.size(); }

  // The identity of a PKCS#12 file, opened with the pass phrase of the information file; nothing
  // (logged, without the phrase) when the phrase is missing or the file does not open.
  static std::optional<platform::crypto::Identity> extractIdentity(std::span<const std::uint8_t> pkcs12Data);

 private:
  struct Operation {
    std::shared_ptr<void> target;
    Action actionSuccess;
    Action actionFailed;
  };
  static void fillForm(platform::HttpRequest& request, std::span<const char* const> order,
                       const platform::Dictionary& reqData);
  void requestEnded(platform::HttpRequest& request, bool succeeded);

  std::map<const platform::HttpRequest*, Operation> running_;
  std::unique_ptr<platform::HttpQueue> queueInstance_;
};
