#pragma once
// The full-screen pop-up of a medal to earn: the medal's grey picture under a turning light, its
// name and what it still needs, and, for medals 1, 2, 6, 12 and 17, a button that jumps to the
// function that earns it. It fades in and out over 0.5 s; a tap on the dimmed mask closes it; a
// remote push removes it at once without telling the page.
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class Button;
class Control;
class Image;
class ImageView;
}  // namespace platform

class MedalUngotView;

class MedalUngotViewDelegate {
 public:
  virtual ~MedalUngotViewDelegate() = default;
  virtual void medalUngotViewShowAnimationStart(MedalUngotView&) {}
  virtual void medalUngotViewShowAnimationStop(MedalUngotView&) {}
  virtual void medalUngotViewWillDismiss(MedalUngotView&) {}
  virtual void medalUngotViewActionButtonClick(MedalUngotView&, int /*medalId*/) {}
};

class MedalUngotView final : public platform::View {
 public:
  static constexpr int kTag = 2888;
  static constexpr const char* kRemotePushNotification = "notificationDidReceiveRemotePush";
  static constexpr const char* kLightAnimationKey = "cycleImage";

  // The button's title key and the page it jumps to, by medal id; nothing for other medals.
  struct Jump {
    const char* titleKey;
    const char* pageName;
  };
  static const Jump* jumpForMedal(int medalId);

  // The pop-up, added to the view it covers, still transparent until show().
  static std::shared_ptr<MedalUngotView> create(const platform::Rect& frame, platform::View& superView, int medalId,
                                                const std::shared_ptr<platform::Image>& image, const std::string& name,
                                                const std::string& description, MedalUngotViewDelegate* delegate);
  MedalUngotView(const platform::Rect& frame, int medalId, const std::shared_ptr<platform::Image>& image,
                 const std::string& name, const std::string& description, MedalUngotViewDelegate* delegate);
  ~MedalUngotView() override;

  void show();
  void hide();
  void actionButtonClick();
  std::string configActionButtonTitle() const;
  void ivLightStartAnimation();

  int type() const { return type_; }
  void setDelegate(MedalUngotViewDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<platform::Button>& actionButton() const { return actionButton_; }

 private:
  void addTexts(const std::string& name, const std::string& description);

  int type_;
  std::shared_ptr<platform::ImageView> ivLight_;
  std::shared_ptr<platform::View> bgMask_;
  std::shared_ptr<platform::Button> actionButton_;
  bool isAnimation_ = false;
  bool isDismiss_ = false;
  // The medal list that opened the pop-up; it clears this before it goes.
  MedalUngotViewDelegate* delegate_;
  platform::WeakSelf weakSelf_{this};
};
