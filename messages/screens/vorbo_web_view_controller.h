#pragma once
// The in-app browser: one web address with back, forward, reload (stop while loading) and share
// buttons in the navigation controller's toolbar. Every load first goes through the web script
// bridge (WebViewUtility), which answers the application's own command links and lets only the
// rest load. Sharing hands the title, the text and the address to the share kit; a sent share is
// announced as "notify_charging_share" (place 3). A tab jump or a push hides the toolbar at once.
//
// On the iPad the buttons stand in a toolbar at the right of the navigation bar instead, and the
// navigation controller's toolbar is left alone. Page name "browser". Made with initWithData or
// initWithAddress; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/services/mail_composer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace platform {
class BarButtonItem;
}

class VorboWebViewController final : public platform::ViewController,
                                     public platform::WebViewDelegate,
                                     public platform::MailComposerDelegate,
                                     public KViewControllerProtocol {
 public:
  static constexpr const char* kPageName = "browser";
  static constexpr double kFixedSpaceWidth = 5;
  static constexpr double kArrowWidth = 18;

  // {"url", "title", "body"}; a missing title reads as empty until the page's own title arrives.
  static std::shared_ptr<VorboWebViewController> initWithData(const platform::Dictionary& data);
  static std::shared_ptr<VorboWebViewController> initWithAddress(const std::string& url);
  ~VorboWebViewController() override;

  // The router's names: "browser", and no tab item of its own.
  std::string name() const override { return kPageName; }
  std::shared_ptr<KTabBarItem> customTabBarItem() override { return nullptr; }

  // Every orientation but upside down on the iPhone, every one on the iPad.
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  bool shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                  platform::WebViewNavigationType type) override;
  void webViewDidStartLoad(platform::WebView& view) override;
  void webViewDidFinishLoad(platform::WebView& view) override;
  void didFailLoadWithError(platform::WebView& view, const platform::WebError& error) override;

  void goBackClicked();
  void goForwardClicked();
  void reloadClicked();
  void stopClicked();
  void actionButtonClicked();
  // Dismisses the page when it was presented modally; nothing otherwise.
  void doneButtonClicked();
  // A composer this page presented is dismissed, animated, whatever its result.
  void mailComposerDidFinish(platform::MailComposer& composer, platform::MailComposeResult result,
                             const std::string& error) override;
  void updateToolbarItems();
  void willJumpToOtherView();

  const std::shared_ptr<platform::WebView>& mainWebView() const { return mainWebView_; }
  const std::vector<std::shared_ptr<platform::BarButtonItem>>& toolbarButtons() const { return toolbarButtons_; }
  const std::shared_ptr<platform::BarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
  const std::shared_ptr<platform::BarButtonItem>& forwardBarButtonItem() const { return forwardBarButtonItem_; }
  const std::shared_ptr<platform::BarButtonItem>& refreshBarButtonItem() const { return refreshBarButtonItem_; }
  const std::shared_ptr<platform::BarButtonItem>& stopBarButtonItem() const { return stopBarButtonItem_; }
  const std::shared_ptr<platform::BarButtonItem>& actionBarButtonItem() const { return actionBarButtonItem_; }
  const std::string& url() const { return url_; }
  // What the page was opened with: {"url", "title", "body"}.
  const platform::Dictionary& data() const { return data_; }

 private:
  VorboWebViewController() = default;
  void buildBarItems();
  void showPadToolbar(const std::shared_ptr<platform::BarButtonItem>& reloadOrStop);
  void showPageTitle(const std::string& pageTitle);

  platform::Dictionary data_;
  std::string url_;
  unsigned availableActions_ = 1;
  std::shared_ptr<platform::WebView> mainWebView_;
  std::shared_ptr<platform::BarButtonItem> backBarButtonItem_, forwardBarButtonItem_, refreshBarButtonItem_,
      stopBarButtonItem_, actionBarButtonItem_;
  std::vector<std::shared_ptr<platform::BarButtonItem>> toolbarButtons_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
