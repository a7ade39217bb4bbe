#pragma once
// The banner the system slides in at the top of the screen when a notification arrives while the
// application is away: the application's icon and name, the alert text and the action text. It
// slides in, stays kShownSeconds and slides away again, all on the run loop's clock; a tap takes
// it away at once and opens the notification.
//
// One banner at a time: a new one replaces the one shown. A shown banner keeps itself alive in a
// window of its own above every other (alerts included) until it has gone; a reset takes it down
// without telling anyone. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {

class Image;
class ImageView;
class Label;
class Timer;

struct BannerContent {
  std::string title;   // the application's name
  std::string body;    // the alert text
  std::string action;  // what opening it does; empty shows none
};

class NotificationBanner : public View {
 public:
  static constexpr double kHeight = 68;
  static constexpr double kSlideSeconds = 0.3;
  static constexpr double kShownSeconds = 5;
  static constexpr double kWindowLevel = kWindowLevelAlert + 1000;

  // Slides the banner in over the screen; `opened` is called on the main loop when the person taps
  // it (not when it goes by itself or is replaced).
  static std::shared_ptr<NotificationBanner> show(BannerContent content, std::function<void()> opened);
  // The banner on screen (sliding in, shown or sliding away), or null.
  static std::shared_ptr<NotificationBanner> current();
  // The application's icon from its resources (the icon files Info.plist names, else "Icon",
  // "icon" or "AppIcon"), or a drawn battery on a green tile when there is none.
  static std::shared_ptr<Image> applicationIcon();

  ~NotificationBanner() override;

  const BannerContent& content() const { return content_; }
  // Slides it away now; nothing when it is already going.
  void dismiss();

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void layoutSubviews() override;

 private:
  // The banner on screen; a reset takes it down silently.
  static std::shared_ptr<NotificationBanner>& shownBanner();

  NotificationBanner(BannerContent content, std::function<void()> opened);
  void build();
  void slideIn();
  // Hides its window and lets the banner go, unless another banner has taken the slot.
  void takeDown();

  BannerContent content_;
  std::function<void()> opened_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<ImageView> icon_;
  std::shared_ptr<Label> title_;
  std::shared_ptr<Label> action_;
  std::shared_ptr<Label> body_;
  std::shared_ptr<View> grabber_;
  std::shared_ptr<Timer> stayTimer_;
  bool leaving_ = false;
};

}  // namespace platform
