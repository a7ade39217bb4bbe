/*
 * Keeps one set of links for all launch views, which each ended touch consults before the view is
 * lifted.
 */
#include "shell/base/launch_view.h"

#include <utility>

#include "platform/foundation/singleton.h"

namespace {

LaunchView::Links& launchViewLinks() { return platform::Singleton<LaunchView::Links>::get("shell.LaunchViewLinks"); }

}  // namespace

void LaunchView::link(Links links) { launchViewLinks() = std::move(links); }

void LaunchView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  View::touchesEnded(touches, event);
  const Links& links = launchViewLinks();
  // Asked anew at each touch, so a tap that came too early can simply be repeated.
  if (!links.isCreateTabbarController || !links.isCreateTabbarController()) return;
  removeFromSuperview();
  if (links.closeLaunchingImage) links.closeLaunchingImage();
}
