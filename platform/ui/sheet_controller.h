#pragma once
// A page the system itself shows over the application, as the phone's mail composer and store page
// are: a bar with the page's title and a button at either end, and the page's own content below.
// It slides up over whatever the key window (or the first window) shows on top, as a presented
// controller, and goes with dismissSheet.
//
// Sheets must be made with std::make_shared. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view_controller.h"

namespace platform {

class Button;
class Label;

class SheetController : public ViewController {
 public:
  static constexpr double kBarHeight = 44;

  // False when no window shows anything to present the sheet over.
  bool presentOverKeyWindow(bool animated);
  void dismissSheet(bool animated);
  bool isShown() const { return presentingViewController() != nullptr; }

  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  // Null when the sheet has no button there.
  const std::shared_ptr<Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<Button>& rightButton() const { return rightButton_; }

  void viewDidLoad() override;

 protected:
  SheetController(std::string title, std::string leftTitle, std::string rightTitle);

  // The area under the bar, where each kind of sheet puts its content.
  Rect contentFrame();
  virtual void buildContent() = 0;
  virtual void leftButtonTapped() {}
  virtual void rightButtonTapped() {}

 private:
  std::shared_ptr<Button> makeBarButton(const std::string& title, bool atRight, std::function<void()> tapped);

  std::string title_, leftTitle_, rightTitle_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> leftButton_, rightButton_;
};

}  // namespace platform
