#pragma once
// The follow page: a picture, one line of text and a button that copies the official account's name
// to the pasteboard and opens the follow page, or the chat application's store page when the
// system cannot open it. Type 1 shows the feedback text, any other the message text with the
// account's name. And the warning banner: a strip that fades in at the bottom of the window without
// taking touches, removes itself 1.5 s after it began and tells its delegate once. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class JumpToWeChatViewController : public platform::ViewController {
 public:
  static constexpr const char* kChatAppStorePage = "https://itunes.apple.com/cn/app/wechat/id414478124?mt=8";

  static std::shared_ptr<JumpToWeChatViewController> initWithUrlString(const std::string& url,
                                                                       const std::string& weChatName, int vcType = 0);

  const std::shared_ptr<platform::Button>& btnOpenWeChat() const { return btnOpenWeChat_; }
  const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
  void onOpenWeChatPressed();
  void onBackPressed();
  void viewDidLoad() override;

 private:
  void configSubviews();

  std::string urlWeChat_;
  std::string strWeChatName_;
  int vcType_ = 0;
  std::shared_ptr<platform::ImageView> ivBackground_;
  std::shared_ptr<platform::Button> btnOpenWeChat_;
  std::shared_ptr<platform::Label> textLabel_;
};

class AnimationWarningViewDelegate {
 public:
  virtual ~AnimationWarningViewDelegate() = default;
  virtual void animationWarningDidFinished() = 0;
};

class AnimationWarningView : public platform::View {
 public:
  static constexpr double kBannerHeight = 25;
  static constexpr double kShownFor = 1.5;
  static constexpr double kEaseInSeconds = 0.5;
  static constexpr double kEaseOutSeconds = 0.3;

  AnimationWarningView();
  ~AnimationWarningView() override;

  void setDelegate(std::weak_ptr<AnimationWarningViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::ImageView>& ivBanner() const { return ivBanner_; }
  void bannerEaseInOnYBottom(int distance);
  // Shows the banner where it stands; nothing calls it.
  void bannerEaseIn();
  // Returns at once when the banner is fully shown; otherwise brings it to full view over 0.3 s,
  // easing out. It does not fade the banner out.
  void bannerEaseOut();
  void removeAndJumpToWeChat();

 private:
  void fadeBannerIn(double seconds);

  std::shared_ptr<platform::ImageView> ivBanner_;
  std::weak_ptr<AnimationWarningViewDelegate> delegate_;
};
