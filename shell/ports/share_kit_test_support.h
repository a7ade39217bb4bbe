#pragma once
// A share kit for tests: the chat app's share pages and the web pages' shares go to the test's
// functions; what a test gives no function does nothing.

#include <functional>
#include <memory>
#include <utility>

#include "shell/ports/shell_ports.h"

class ForwardingShareKit final : public ShareKitPort {
 public:
  using MakePage = std::function<std::shared_ptr<platform::ViewController>()>;
  using ShowShare = std::function<void(const WebPageShare& share, platform::ViewController& presenter)>;

  ForwardingShareKit(MakePage makePage, ShowShare showShare)
      : makePage_(std::move(makePage)), showShare_(std::move(showShare)) {}
  std::shared_ptr<platform::ViewController> makeWeixinSharePage() override { return makePage_ ? makePage_() : nullptr; }
  void showShare(const WebPageShare& share, platform::ViewController& presenter) override {
    if (showShare_) showShare_(share, presenter);
  }

 private:
  MakePage makePage_;
  ShowShare showShare_;
};

// Installs a share kit in the share kit's place whose chat app share page is the function's.
inline void forwardWeixinSharePages(ForwardingShareKit::MakePage makePage) {
  shareKitPort().install(std::make_shared<ForwardingShareKit>(std::move(makePage), nullptr));
}

// Installs a share kit in the share kit's place that hands each web page's share to the function.
inline void forwardWebPageShares(ForwardingShareKit::ShowShare showShare) {
  shareKitPort().install(std::make_shared<ForwardingShareKit>(nullptr, std::move(showShare)));
}
