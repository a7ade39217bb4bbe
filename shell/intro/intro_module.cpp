#include "shell/intro/intro_module.h"

#include <memory>

#include "battery/ports/launch_overlays_port.h"
#include "shell/home/home_links.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"

namespace {

bool launchImagesShowing() { return LaunchingImagesManager::sharedSingleton().isShowing(); }

// The overlays as the charging tab asks after them.
class IntroLaunchOverlays final : public LaunchOverlaysPort {
 public:
  bool introductionMaskIsShowing() const override { return IntroductionMaskLayer::isShowing(); }
  bool launchingImagesIsShowing() const override { return launchImagesShowing(); }
};

}  // namespace

void installIntroModule() {
  HomeLinks& home = HomeLinks::shared();
  home.launchImagesShowing = launchImagesShowing;
  home.introductionShowing = [] { return IntroductionMaskLayer::isShowing(); };
  launchOverlaysPort().install(std::make_shared<IntroLaunchOverlays>());
}
