#pragma once
// A page for trying the charging screens by hand: two buttons, "插电" (plug in) and "拔电"
// (unplug), in a scroll view of the frame it is made with. Their actions do nothing yet: the page
// is the frame the two would be wired into. Nothing in the application opens it; the gallery
// pictures it.
//
// Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"

class KDebugViewController : public platform::ViewController {
 public:
  static constexpr const char* kButtonTitle = "kButtonTitle";
  static constexpr const char* kButtonSelector = "kButtonSelector";
  static constexpr double kButtonSide = 76;
  static constexpr double kButtonPitch = 81;
  static constexpr double kButtonInset = 5;

  explicit KDebugViewController(const platform::Rect& frame);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

  void action_plugin() {}
  void action_unplugin() {}

  // Each a dictionary: "kButtonTitle" and "kButtonSelector" (the action's name).
  const std::vector<platform::Value>& buttonList() const { return buttonList_; }

 private:
  void perform(const std::string& selector);

  platform::Rect viewFrame_;
  std::vector<platform::Value> buttonList_;
};
