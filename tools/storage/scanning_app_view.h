#pragma once
// One app in the storage clean page's scanning band: its icon with rounded corners and its name
// under it. Its size says how near the middle of the band it is, so setting the frame also sets
// how strongly icon and name show: full at 60 points wide, dimmer at 44, faint at 36. Main thread
// only.

#include <memory>

#include "platform/ui/view.h"
#include "tools/ports/installed_apps_port.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class ScanningAppView : public platform::View {
 public:
  ScanningAppView(const platform::Rect& frame, const MBAppInfo& appInfo);

  void configIconAlpha(double iconAlpha, double textAlpha);
  // The view's frame, then the alphas that go with its new width (other widths leave them).
  void setFrame(const platform::Rect& frame);

  platform::ImageView& iconView() const { return *iconView_; }
  platform::Label& textLabel() const { return *textLabel_; }

 private:
  void layoutParts();

  std::shared_ptr<platform::ImageView> iconView_;
  std::shared_ptr<platform::Label> textLabel_;
};
