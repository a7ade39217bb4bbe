#pragma once
// The action sheet: a panel of buttons that slides up from the bottom edge of a view (or of the
// tab bar or toolbar it is shown from), over a dimmed screen, in a window of its own at the alert
// level.
//
// Buttons: made with titles, the destructive button comes first (red), then the others, then the
// cancel button (set apart at the bottom); addButtonWithTitle appends, and the cancel and
// destructive indexes may be set afterwards. They are real buttons (buttonAtIndex) that tests tap.
//
// A tap on a button tells the delegate clickedButtonAtIndex, then dismisses the sheet:
// willDismissWithButtonIndex at once, didDismissWithButtonIndex once it has slid out (0.3 s on
// the run loop's clock when animated). The sheet keeps itself alive while it is shown and gives
// the key window back when it goes.
//
// Sheets must be made with std::make_shared. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class ActionSheet;
class Button;
class TabBar;
class Toolbar;
class Window;

// The phone's numbering.
enum class ActionSheetStyle : int { Automatic = -1, Default = 0, BlackOpaque = 1, BlackTranslucent = 2 };

// Every call is optional.
class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(ActionSheet& /*sheet*/, int /*index*/) {}
  virtual void willPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void didPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void willDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
  virtual void didDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
  // The system took the sheet away (cancelBySystem). By default, as the phone does for a delegate
  // without it: a click on the cancel button.
  virtual void actionSheetCancel(ActionSheet& sheet);
};

class ActionSheet : public View {
 public:
  static constexpr double kSlideDuration = 0.3;

  ActionSheet(std::string title, ActionSheetDelegate* delegate = nullptr,
              std::optional<std::string> cancelButtonTitle = std::nullopt,
              std::optional<std::string> destructiveButtonTitle = std::nullopt,
              std::vector<std::string> otherButtonTitles = {});
  ~ActionSheet() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  ActionSheetDelegate* delegate() const { return delegate_; }
  void setDelegate(ActionSheetDelegate* delegate) { delegate_ = delegate; }
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle style);

  // The new button's index.
  int addButtonWithTitle(std::string title);
  int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
  // Empty beyond the buttons.
  std::string buttonTitleAtIndex(int index) const;
  // -1: none.
  int cancelButtonIndex() const { return cancelButtonIndex_; }
  void setCancelButtonIndex(int index);
  int destructiveButtonIndex() const { return destructiveButtonIndex_; }
  void setDestructiveButtonIndex(int index);
  // The first button that is neither the cancel nor the destructive one; -1 when there is none.
  int firstOtherButtonIndex() const;
  // The button shown for the index while the sheet is shown; null otherwise.
  std::shared_ptr<Button> buttonAtIndex(int index) const;

  bool isVisible() const { return visible_; }
  void showInView(View& view);
  void showFromTabBar(TabBar& tabBar);
  void showFromToolbar(Toolbar& toolbar);
  void dismissWithClickedButtonIndex(int index, bool animated);
  // What the phone does when the system takes a sheet away: the delegate's actionSheetCancel,
  // then the dismissal with the cancel button's index.
  void cancelBySystem();

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 private:
  struct Layout;

  // The sheets shown, kept alive here until they are dismissed (or the next reset).
  static std::vector<std::shared_ptr<ActionSheet>>& shownSheets();
  Layout measure(double width) const;
  void makeButtons();
  void buttonTapped(int index);
  void finishDismissal(int index);
  // Takes the sheet off the screen without telling anyone.
  void takeDown();
  // Shows the sheet rising from the bottom edge of the view, in screen points.
  void showAbove(View& view);

  std::string title_;
  ActionSheetDelegate* delegate_ = nullptr;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  std::vector<std::string> buttonTitles_;
  int cancelButtonIndex_ = -1;
  int destructiveButtonIndex_ = -1;
  std::vector<std::shared_ptr<Button>> buttons_;
  bool visible_ = false;
  std::shared_ptr<Window> window_;
  std::weak_ptr<Window> previousKeyWindow_;
};

}  // namespace platform
