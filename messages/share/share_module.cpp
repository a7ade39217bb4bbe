/*
 * Sets the share kit up in one call: the three open platforms get their credentials and redirects,
 * old logins move to the keychain, and only then does the shell receive the port through which it
 * makes the chat app's page or shows the share panel.
 */
#include "messages/share/share_module.h"

#include <memory>
#include <utility>

#include "messages/share/cvn_share.h"
#include "messages/share/share_logins.h"
#include "messages/share/weixin_share_page.h"
#include "platform/services/open_platform.h"
#include "platform/ui/view_controller.h"
#include "shell/ports/shell_ports.h"

namespace {

void configureOpenPlatforms() {
  using platform::OpenPlatformKind;
  for (OpenPlatformKind kind : {OpenPlatformKind::SinaWeibo, OpenPlatformKind::TencentWeibo, OpenPlatformKind::QQSpace}) {
    platform::OpenPlatform::shared(kind).setAppCredentials(share_settings::appKey(kind), share_settings::appSecret(kind),
                                                           share_settings::redirectAddress(kind));
  }
  ShareLogins::moveStoredLoginsToKeychain();
}

// The shell's share page for the chat app and the web pages' share panel.
class ShellShareKit final : public ShareKitPort {
 public:
  std::shared_ptr<platform::ViewController> makeWeixinSharePage() override { return WeixinSharePage::create(); }
  void showShare(const WebPageShare& share, platform::ViewController& presenter) override {
    auto data = CvnShareData::dataWithTitle(share.title, share.body, share.url);
    data->siteName = share.siteName;
    data->siteFromUrl = share.siteFromUrl;
    // shared_from_this needs a presenter already owned by a shared_ptr; one on the stack would
    // throw std::bad_weak_ptr. The share data is moved, so it must not be used after this call.
    CvnShare::exShowWithData(std::move(data), presenter.shared_from_this(), {});
  }
};

}  // namespace

void installShareModule() {
  configureOpenPlatforms();
  shareKitPort().install(std::make_shared<ShellShareKit>());
}
