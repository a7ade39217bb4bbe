#pragma once
// The warning that some installed apps may lose files in a storage clean: a row of their icons;
// tapping one moves it to the left and shows its name and what may be lost; the next touch in the
// panel's band closes it and reaches the views behind. While an app opens or closes, no touch
// reaches the application. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/shared_work.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"
#include "tools/ports/storage_clean_apps_port.h"

namespace platform {
class Button;
class Label;
class ScrollView;
}  // namespace platform

class BlacklistedAppsView : public platform::View {
 public:
  static constexpr int kFirstIconTag = 5678;
  static constexpr double kIconSide = 36;

  // The pixels an icon is decoded at: its button's side on this screen, not the file's own.
  static platform::PixelSides iconDrawn();

  BlacklistedAppsView(const platform::Rect& frame, std::vector<BlacklistedApp> apps);

  bool pointInside(platform::Point point, const platform::Event* event) const override;
  void onClickIconButton(int index);
  int appTag() const { return appTag_; }
  platform::Label& iconDangerousInfoLabel() const { return *iconDangerousInfoLabel_; }

 private:
  // Puts the open app back among the others (the touch at the point goes on to the views behind).
  void resetViewWithPoint(platform::Point point);
  std::shared_ptr<platform::View> iconButton(int index) const;
  // Gives the button the icon's picture, shrunk to the button, once its file is decoded.
  void askForIcon(const std::string& path, const std::shared_ptr<platform::Button>& button);

  std::vector<BlacklistedApp> apps_;
  std::shared_ptr<platform::ScrollView> iconsScrollView_;
  std::shared_ptr<platform::Label> iconDangerousInfoLabel_, detalLabel_;
  int appTag_ = 0;
  platform::Rect appInitFrame_;
  bool isAnimationFinished_ = true;
  bool isResetViewFinished_ = true;
  platform::SharedWork<std::shared_ptr<platform::Image>> iconDecodes_;  // last: its answers use the buttons
};
