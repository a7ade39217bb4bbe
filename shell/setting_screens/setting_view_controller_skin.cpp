// The settings page's way to the skin list: made once, presented modally in a navigation
// controller of its own, and dismissed when the list leaves.

#include "common/widgets/page_controls.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/setting_screens/setting_view_controller.h"

namespace {

constexpr double kSkinPresentationDelay = 0.2;

}  // namespace

void SettingViewController::onAction_ChangeSkin() {
  if (isSkinPresented_) return;
  // The list is made and registered as an observer on the first use only; later uses wrap the same
  // controller in a new navigation controller.
  if (!skinViewController_) {
    skinViewController_ = SkinViewController::create();
    auto self = std::static_pointer_cast<SettingViewController>(shared_from_this());
    skinViewController_->setDelegate(std::shared_ptr<SkinViewControllerDelegate>(self, self.get()));
    if (CorvaneAppDelegate* application = CorvaneAppDelegate::sharedInstance()) {
      application->addAppControlObserver(skinViewController_.get());
    }
  }
  // Set before the delay starts, so a second tap within those 0.2 s returns early and does not
  // present the list twice.
  isSkinPresented_ = true;
  auto navigation = std::make_shared<platform::NavigationController>(skinViewController_);
  navigation->navigationBar().setBarStyle(platform::BarStyle::Black);
  UINavigationBar_Additions::setImage(navigation->navigationBar(), UIImage_Skin::imageForName("navigationviewbackground.png"));
  // The block's copy of the pointer keeps the new navigation controller alive until it is
  // presented.
  platform::performAfterDelay(weak_from_this(), "presentSkinViewController", platform::Value(), kSkinPresentationDelay,
                              [this, navigation] { presentViewController(navigation, true); });
}

// The controller stays in skinViewController_ for the next use; clearing the flag is what lets
// onAction_ChangeSkin open it again.
void SettingViewController::skinViewControllerWillDissmiss(SkinViewController&) {
  dismissViewController(true);
  isSkinPresented_ = false;
}
