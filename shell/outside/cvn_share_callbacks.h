#pragma once
// What the share targets' SDKs tell the application delegate: the chat app's request for content
// to share (answered by laying its share page over the window until the sharing ends) and the
// microblog client's results, which go out as a notification:
//
//   "kDailyAppSharePageNotificationForWeibo" {"kDailyAppSharePageUserInfoKeyForWeiboClass": 1
//   authorisation or 2 sending, "kDailyAppSharePageUserInfoKeyForStatusBool": success}
//
// While a share page is shown, isSharing is true and canJump false, so the charging page does not
// jump to its tab over it. The share page itself is the share kit's, made through its port
// (shell/ports/shell_ports.h); unlinked, a content request sets the flags and shows nothing. The
// page goes over the application's window (AppShellState), or the key window while there is none.
// The process-wide instance; main thread only.

#include <memory>

#include "platform/services/chat_app.h"

namespace platform {
class NavigationController;
}  // namespace platform

class CvnShareCallbacks : public platform::ChatAppHandler {
 public:
  static constexpr const char* kWeiboNotification = "kDailyAppSharePageNotificationForWeibo";
  static constexpr const char* kWeiboClassKey = "kDailyAppSharePageUserInfoKeyForWeiboClass";
  static constexpr const char* kWeiboStatusKey = "kDailyAppSharePageUserInfoKeyForStatusBool";

  static CvnShareCallbacks& shared();

  // The chat app's content request (onReq).
  void chatAppRequestsContent(const platform::ChatContentRequest& request) override;
  // Harmless when no share page is shown.
  void finishSharing();

  void sendWeiboSucceeded() { postWeiboResult(2, true); }
  void sendWeiboFailed() { postWeiboResult(2, false); }
  void authWeiboSucceeded() { postWeiboResult(1, true); }
  void authWeiboFailed() { postWeiboResult(1, false); }

  bool isSharing() const { return isSharing_; }
  bool canJump() const { return canJump_; }
  void setCanJump(bool canJump) { canJump_ = canJump; }
  const std::shared_ptr<platform::NavigationController>& weixinShareNav() const { return weixinShareNav_; }

 private:
  static void postWeiboResult(int weiboClass, bool succeeded);

  std::shared_ptr<platform::NavigationController> weixinShareNav_;
  bool isSharing_ = false;
  bool canJump_ = false;
};
