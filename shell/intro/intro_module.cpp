#include "shell/intro/intro_module.h"

#include "battery/charging/charging_screen_links.h"
#include "shell/home/home_links.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"

namespace {

bool launchImagesShowing() { return LaunchingImagesManager::sharedSingleton().isShowing(); }

}  // namespace

void installIntroModule() {
  HomeLinks& home = HomeLinks::shared();
  home.launchImagesShowing = launchImagesShowing;
  home.introductionShowing = [] { return IntroductionMaskLayer::isShowing(); };
  ChargingScreenLinks charging = ChargingScreenLinks::current();
  charging.launchingImagesIsShowing = launchImagesShowing;
  charging.introductionMaskIsShowing = [] { return IntroductionMaskLayer::isShowing(); };
  ChargingScreenLinks::link(std::move(charging));
}
