/*
 * Plays the part of the chat app's SDK within the process, with one shared object holding
 * registration, configuration and the handler. Sends and answers pass through canHandOff, which
 * names the first reason for refusal, and are journalled whether or not they go. Replies and
 * content requests are posted to the main run loop, so the handler is called after the requesting
 * call has returned.
 */
#include "platform/services/chat_app.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kChatAppService = "chatapp";

// Visitor that turns each alternative of ChatMediaObject into a journal entry tagged by "kind"; a
// new alternative needs an overload here or std::visit will not compile.
struct ObjectDescriber {
  Dictionary operator()(const std::monostate&) const { return {{"kind", "none"}}; }
  Dictionary operator()(const ChatImageObject& o) const { return {{"kind", "image"}, {"imageData", o.imageData}}; }
  Dictionary operator()(const ChatWebPageObject& o) const { return {{"kind", "webpage"}, {"url", o.url}}; }
  Dictionary operator()(const ChatMusicObject& o) const {
    return {{"kind", "music"}, {"url", o.url}, {"dataUrl", o.dataUrl}};
  }
  Dictionary operator()(const ChatVideoObject& o) const { return {{"kind", "video"}, {"url", o.url}}; }
  Dictionary operator()(const ChatAppExtendObject& o) const {
    return {{"kind", "appextend"}, {"url", o.url}, {"extInfo", o.extInfo}, {"fileData", o.fileData}};
  }
};

Dictionary describeContent(bool isText, const std::string& text, const ChatMediaMessage& message) {
  if (isText) return {{"isText", true}, {"text", text}};
  return {{"isText", false},
          {"title", message.title},
          {"description", message.description},
          {"thumbnail", message.thumbnail},
          {"object", std::visit(ObjectDescriber{}, message.object)}};
}

std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

}  // namespace

ChatApp& ChatApp::shared() {
  static ChatApp* instance = [] {
    // Never deleted, which is why the reset and the posted tasks can capture a bare pointer to it.
    auto* created = new ChatApp;
    registerReset("services.chatapp", [created] { created->reset(); });
    return created;
  }();
  return *instance;
}

void ChatApp::reset() {
  appId_.clear();
  installed_ = false;
  apiSupported_ = true;
  nextResponse_ = {};
  handler_ = nullptr;
  contentRequestPending_ = false;
}

bool ChatApp::registerApp(std::string appId) {
  recordServiceCall(kChatAppService, "registerApp", {{"appId", appId}});
  // An empty id is refused and leaves an earlier registration in place.
  if (appId.empty()) return false;
  appId_ = std::move(appId);
  return true;
}

bool ChatApp::openApp() {
  recordServiceCall(kChatAppService, "openApp", {{"installed", installed_}});
  return installed_;
}

// Expects refusal to be empty on entry, since an empty refusal is the success result. The order of
// the checks decides which reason is reported when several apply: an unregistered application with
// an empty text gets "not registered".
bool ChatApp::canHandOff(const ChatMediaMessage& message, bool isText, const std::string& text,
                         std::string& refusal) const {
  if (appId_.empty()) {
    refusal = "not registered";
  } else if (!isAPISupported()) {
    // isAPISupported is also false when the app is not installed, so the two causes are told apart
    // here.
    refusal = installed_ ? "interface not supported" : "not installed";
  } else if (isText ? text.empty() : std::holds_alternative<std::monostate>(message.object)) {
    // The limit itself is refused: 32768 bytes is too large, 32767 passes. A text skips this
    // check.
    refusal = "nothing to send";
  } else if (!isText && message.thumbnail.size() >= kChatThumbnailLimit) {
    refusal = "thumbnail too large";
  }
  return refusal.empty();
}

bool ChatApp::sendRequest(const ChatSendRequest& request) {
  std::string refusal;
  const bool handed = canHandOff(request.message, request.isText, request.text, refusal);
  Dictionary arguments = describeContent(request.isText, request.text, request.message);
  arguments["scene"] = static_cast<int>(request.scene);
  arguments["handedOff"] = handed;
  if (!handed) arguments["refusal"] = refusal;
  recordServiceCall(kChatAppService, "sendRequest", std::move(arguments));
  if (!handed) return false;
  // The response is copied now, so a later setResponseCode does not alter the answer to this send;
  // handler_ is read only when the task runs.
  RunLoop::main().post([this, response = nextResponse_] {
    recordServiceCall(kChatAppService, "response", {{"errorCode", response.errorCode}, {"errorText", response.errorText}});
    if (handler_) handler_->chatAppResponded(response);
  });
  return true;
}

bool ChatApp::sendResponse(const ChatContentResponse& response) {
  std::string refusal;
  bool handed = canHandOff(response.message, response.isText, response.text, refusal);
  // Overrides whatever canHandOff found, so without a request this is the reason recorded.
  if (!contentRequestPending_) {
    handed = false;
    refusal = "no content request";
  }
  Dictionary arguments = describeContent(response.isText, response.text, response.message);
  arguments["handedOff"] = handed;
  if (!handed) arguments["refusal"] = refusal;
  recordServiceCall(kChatAppService, "sendResponse", std::move(arguments));
  // A refused answer leaves the request pending, and the application can try again.
  if (handed) contentRequestPending_ = false;
  return handed;
}

bool ChatApp::handleOpenURL(const std::string& url, ChatAppHandler* handler) {
  // Without the empty check, an URL with no colon would match an unregistered application, as both
  // strings are empty. The comparison is case-sensitive.
  const bool ours = !appId_.empty() && schemeOf(url) == appId_;
  recordServiceCall(kChatAppService, "handleOpenURL", {{"url", url}, {"handled", ours}});
  if (ours) handler_ = handler;
  return ours;
}

void ChatApp::setResponseCode(int errorCode, std::string errorText) {
  nextResponse_ = {errorCode, std::move(errorText)};
}

void ChatApp::requestContent(ChatContentRequest request) {
  RunLoop::main().post([this, request = std::move(request)] {
    // Set before the handler is called, so that it can answer with sendResponse from inside the
    // callback.
    contentRequestPending_ = true;
    recordServiceCall(kChatAppService, "contentRequest", {{"language", request.language}, {"country", request.country}});
    if (handler_) handler_->chatAppRequestsContent(request);
  });
}

}  // namespace platform
