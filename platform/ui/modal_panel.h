#pragma once
// What the alert view and the action sheet share: a list of titled buttons with a cancel index,
// a window of its own at the alert level over a dimmed screen, keeping itself alive while shown,
// and the order of the delegate's calls when a button is tapped or the panel is dismissed.
// Each kind keeps its own delegate type, look, layout and animations behind the hooks below.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class Button;
class Window;

class ModalPanel : public View {
 public:
  ~ModalPanel() override;

  // The new button's index.
  int addButtonWithTitle(std::string title);
  int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
  // Empty beyond the buttons.
  std::string buttonTitleAtIndex(int index) const;
  // -1: none.
  int cancelButtonIndex() const { return cancelButtonIndex_; }
  void setCancelButtonIndex(int index);
  // The button shown for the index while the panel is shown; null otherwise.
  std::shared_ptr<Button> buttonAtIndex(int index) const;

  bool isVisible() const { return visible_; }
  void dismissWithClickedButtonIndex(int index, bool animated);
  // What the phone does when the system takes a panel away: the delegate's cancel call, then the
  // dismissal with the cancel button's index.
  void cancelBySystem();

 protected:
  using ShownList = std::vector<std::shared_ptr<ModalPanel>>;

  ModalPanel(const Rect& frame, std::string tapActionName);

  // A list that keeps the shown panels of one kind alive; a reset takes them all down silently.
  static ShownList* makeShownList(const char* resetName);
  virtual ShownList& shownPanels() const = 0;
  // Alerts stack: a newly shown one hides the one below until it goes.
  virtual bool coversPanelBelow() const { return false; }

  virtual void styleButton(Button& button, int index) const = 0;
  virtual void tellClicked(int index) = 0;
  virtual void tellWillPresent() = 0;
  virtual void tellDidPresent() = 0;
  virtual void tellWillDismiss(int index) = 0;
  virtual void tellDidDismiss(int index) = 0;
  virtual void tellCancel() = 0;
  // Runs the kind's own way out; `completion` must be handed to View::animate.
  virtual void animateDismissal(std::function<void(bool)> completion) = 0;

  // Keeps the panel alive in the shown list and puts it in a new window over a dimming view,
  // which is returned; null when it is shown already, or (with a log line) when it was not made
  // with std::make_shared.
  std::shared_ptr<View> beginShowing(const char* madeWithMakeSharedMessage);
  // Makes the panel's window key and tells the delegate it will appear.
  void presentWindow();
  // For View::animate: tells the delegate the panel appeared, unless it went meanwhile.
  std::function<void(bool)> didPresentCompletion();

  const std::shared_ptr<Window>& panelWindow() const { return window_; }
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
  void setCancelButtonIndexDirectly(int index) { cancelButtonIndex_ = index; }

 private:
  void makeButtons();
  void buttonTapped(int index);
  void finishDismissal(int index);
  // Takes the panel off the screen without telling anyone.
  void takeDown();

  std::string tapActionName_;
  std::vector<std::string> buttonTitles_;
  int cancelButtonIndex_ = -1;
  std::vector<std::shared_ptr<Button>> buttons_;
  bool visible_ = false;
  std::shared_ptr<Window> window_;
  std::weak_ptr<Window> previousKeyWindow_;
};

}  // namespace platform
