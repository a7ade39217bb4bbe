#pragma once
// The WeChat item's screens. WeChatViewController shows the campaign page while a campaign runs
// (in a web view, and only for an http or https address; links go through the application's web
// rule), otherwise a picture with two buttons: "打开微信" copies the official account's name, says
// so and opens WeChat 3 s later, "如何关注" pushes the steps screen (HowToAttentionViewController),
// a long picture with the same open button. Both are pushed with the bottom bar hidden. Main thread.

#include <memory>
#include <string>

#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace platform {
class Button;
class ScrollView;
}  // namespace platform

class WeChatViewController : public platform::ViewController,
                             public KViewControllerProtocol,
                             public platform::WebViewDelegate {
 public:
  static constexpr const char* kPageClass = "WeChatViewController";
  static constexpr const char* kStorePage = "https://itunes.apple.com/cn/app/wechat/id414478124?mt=8";
  static constexpr double kOpenDelay = 3;

  static std::shared_ptr<WeChatViewController> create();
  std::string name() const override { return "wechat"; }
  std::shared_ptr<KTabBarItem> customTabBarItem() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void toAttentionRightNow();
  static void openWeChat(bool counted);
  void howToAttention();
  bool shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                  platform::WebViewNavigationType type) override;

  platform::WebView* webView() const { return webView_.get(); }
  platform::Button* openButton() const { return openButton_.get(); }
  platform::Button* howButton() const { return howButton_.get(); }

 private:
  WeChatViewController() = default;
  void loadCampaignPage();
  void loadDefaultView();

  std::shared_ptr<platform::WebView> webView_;
  std::shared_ptr<platform::Button> openButton_, howButton_;
};

class HowToAttentionViewController : public platform::ViewController {
 public:
  static constexpr double kPictureHeight = 1635;

  static std::shared_ptr<HowToAttentionViewController> create();
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void toAttentionRightNow();

  platform::ScrollView* scrollView() const { return scrollView_.get(); }
  platform::Button* openButton() const { return openButton_.get(); }

 private:
  HowToAttentionViewController() = default;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::Button> openButton_;
};
