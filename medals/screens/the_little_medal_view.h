#pragma once
// The new-medal banner: 320 x 54 under the navigation bar, the medal's picture, "Medal earned:
// <name>" and its description. Its content slides down in 0.24 s, and slides back up in 0.12 s
// 15 s later, or at once when tapped; a tap then jumps to the medals page through the tab bar 0.13 s
// later unless that page is already on view (the tab bar refuses during a memory boost or a storage
// clean, and tells the open pages of the jump). A tapped banner does not slide out a second time.
//
// Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

class MedalUiAbstract;

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class TheLittleMedalView final : public platform::View {
 public:
  static constexpr double kHeight = 54;
  static constexpr double kShowSeconds = 15;
  static constexpr double kJumpDelay = 0.13;

  explicit TheLittleMedalView(const platform::Rect& frame);

  void updateTheLittleMedalView(const MedalUiAbstract& medal);
  // Slides in now and out after 15 s.
  void addAnimation();
  void removeThisView();
  void medalClickDown();
  void jumpToMedalView();
  void showMedalViewAnimation();
  void hiddenMedalViewAnimation();
  void closeThisView();

  bool bIsJump() const { return bIsJump_; }
  const platform::Label& nameLabel() const { return *nameLabel_; }
  const platform::ImageView& iconImageView() const { return *iconImageView_; }
  const std::shared_ptr<platform::Button>& backGroundButton() const { return backGroundButton_; }

 private:
  std::shared_ptr<platform::Button> backGroundButton_;
  std::shared_ptr<platform::ImageView> iconImageView_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::Label> descriptionLabel_;
  bool bIsJump_ = false;
  platform::WeakSelf weakSelf_{this};
};
