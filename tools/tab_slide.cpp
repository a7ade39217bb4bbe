#include "tools/tab_slide.h"

#include <memory>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"

void slideTabPageIn(platform::ViewController& page) {
  std::shared_ptr<platform::NavigationController> navigation = page.navigationController();
  if (!navigation) return;
  // The navigation view keeps the height the tab bar gave it; only its place moves.
  platform::View& shown = *navigation->view();
  const platform::Rect frame = shown.frame();
  shown.setFrame(platform::Rect(320, frame.origin.y, 320, frame.size.height));
  platform::View::animate(0.3, [&shown, frame] { shown.setFrame(platform::Rect(0, frame.origin.y, 320, frame.size.height)); });
}
