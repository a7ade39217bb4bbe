/*
 * Routes each answer the sender reports to the request stored in that answer's user info. Failed
 * requests and error statuses go to handleErrorResponse, bodies that give no JSON value to
 * handleBadJsonResponse, and the rest to handleJsonResponse. The manager keeps no list of open
 * requests, since the user info carries the one to call.
 */
#include "net/request/km_network_manager.h"

#include "net/request/km_json_request.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/ui/application.h"

namespace {

// A null result means that nobody waits for the answer, and the callers then drop it. The returned
// pointer also keeps the request alive while its handler runs.
std::shared_ptr<KMJsonRequest> handlerOf(const platform::Dictionary& info) {
  return platform::valueFor(info, "request_handler").objectAs<KMJsonRequest>();
}

void hideActivityIndicator() { platform::Application::shared().setNetworkActivityIndicatorVisible(false); }

}  // namespace

KMNetworkManager::KMNetworkManager(const void* service)
    : service_(service), httpRequest_(std::make_unique<KMHttpRequest>()) {
  httpRequest_->setDelegate(this);
}

// httpRequest_ is destroyed after this body, so the pointer is cleared first; otherwise the sender
// would still point to a manager that is already being taken down.
KMNetworkManager::~KMNetworkManager() { httpRequest_->setDelegate(nullptr); }

void KMNetworkManager::handleJsonResponse(const platform::Value& json, const platform::Dictionary& info) {
  if (std::shared_ptr<KMJsonRequest> handler = handlerOf(info)) handler->handleJsonResponse(json);
}

void KMNetworkManager::handleBadJsonResponse(const platform::Data& body, const platform::Dictionary& info) {
  if (std::shared_ptr<KMJsonRequest> handler = handlerOf(info)) handler->handleBadJsonResponse(body);
}

void KMNetworkManager::handleErrorResponse(const platform::Dictionary& info) {
  if (std::shared_ptr<KMJsonRequest> handler = handlerOf(info)) handler->handleErrorResponse();
}

void KMNetworkManager::requestFinished(platform::HttpRequest& request) {
  hideActivityIndicator();
  const platform::HttpResponse& response = request.response();
  if (!response.isSuccessStatus()) {
    handleErrorResponse(request.userInfo());
    return;
  }
  // A handler that throws turns its answer into a bad one rather than ending the process.
  try {
    std::optional<std::string> text = response.text();
    platform::Value json = text ? platform::parseJSON(*text) : platform::Value();
    // A body without readable text was turned into nil above, so it takes this path too and
    // reaches the request as raw bytes.
    if (json.isNil()) {
      handleBadJsonResponse(response.body, request.userInfo());
    } else {
      handleJsonResponse(json, request.userInfo());
    }
  } catch (const std::exception& error) {
    platform::log("net", std::string("a JSON answer's handler failed: ") + error.what());
    // The request that threw is called a second time for the same answer, so its
    // handleBadJsonResponse must cope with whatever handleJsonResponse did before it threw.
    handleBadJsonResponse(response.body, request.userInfo());
  }
}

void KMNetworkManager::requestFailed(platform::HttpRequest& request) {
  hideActivityIndicator();
  handleErrorResponse(request.userInfo());
}
