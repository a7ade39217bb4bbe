// The store page, the Wi-Fi address and the edition for jailbroken devices.

#include <memory>

#include "common/foundation/string_my_extension.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/ports/jail_break_edition_port.h"
#include "common/ports/product_page_port.h"
#include "platform/device/network_interfaces.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kStoreURLPrefix = "itms-apps://itunes.apple.com/app/id";
constexpr const char* kEditionURL = "vantrel-corvanepro://";
constexpr const char* kInstallerURL = "vantrel-cvninstaller://from?scheme=vantrel-corvane";
// Left by the maker's installer on a jailbroken device: that it can install the edition by
// itself, and the property list of the edition it offers.
constexpr const char* kAutoInstallMarkerPath = "/var/mobile/Library/Vantrel/cvninstaller.autoinstall";
constexpr const char* kOfferedEditionPath = "/var/mobile/Library/Vantrel/corvanepro.plist";

// Shows the platform's product page until the person is done, then dismisses it and tells the
// caller's delegate. It keeps itself alive meanwhile, so the caller need not hold it.
class DirectProductPage final : public platform::StoreProductPageDelegate,
                                public std::enable_shared_from_this<DirectProductPage> {
 public:
  explicit DirectProductPage(platform::StoreProductPageDelegate* delegate) : delegate_(delegate) {}

  void show(std::uint64_t appId) {
    self_ = shared_from_this();
    page_->setDelegate(this);
    page_->loadProduct(std::to_string(appId), [this](bool loaded, const std::string& error) {
      if (loaded) {
        page_->present(nullptr, true);
      } else {
        platform::log("store", "product page not shown: " + error);
        release();
      }
    });
  }

  void productPageDidFinish(platform::StoreProductPage& page) override {
    page.dismiss(true);
    if (delegate_) delegate_->productPageDidFinish(page);
    release();
  }

 private:
  void release() {
    page_->setDelegate(nullptr);
    self_.reset();  // may destroy this object: nothing may follow
  }

  platform::StoreProductPageDelegate* delegate_;  // not owned: outlives the page, release() clears it
  std::shared_ptr<platform::StoreProductPage> page_ = platform::StoreProductPage::create();
  std::shared_ptr<DirectProductPage> self_;
};

}  // namespace

// --- Store page and network -----------------------------------------------------------------------

void common::ShowAppStoreViewWithAppId(std::uint64_t appId) { ShowAppStoreViewWithAppId(appId, true); }

void common::ShowAppStoreViewWithAppId(std::uint64_t appId, bool autoHideAndShowTabBar) {
  if (appId == CvnApp::currentApp().appId()) {
    platform::Application::shared().openURL(kStoreURLPrefix + std::to_string(appId) + "?mt=8");
    return;
  }
  ShowAppStoreViewWithAppId(appId, nullptr, autoHideAndShowTabBar);
}

void common::ShowAppStoreViewWithAppId(std::uint64_t appId, platform::StoreProductPageDelegate* delegate,
                                       bool autoHideAndShowTabBar) {
  if (productPagePort().get()->present(appId, delegate, true, autoHideAndShowTabBar, true)) return;
  std::make_shared<DirectProductPage>(delegate)->show(appId);
}

std::string common::ipAddress() {
  std::string address = "error";
  for (const platform::NetworkInterface& interface : platform::NetworkInterfaces::phoneView()) {
    if (interface.name == "en0" && !interface.ipv4.empty()) address = interface.ipv4;
  }
  return address;
}

// --- Edition for jailbroken devices ---------------------------------------------------------------

bool common::isInstallJB_Version() { return platform::Application::shared().canOpenURL(kEditionURL); }

bool common::isRecommendJDVersion() {
  if (LanguageCheck::isJanpanese()) return false;
  if (!jailBreakEditionPort().get()->isRecommendSwitchOn()) return false;
  return CvnApp::currentApp().isJailBreakDevice();
}

void common::downloadJailBreakVersion_URL(std::string_view suffix) {
  platform::Application& application = platform::Application::shared();
  if (application.canOpenURL(kInstallerURL)) {
    application.openURL(kInstallerURL);
    return;
  }
  const std::string url = jailBreakEditionPort().get()->remoteInstallPageURL();
  if (url.empty()) {
    platform::log("common", "no remote-install page is linked; nothing opened");
    return;
  }
  application.openURL(NSString_MyExtension::appendRequestArgs(url) + std::string(suffix));
}

bool common::isCanAutoInstallJBVersion() { return platform::files::exists(kAutoInstallMarkerPath); }

bool common::isNewJBVersion() {
  return !platform::readPropertyList(kOfferedEditionPath, platform::PropertyListRoot::Dictionary)["version"].isNil();
}
