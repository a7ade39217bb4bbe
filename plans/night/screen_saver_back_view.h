#pragma once
// The night screen's sky: three gradients, day, dusk and night, stacked so that they join without
// a seam, of which one fills the screen. At 07:00 and 19:00 the whole stack scrolls from one end to
// the other; in the goddess picture mode the gradients are sea-coloured and a full-screen picture
// (tagged 220) lies over them. The transition guard of the shared state keeps transitions from
// overlapping; a transition is only played while the night screen is on show.
//
// The night-screen view creates it, is its delegate (held weakly) and rebuilds it whenever the
// controller's view is about to appear. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/observer_list.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"

class QuartzGradientView;

// Both optional; YES means towards or at night.
class ScreenSaverBackViewDelegate {
 public:
  virtual ~ScreenSaverBackViewDelegate() = default;
  virtual void changeBackGroundDoneDayToNight(bool /*night*/) {}
  virtual void changeBackGroundWillGoDayToNight(bool /*towardsNight*/) {}
};

class ScreenSaverBackView : public platform::View, public platform::ViewAnimationDelegate {
 public:
  static constexpr int kGoddessPictureTag = 220;
  static constexpr double kSkyHeight = 568;

  explicit ScreenSaverBackView(const platform::Rect& frame);
  ~ScreenSaverBackView() override;

  void setDelegate(std::weak_ptr<ScreenSaverBackViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool isForeignMode() const { return isForeignMode_; }
  void setIsForeignMode(bool foreign) { isForeignMode_ = foreign; }
  // The settings' picture-mode notice: only the flag changes; the picture follows at the next rebuild.
  void setForeginMode(const platform::Notification& notification);
  bool CurrentShowIsDay() const { return bCurrentShowIsDay_; }

  // Nothing to prepare before a showing: the gradients are built by the first mode update.
  void viewWillShow() {}
  void updateBackGroundViewMode();
  void updateBackViewColorfulMode();
  void updateBackViewGoddessMode();
  // The colourful gradients added over whatever the view holds, older gradients kept.
  void initView();
  // Plays the transition away from the present look (what the night screen asks for).
  void changeBackGroundImage() { changeBackGroundImageCheckCurrentTime(false); }
  // With checkClock, only when the clock disagrees with the shown look.
  void changeBackGroundImageCheckCurrentTime(bool checkClock);
  void dayToNightAnimation();
  void nightToDayAnimation();
  static double dayToNightAnimationDuration();

  void animationDidStop(const std::string& name, bool finished, const platform::Value& context) override;

  // For tests and pictures.
  QuartzGradientView* dayView() const { return day_.get(); }
  QuartzGradientView* middleView() const { return middle_.get(); }
  QuartzGradientView* nightView() const { return night_.get(); }

 private:
  using Sky = std::array<std::array<platform::Color, 3>, 3>;
  // The three gradients of the sky, the older ones taken away first when replacing.
  void rebuild(const Sky& sky, bool replacing = true);
  void addGoddessPicture();
  // Puts the three gradients at these y positions (for a 568-point screen) and scrolls them to the
  // second set; the arriving view is placed above the leaving one.
  void scroll(const char* name, std::shared_ptr<QuartzGradientView> arriving,
              const std::shared_ptr<QuartzGradientView>& leaving, std::array<double, 3> from, std::array<double, 3> to);
  double shift() const { return bIsIp5_ ? 0 : -40; }

  std::shared_ptr<QuartzGradientView> day_, middle_, night_;
  std::weak_ptr<ScreenSaverBackViewDelegate> delegate_;
  bool bIsIp5_ = false;
  bool bIsDay_ = false;
  bool bCurrentShowIsDay_ = false;
  bool isForeignMode_ = false;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
