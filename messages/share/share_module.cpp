#include "messages/share/share_module.h"

#include <memory>
#include <utility>

#include "messages/share/cvn_share.h"
#include "messages/share/share_logins.h"
#include "messages/share/weixin_share_page.h"
#include "platform/services/chat_app.h"
#include "platform/services/open_platform.h"
#include "shell/delegate/corvane_app_services.h"

namespace {

// The share data of a caller below the kit.
std::shared_ptr<CvnShareData> shareDataOf(const ShareContent& content) {
  auto data = CvnShareData::dataWithTitle(content.title, content.body, content.url);
  data->siteName = content.siteName;
  data->siteFromUrl = content.siteFromUrl;
  data->strTitle = content.strTitle;
  data->strDescirption = content.strDescription;
  data->appName = content.appName;
  if (!content.imageName.empty()) data->imageName = content.imageName;
  data->imageUrl = content.imageUrl;
  data->image = content.image;
  data->thumbImage = content.thumbImage;
  data->imgIcon = content.imgIcon;
  return data;
}

ShareOutcome outcomeOf(const CvnShareResult& shared) {
  return {shared.statusCode(), shared.shareItem() ? shared.shareItem()->opName : std::string()};
}

// The delegate's share services: the chat app's registration, the share of the web pages with its
// result, and the chat app's share page.
class CvnShareServices final : public ShareServices {
 public:
  void weChat_registerApp(const std::string& appId) override { platform::ChatApp::shared().registerApp(appId); }
  void cvnShare_exShowWithData(const ShareContent& content, platform::ViewController& presenter,
                               ShareDone done) override {
    CvnShareCallback callback;
    if (done) callback = [done = std::move(done)](const CvnShareResult& shared) { done(outcomeOf(shared)); };
    CvnShare::exShowWithData(shareDataOf(content), presenter.shared_from_this(), std::move(callback));
  }
  std::shared_ptr<platform::ViewController> weixinSharePage_make() override { return WeixinSharePage::create(); }
};

void configureOpenPlatforms() {
  using platform::OpenPlatformKind;
  for (OpenPlatformKind kind : {OpenPlatformKind::SinaWeibo, OpenPlatformKind::TencentWeibo, OpenPlatformKind::QQSpace}) {
    platform::OpenPlatform::shared(kind).setAppCredentials(share_settings::appKey(kind), share_settings::appSecret(kind),
                                                           share_settings::redirectAddress(kind));
  }
  ShareLogins::moveStoredLoginsToKeychain();
}

}  // namespace

void installShareModule() {
  appServices::install(std::make_shared<CvnShareServices>());
  configureOpenPlatforms();
}
