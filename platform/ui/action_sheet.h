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
#include <utility>
#include <vector>

#include "platform/ui/delegate_ref.h"
#include "platform/ui/modal_panel.h"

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

class ActionSheet : public ModalPanel {
 public:
  static constexpr double kSlideDuration = 0.3;

  ActionSheet(std::string title, DelegateRef<ActionSheetDelegate> delegate = {},
              std::optional<std::string> cancelButtonTitle = std::nullopt,
              std::optional<std::string> destructiveButtonTitle = std::nullopt,
              std::vector<std::string> otherButtonTitles = {});
  ~ActionSheet() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // Held weakly when given a shared or weak pointer: the panel lives in a window of its own and may
  // outlive whoever opened it, and once that delegate is gone the panel calls nobody. A plain
  // pointer is only for a delegate that is the panel itself or outlives it; whoever sets it clears
  // it (setDelegate(nullptr)) before it goes. See delegate_ref.h.
  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(DelegateRef<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle style);

  // Buttons, cancel index, isVisible, dismissWithClickedButtonIndex and cancelBySystem (which
  // calls the delegate's actionSheetCancel) come from ModalPanel.
  int destructiveButtonIndex() const { return destructiveButtonIndex_; }
  void setDestructiveButtonIndex(int index);
  // The first button that is neither the cancel nor the destructive one; -1 when there is none.
  int firstOtherButtonIndex() const;

  void showInView(View& view);
  void showFromTabBar(TabBar& tabBar);
  void showFromToolbar(Toolbar& toolbar);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 protected:
  ShownList& shownPanels() const override { return shownSheets(); }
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

  // The sheets shown, kept alive here until they are dismissed (or the next reset).
  static ShownList& shownSheets();
  Layout measure(double width) const;
  // Shows the sheet rising from the bottom edge of the view, in screen points.
  void showAbove(View& view);

  std::string title_;
  DelegateRef<ActionSheetDelegate> delegate_;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  int destructiveButtonIndex_ = -1;
};

}  // namespace platform
