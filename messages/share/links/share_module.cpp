/*
 * Translates between the share kit and the ports through which other subsystems share. Each
 * adapter copies the caller's content into a CvnShareData, opens a panel through one of CvnShare's
 * static entry points, and reduces the result to the form that caller expects. The link functions
 * for charging and settings start from the links already present and replace only their own
 * entries. Installing also gives the open platforms their credentials and then moves stored logins
 * to the keychain.
 */
#include "messages/share/links/share_module.h"

#include <memory>
#include <utility>

#include "battery/charging/charging_screen_links.h"
#include "messages/share/cvn_share.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_setting_page.h"
#include "messages/share/weixin_share_page.h"
#include "platform/services/open_platform.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/setting_screens/setting_links.h"
#include "shell/tabs/k_page_directory.h"
#include "tools/links/tools_links.h"
#include "weather/screens/weather_share_panel.h"

namespace {

// Callers ask for the page by this exact text, so changing it here alone would send their requests
// to the other page makers.
constexpr const char* kShareSettingPageName = "shareSetting";

// Turns the reference into shared ownership, because the kit keeps the presenter while the share
// is in flight. The controller must already be owned by a shared_ptr, or this throws.
std::shared_ptr<platform::ViewController> sharePresenter(platform::ViewController& controller) {
  return controller.shared_from_this();
}

// The share data of a caller below the kit.
std::shared_ptr<CvnShareData> shareDataOf(const ShareContent& content) {
  auto data = CvnShareData::dataWithTitle(content.title, content.body, content.url);
  data->siteName = content.siteName;
  data->siteFromUrl = content.siteFromUrl;
  data->strTitle = content.strTitle;
  data->strDescirption = content.strDescription;
  data->appName = content.appName;
  // An empty name leaves the value that dataWithTitle set, while the other fields are copied as
  // they are.
  if (!content.imageName.empty()) data->imageName = content.imageName;
  data->imageUrl = content.imageUrl;
  data->image = content.image;
  data->thumbImage = content.thumbImage;
  data->imgIcon = content.imgIcon;
  return data;
}

// A share that ends with no target chosen has no item, so the name comes back empty beside the
// status.
ShareOutcome outcomeOf(const CvnShareResult& shared) {
  return {shared.statusCode(), shared.shareItem() ? shared.shareItem()->opName : std::string()};
}

// The share of the settings page and the medal list with its pictures and its result.
class CvnShareServices final : public ShareServices {
 public:
  void cvnShare_exShowWithData(const ShareContent& content, platform::ViewController& presenter,
                               ShareDone done) override {
    CvnShareCallback callback;
    // Wrapped only when there is something to call: an empty done leaves the callback empty, which
    // the kit skips, whereas calling an empty function would throw.
    if (done) callback = [done = std::move(done)](const CvnShareResult& shared) { done(outcomeOf(shared)); };
    CvnShare::exShowWithData(shareDataOf(content), sharePresenter(presenter), std::move(callback));
  }
};

class CvnWeatherSharePanel final : public WeatherSharePanel {
 public:
  void show(const WeatherShareData& weather, platform::ViewController& controller, int panelType,
            std::function<void(int statusCode)> afterShare) override {
    auto data = CvnShareData::dataWithTitle(weather.title, weather.body, weather.url);
    data->image = weather.image;
    data->thumbImage = weather.thumbnail;
    data->siteName = weather.siteName;
    data->siteFromUrl = weather.siteUrl;
    // This entry fills in a missing appId but not an appName, and shows no toast, so the status
    // passed to afterShare is the weather screen's only word of a missing network.
    CvnShare::exShowWithDataPanelType(std::move(data), sharePresenter(controller),
                                      [afterShare](const CvnShareResult& shared) {
                                        if (afterShare) afterShare(shared.statusCode());
                                      },
                                      panelType);
  }
};

void linkChargingScreen() {
  // Begins with a copy of the current links, so that entries set elsewhere survive when the whole
  // set is linked again.
  ChargingScreenLinks links = ChargingScreenLinks::current();
  links.exShowWithData = [](const ChargingShareContent& content, platform::ViewController& controller,
                            std::function<void(bool succeed, const std::string& opName)> done, int tag) {
    auto data = CvnShareData::dataWithTitle(content.title, content.body, content.url);
    if (!content.imageName.empty()) data->imageName = content.imageName;
    data->thumbImage = content.thumbnail;
    data->image = content.image;
    data->appName = content.appName;
    data->imgIcon = content.imgIcon;
    data->strTitle = content.strTitle;
    data->strDescirption = content.strDescirption;
    data->siteName = content.siteName;
    data->siteFromUrl = content.siteFromUrl;
    data->imageUrl = content.imageUrl;
    CvnShare::exShowWithData(std::move(data), sharePresenter(controller), [done](const CvnShareResult& shared) {
      // The name can accompany a failure: a cancel inside the chat app answers false with
      // "WeiXin", while closing the panel without a choice answers false with an empty name.
      if (done) done(shared.succeed(), shared.shareItem() ? shared.shareItem()->opName : std::string());
    }, tag);
  };
  links.isWeixinSharePage = [](const platform::ViewController& controller) {
    // The pointer cast gives null for another kind of page, so the test answers false instead of
    // throwing.
    return dynamic_cast<const WeixinSharePage*>(&controller) != nullptr;
  };
  ChargingScreenLinks::link(std::move(links));
}

void linkToolsShare() {
  ToolsLinks::shared().share = [](const ToolsShareRequest& request, std::function<void(bool sent, std::string target)> done) {
    auto data = CvnShareData::dataWithTitle(request.title, request.body, request.url);
    if (!request.imageName.empty()) data->imageName = request.imageName;
    data->strTitle = request.previewTitle;
    data->strDescirption = request.previewDescription;
    // Left null because the request carries no controller. The panel still opens, as
    // exShowWithData lays it into the application window; only the operation goes without a
    // presenter.
    std::shared_ptr<platform::ViewController> presenter;
    CvnShare::exShowWithData(std::move(data), presenter, [done](const CvnShareResult& shared) {
      if (done) done(shared.succeed(), shared.shareItem() ? shared.shareItem()->opName : std::string());
    });
  };
}

void linkSettingsPage() {
  SettingLinks links = SettingLinks::linked();
  // Captures the earlier page maker by value before it is overwritten, forming a chain:
  // "shareSetting" is answered here and other names go on to the earlier maker, or give null if
  // there was none.
  links.makePage = [otherPages = links.makePage](const std::string& page,
                                                 const std::shared_ptr<platform::ViewController>& opener)
      -> std::shared_ptr<platform::ViewController> {
    if (page == kShareSettingPageName) return ShareSettingViewController::create();
    return otherPages ? otherPages(page, opener) : nullptr;
  };
  SettingLinks::link(std::move(links));
}

void configureOpenPlatforms() {
  using platform::OpenPlatformKind;
  // The credentials are looked up by kind, so a platform added to this list needs its key, secret
  // and redirect address in share_settings too.
  for (OpenPlatformKind kind : {OpenPlatformKind::SinaWeibo, OpenPlatformKind::TencentWeibo, OpenPlatformKind::QQSpace}) {
    platform::OpenPlatform::shared(kind).setAppCredentials(share_settings::appKey(kind), share_settings::appSecret(kind),
                                                           share_settings::redirectAddress(kind));
  }
  ShareLogins::moveStoredLoginsToKeychain();
}

}  // namespace

// Order matters against other modules: the settings link carries on only the page maker present
// now, so one linked later must pass unknown names on or the share page is lost.
void installShareModule() {
  appServices::install(std::make_shared<CvnShareServices>());
  WeatherSharePanel::install(std::make_shared<CvnWeatherSharePanel>());
  linkChargingScreen();
  linkToolsShare();
  linkSettingsPage();
  configureOpenPlatforms();
}
