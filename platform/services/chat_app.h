#pragma once
// The chat application's share SDK. The application registers its app id, asks whether the chat
// app is installed and new enough, sends a text or a media message to a chat or to the moments
// timeline, and answers the chat app's request for content.
//
// No chat app runs here: whether it is installed and supports the interface is configuration
// (not installed by default; the host installs it when an installed application answers
// kChatAppScheme, as on the phone). A send that is handed off is answered on a later turn of the
// main loop with a response carrying an error code (0, success, unless a test sets another). The
// host or a test plays the chat app asking for content. Calls are recorded (service "chatapp").
// Main thread only.

#include <memory>
#include <string>
#include <variant>

#include "platform/foundation/value.h"

namespace platform {

enum class ChatScene { Session = 0, Timeline = 1 };

struct ChatImageObject {
  Data imageData;
};
struct ChatWebPageObject {
  std::string url;
};
struct ChatMusicObject {
  std::string url;
  std::string dataUrl;
};
struct ChatVideoObject {
  std::string url;
};
// A message that opens the sending application again from the chat.
struct ChatAppExtendObject {
  std::string url;
  std::string extInfo;
  Data fileData;
};
using ChatMediaObject = std::variant<std::monostate, ChatImageObject, ChatWebPageObject, ChatMusicObject,
                                     ChatVideoObject, ChatAppExtendObject>;

struct ChatMediaMessage {
  std::string title;
  std::string description;
  Data thumbnail;  // encoded image bytes
  ChatMediaObject object;
};

// A text (isText) or a media message, sent from the application to a chat or the timeline.
struct ChatSendRequest {
  bool isText = false;
  std::string text;
  ChatMediaMessage message;
  ChatScene scene = ChatScene::Session;
};

// The application's answer to the chat app's request for content.
struct ChatContentResponse {
  bool isText = false;
  std::string text;
  ChatMediaMessage message;
};

struct ChatContentRequest {
  std::string language;
  std::string country;
};

struct ChatSendResponse {
  int errorCode = 0;  // 0 success; the chat app's codes otherwise (-2 the user cancelled)
  std::string errorText;
};

// Both operations are optional.
class ChatAppHandler {
 public:
  virtual ~ChatAppHandler() = default;
  virtual void chatAppRequestsContent(const ChatContentRequest&) {}
  virtual void chatAppResponded(const ChatSendResponse&) {}
};

// The URL scheme the chat app answers.
inline constexpr const char* kChatAppScheme = "weixin";

// The chat app refuses thumbnails of this size or more.
inline constexpr std::size_t kChatThumbnailLimit = 32 * 1024;

class ChatApp {
 public:
  static ChatApp& shared();

  bool registerApp(std::string appId);
  const std::string& appId() const { return appId_; }
  bool isAppInstalled() const { return installed_; }
  bool isAPISupported() const { return installed_ && apiSupported_; }
  // Opens the chat app; false when it is not installed.
  bool openApp();

  // Whether the request was handed to the chat app: registered, installed, supported, a thumbnail
  // under kChatThumbnailLimit, and a text or a media object to send.
  bool sendRequest(const ChatSendRequest& request);
  // Answers the pending content request; false when none is pending or the message cannot go.
  bool sendResponse(const ChatContentResponse& response);

  // An URL the chat app opened this application with; true when it is addressed to the
  // registered app id (its scheme), and the handler then receives what follows.
  bool handleOpenURL(const std::string& url, ChatAppHandler* handler);
  // The receiver of responses and content requests; not owned.
  void setHandler(ChatAppHandler* handler) { handler_ = handler; }
  ChatAppHandler* handler() const { return handler_; }

  // Configuration for tests and the host.
  void setInstalled(bool installed) { installed_ = installed; }
  void setAPISupported(bool supported) { apiSupported_ = supported; }
  // The code of the responses to later sends.
  void setResponseCode(int errorCode, std::string errorText = {});
  // Plays the chat app asking this application for content, on a later turn of the main loop.
  void requestContent(ChatContentRequest request = {});
  bool isContentRequestPending() const { return contentRequestPending_; }

  ChatApp(const ChatApp&) = delete;
  ChatApp& operator=(const ChatApp&) = delete;

 private:
  ChatApp() = default;
  void reset();
  bool canHandOff(const ChatMediaMessage& message, bool isText, const std::string& text, std::string& refusal) const;

  std::string appId_;
  bool installed_ = false;
  bool apiSupported_ = true;
  ChatSendResponse nextResponse_;
  ChatAppHandler* handler_ = nullptr;
  bool contentRequestPending_ = false;
};

}  // namespace platform
