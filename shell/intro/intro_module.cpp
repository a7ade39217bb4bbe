#include "shell/intro/intro_module.h"

#include <memory>

#include "battery/ports/launch_overlays_port.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/home/home_links.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"

namespace {

class IntroModuleServices final : public IntroServices {
 public:
  int launchingImagesManager_showLaunchingImages() override { return images().showLaunchingImages(); }
  bool launchingImagesManager_hasLaunchingImageView() override { return images().launchingImageView() != nullptr; }
  void launchingImagesManager_hideLaunchingImages(bool animated) override { images().hideLaunchingImages(animated); }
  void launchingImagesManager_checkNewLaunchingImages() override { images().checkUpdateNewLaunchingImages(); }
  void launchingImagesManager_downloadLaunchingImages() override { images().checkDownloadLaunchingImages(); }
  void introductionMaskLayer_start() override { IntroductionMaskLayer::start(); }

 private:
  static LaunchingImagesManager& images() { return LaunchingImagesManager::sharedSingleton(); }
};

bool launchImagesShowing() { return LaunchingImagesManager::sharedSingleton().isShowing(); }

// The overlays as the charging tab asks after them.
class IntroLaunchOverlays final : public LaunchOverlaysPort {
 public:
  bool introductionMaskIsShowing() const override { return IntroductionMaskLayer::isShowing(); }
  bool launchingImagesIsShowing() const override { return launchImagesShowing(); }
};

}  // namespace

void installIntroModule() {
  appServices::install(std::make_shared<IntroModuleServices>());
  HomeLinks& home = HomeLinks::shared();
  home.launchImagesShowing = launchImagesShowing;
  home.introductionShowing = [] { return IntroductionMaskLayer::isShowing(); };
  launchOverlaysPort().install(std::make_shared<IntroLaunchOverlays>());
}
