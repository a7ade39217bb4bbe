#pragma once
// The view the launch images are shown in. A tap lifts it once the application has begun building
// its tabs, so nobody can tap through to an empty window; before that, taps do nothing.
//
// What it asks of the launch (whether the tabs are being built) and of the launch-image manager
// (that the image was closed) comes through links the application delegate installs; unlinked, a
// tap does nothing. Main thread only.

#include <functional>

#include "platform/ui/view.h"

class LaunchView : public platform::View {
 public:
  struct Links {
    std::function<bool()> isCreateTabbarController;
    std::function<void()> closeLaunchingImage;
  };
  static void link(Links links);

  explicit LaunchView(const platform::Rect& frame = {}) : View(frame) {}

  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
};
