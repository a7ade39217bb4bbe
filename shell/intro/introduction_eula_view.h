#pragma once
// The agreement page, last of the introduction while the user agreement is not accepted: a consent
// box that starts ticked, a link to the agreement's text and the start button, which works only
// while the box is ticked. Pressing it is the one place that stores the acceptance
// ("user_accepted_eula"). Main thread only.

#include <functional>
#include <memory>

#include "shell/intro/introduct_pages.h"
#include "platform/ui/button.h"

// A text button with a line under its title.
class UIUnderlinedButton : public platform::Button {
 public:
  static std::shared_ptr<UIUnderlinedButton> underlinedButton();
  UIUnderlinedButton();
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
};

class IntroductionEulaView : public IntroductBaseView {
 public:
  static constexpr const char* kAcceptedKey = "user_accepted_eula";

  static bool isUserAcceptedEula();

  explicit IntroductionEulaView(const platform::Rect& frame);

  bool eulaSelectedFlag() const { return eulaSelectedFlag_; }
  void setEulaSelectedFlag(bool selected) { eulaSelectedFlag_ = selected; }
  const std::shared_ptr<platform::Button>& acceptEulaButton() const { return acceptEulaButton_; }
  void setAcceptEulaButton(std::shared_ptr<platform::Button> button) { acceptEulaButton_ = std::move(button); }
  const std::shared_ptr<UIUnderlinedButton>& eulaLinkButton() const { return eulaLinkButton_; }
  void setDelegate(StartRightNowDelegate* delegate) { delegate_ = delegate; }
  // Opens the agreement's text over the introduction; the pager fills it in.
  void setOpenEulaText(std::function<void()> open) { openEulaText_ = std::move(open); }

  void userSwitchEulaState();
  void userPressedEulaLink();
  void startRightNow();

 protected:
  void startNow() override { startRightNow(); }

 private:
  void configTitleStrip();
  void configAcceptEulaCheckbox();
  void configEulaLinkButton();
  void styleStartButton();

  bool eulaSelectedFlag_ = true;
  std::shared_ptr<platform::Button> acceptEulaButton_;
  std::shared_ptr<UIUnderlinedButton> eulaLinkButton_;
  StartRightNowDelegate* delegate_ = nullptr;  // not owned: the introduction page clears it
  std::function<void()> openEulaText_;
};
