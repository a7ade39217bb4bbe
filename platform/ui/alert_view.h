#pragma once
// The alert view: a modal box with a title, a message and buttons, shown over everything in a
// window of its own at the alert level, over a dimmed screen.
//
// Buttons: a cancel title given when the alert is made becomes button 0 and the cancel button;
// the other titles follow in order, and addButtonWithTitle appends more. Two buttons stand side
// by side, the cancel button on the left; more are stacked, the cancel button at the bottom.
// They are real buttons (buttonAtIndex) that tests tap.
//
// A tap on a button tells the delegate clickedButtonAtIndex, then dismisses the alert:
// willDismissWithButtonIndex at once, didDismissWithButtonIndex when it has faded out (0.2 s on
// the run loop's clock when animated). dismissWithClickedButtonIndex dismisses without the
// click. The delegate is asked afresh for each call, so a delegate may hand the alert to
// another one between calls. The alert keeps itself alive while it is shown.
//
// While an alert is shown, a newly shown one hides it until the new one is dismissed. The alert's
// window becomes the key window and gives the key back when the alert goes.
//
// Alerts must be made with std::make_shared. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/delegate_ref.h"
#include "platform/ui/modal_panel.h"

namespace platform {

class AlertView;
class Button;
class Window;

// Every call is optional.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void willPresentAlertView(AlertView& /*alert*/) {}
  virtual void didPresentAlertView(AlertView& /*alert*/) {}
  virtual void willDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void didDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
  // The system took the alert away (cancelBySystem). By default, as the phone does for a delegate
  // without it: a click on the cancel button.
  virtual void alertViewCancel(AlertView& alert);
};

class AlertView : public ModalPanel {
 public:
  static constexpr double kWidth = 284;
  static constexpr double kFadeDuration = 0.2;

  AlertView(std::string title, std::string message, DelegateRef<AlertViewDelegate> delegate = {},
            std::optional<std::string> cancelButtonTitle = std::nullopt,
            std::vector<std::string> otherButtonTitles = {});
  ~AlertView() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  // Held weakly when given a shared or weak pointer: the panel lives in a window of its own and may
  // outlive whoever opened it, and once that delegate is gone the panel calls nobody. A plain
  // pointer is only for a delegate that is the panel itself or outlives it; whoever sets it clears
  // it (setDelegate(nullptr)) before it goes. See delegate_ref.h.
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  // The delegate as held, for a stand-in that passes events on and must hold it the same way.
  const DelegateRef<AlertViewDelegate>& delegateRef() const { return delegate_; }
  void setDelegate(DelegateRef<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Buttons, cancel index, isVisible, dismissWithClickedButtonIndex and cancelBySystem (which
  // calls the delegate's alertViewCancel) come from ModalPanel.
  // The first button that is not the cancel button; -1 when there is none.
  int firstOtherButtonIndex() const;

  void show();

  // The alerts shown now, the one on top last.
  static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 protected:
  ShownList& shownPanels() const override { return shownAlerts(); }
  bool coversPanelBelow() const override { return true; }
  void styleButton(Button& button, int index) const override;
  void tellClicked(int index) override;
  void tellWillPresent() override;
  void tellDidPresent() override;
  void tellWillDismiss(int index) override;
  void tellDidDismiss(int index) override;
  void tellCancel() override;
  void animateDismissal(std::function<void(bool)> completion) override;

 private:
  struct Layout;

  // The alerts shown, kept alive here until they are dismissed (or the next reset).
  static ShownList& shownAlerts();
  Layout measure() const;

  std::string title_;
  std::string message_;
  DelegateRef<AlertViewDelegate> delegate_;
};

}  // namespace platform
