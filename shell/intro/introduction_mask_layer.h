#pragma once
// The first-run overlay: decides during the deferred launch whether the introduction shows, waits
// for the launch picture to begin hiding ("willHideLaunchingImages.notification") and lays the
// introduction pager over the application's window until the pager reports that the user finished.
// Alerts stand above that window, so an alert that came first stays over the introduction. While it
// is up, isShowing() answers YES so that other screens hold back; when it goes it posts
// "IntroductionMaskLayer.WillHide.notification".
//
// The introduction shows once per installation: the decision is stored as it is taken, so a user
// who quits while it is up does not see it again. When no launch picture is up (none was shown, or
// it could not be), the overlay shows at once instead of waiting for a notification that will
// never come; the launch then keeps it above the tabs and the night screen it puts into the window
// afterwards (keepAboveTheWindowsViews). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "shell/intro/new_introduction_view_controller.h"
#include "platform/foundation/notification_center.h"

namespace platform {
class ViewController;
}

class IntroductionMaskLayer : public IntroductionViewControllerDelegate,
                              public std::enable_shared_from_this<IntroductionMaskLayer> {
 public:
  static constexpr const char* kStartButtonImage = "IntroductionMaskLayerStartButton.png";
  static constexpr const char* kStartButtonTitle = "开始使用";
  static constexpr double kStartButtonBottomGap = 85;
  static constexpr double kGalleryExitDuration = 0.5;
  static constexpr double kGalleryDieDelay = 1.0;

  static constexpr const char* kDecidedKey = "intro_51_foreign_15";
  static constexpr const char* kEnterTimesKey = "enterTimes";
  static constexpr const char* kLaunchImagesWillHide = "willHideLaunchingImages.notification";
  static constexpr const char* kWillHide = "IntroductionMaskLayer.WillHide.notification";

  // Called once by the deferred launch, before the launch images are told to hide.
  static void start();
  static bool shouldShowIntroduction();
  // Whether this internal version was seen before, by the per-version record under kVersionsKey;
  // an unseen version is recorded as seen (not synchronised). Nothing asks it yet.
  static constexpr const char* kVersionsKey = "IntroductionMaskLayer.key";
  static bool isShowedWithThisVersion();
  static bool isShowing();
  // Brings the shown overlay's pager back to the front of its window, over views added to the
  // window after it showed; nothing while no overlay shows.
  static void keepAboveTheWindowsViews();

  ~IntroductionMaskLayer() override;

  // Waits for the launch picture to hide (or shows at once when none is up); the overlay keeps
  // itself until it dies.
  void startObserving();
  const std::shared_ptr<NewIntroductionViewController>& uiBigImageView() const { return uiBigImageView_; }
  void setUiBigImageView(std::shared_ptr<NewIntroductionViewController> pager) { uiBigImageView_ = std::move(pager); }
  void onWillHideLaunchingImages();
  void show();
  void makeMaskLayerDie() override { die(); }
  void die();
  const std::vector<std::string>& arrayIntroductionImages() const { return arrayIntroductionImages_; }
  void setArrayIntroductionImages(std::vector<std::string> names) { arrayIntroductionImages_ = std::move(names); }
  // The overlay's own pictures, "IntroductionMaskLayer1..3.png", as the list both ways of showing
  // hold.
  void useIntroductionImages();

  // The image-gallery variant: a picture pager (made by the installed-apps screens, above this
  // folder) laid where the introduction pager goes, its last picture carrying the start button.
  // The overlay keeps the gallery and the object that answers for the gallery's delegate until it
  // dies.
  void showImageGallery(std::shared_ptr<platform::ViewController> gallery, std::shared_ptr<void> galleryDelegate);
  const std::shared_ptr<platform::ViewController>& imageGallery() const { return imageGallery_; }
  // A gallery page as it is made: the last picture's page gets the start button.
  void customImageViewItem(platform::View& item, int index);
  void IntroductionBigImageViewControllerDisappearAtIndex(int) {}
  // The start button: the gallery slides out to the left as it fades, and the overlay dies a
  // second later.
  void onStartApp();
  // The key window's zoom: from identity to 0.6 at once, back to full size by 0.8 of its 0.8 s.
  static constexpr const char* kShowMainAnimationKey = "showMain";
  void showMain();

 private:
  void showOnKeyWindow(const std::shared_ptr<platform::View>& pager);

  std::shared_ptr<NewIntroductionViewController> uiBigImageView_;
  std::vector<std::string> arrayIntroductionImages_;
  std::shared_ptr<platform::ViewController> imageGallery_;
  std::shared_ptr<void> imageGalleryDelegate_;
  platform::ScopedObservation launchImagesWillHide_;  // while it waits for the launch images to go
  platform::ScopedObservation programEnds_;           // ends that wait
};
