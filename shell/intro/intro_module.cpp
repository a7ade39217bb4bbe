#include "shell/intro/intro_module.h"

#include <memory>

#include "battery/ports/launch_overlays_port.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"

namespace {

// The overlays as the charging tab and the home tab ask after them.
class IntroLaunchOverlays final : public LaunchOverlaysPort {
 public:
  bool introductionMaskIsShowing() const override { return IntroductionMaskLayer::isShowing(); }
  bool launchingImagesIsShowing() const override { return LaunchingImagesManager::sharedSingleton().isShowing(); }
};

}  // namespace

void installIntroModule() {
  launchOverlaysPort().install(std::make_shared<IntroLaunchOverlays>());
}
