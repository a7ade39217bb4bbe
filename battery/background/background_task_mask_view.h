#pragma once
// The full-screen cover put on the key window when the application goes to the background on
// iOS 7: the battery picture and two lines saying that the application keeps watching the charge.
// The system's task switcher shows it in place of whatever screen was open. It fades out when the
// application is active again. One view for the process, never destroyed; main thread only.

#include <memory>

#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
template <class T>
class Singleton;
}  // namespace platform

class BackgroundTaskMaskView final : public platform::View {
 public:
  static constexpr double kPictureTop = 100;
  static constexpr double kFirstLineTop = 320;
  static constexpr double kSecondLineTop = 360;
  static constexpr double kLineHeight = 30;
  static constexpr double kHideDelay = 0.2;
  static constexpr double kHideSeconds = 0.3;

  static BackgroundTaskMaskView& sharedSingleton();

  // Covers the key window, unless the background charging alert is switched off remotely, the
  // system is not iOS 7, or the application went to the background with the screen locked.
  void show();
  // On iOS 7: fades out over 0.3 s after 0.2 s and leaves the window.
  void hide();
  // Callers that hold no view: nothing to show or hide.
  static void showWithoutSingleton() {}
  static void hideWithoutSingleton() {}

  static void configLabel(platform::Label& label);

  platform::ImageView& picture() const { return *ivBattery_; }
  platform::Label& firstLine() const { return *lblDescriptionLine1_; }
  platform::Label& secondLine() const { return *lblDescriptionLine2_; }

 private:
  friend class platform::Singleton<BackgroundTaskMaskView>;
  BackgroundTaskMaskView();

  std::shared_ptr<platform::ImageView> ivBattery_;
  std::shared_ptr<platform::Label> lblDescriptionLine1_;
  std::shared_ptr<platform::Label> lblDescriptionLine2_;
};
