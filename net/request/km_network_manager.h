#pragma once
// Owns the sender of the JSON request client, parses every answer as JSON and hands it back to the
// request that asked (the "request_handler" of the answer's user info), on the main thread.
//
// An answer with an error status goes to handleErrorResponse like a failed request, whatever its
// body: an error page is no answer. A body that declares no charset is read as UTF-8, the encoding
// of JSON.

#include <memory>

#include "net/request/km_http_request.h"
#include "platform/foundation/value.h"

class KMNetworkManager final : public platform::HttpRequestDelegate {
 public:
  // The owning service is only remembered, never called.
  explicit KMNetworkManager(const void* service);
  ~KMNetworkManager() override;
  KMNetworkManager(const KMNetworkManager&) = delete;
  KMNetworkManager& operator=(const KMNetworkManager&) = delete;

  const void* service() const { return service_; }
  // The sender the service hands to each request it makes.
  KMHttpRequest& httpRequest() { return *httpRequest_; }

  void handleJsonResponse(const platform::Value& json, const platform::Dictionary& info);
  void handleBadJsonResponse(const platform::Data& body, const platform::Dictionary& info);
  void handleErrorResponse(const platform::Dictionary& info);

 private:
  void requestFinished(platform::HttpRequest& request) override;
  void requestFailed(platform::HttpRequest& request) override;

  const void* service_;
  std::unique_ptr<KMHttpRequest> httpRequest_;
};
