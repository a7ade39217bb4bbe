#pragma once
// ActionSheetWithDateOicker: the panel that slides up from the bottom of a screen to pick a date or
// a time: a background picture, the platform's date picker, and a confirm and a cancel button that
// it reports to its delegate. A page jump of the tab bar ("onTabBarControllerWillJumpToViewController
// .notification") counts as cancel. The view extension's date-picker sheet creates it, places and
// animates it, and is its delegate.
//
// Two small views complete the kit: DetailMaskView reports any touch to its delegate, and UIKitView
// is a base view with empty set-up and animation hooks.
//
// Ownership: the sheet holds its delegate; the delegate holds the sheet only weakly (the view the
// sheet is shown in holds it while it is up), so neither keeps the other alive after it is taken
// down. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/view.h"

// Both optional.
class ActionSheetWithDatePickerDelegate {
 public:
  virtual ~ActionSheetWithDatePickerDelegate() = default;
  virtual void cancelButtonClicked() {}
  virtual void confirmButtonClicked() {}
};

class ActionSheetWithDateOicker : public platform::View, public platform::ActionSheetDelegate {
 public:
  static constexpr const char* kTabBarJumpNotification = "onTabBarControllerWillJumpToViewController.notification";

  // No date: the picker starts at now.
  ActionSheetWithDateOicker(const platform::Rect& frame, platform::DatePickerMode mode,
                            std::optional<platform::Date> date);
  ~ActionSheetWithDateOicker() override;

  void confirmButtonWasClicked();
  void cancelButtonWasClicked();
  void onTabBarControllerWillJumpToViewController();
  // Index 0 confirms, 1 cancels, others do nothing.
  void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
  void actionSheetCancel(platform::ActionSheet& sheet) override;

  const std::shared_ptr<platform::DatePicker>& datePicker() const { return datePicker_; }
  void setDatePicker(std::shared_ptr<platform::DatePicker> picker) { datePicker_ = std::move(picker); }
  const std::shared_ptr<ActionSheetWithDatePickerDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ActionSheetWithDatePickerDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::Button& confirmButton() const { return *confirmButton_; }
  platform::Button& cancelButton() const { return *cancelButton_; }

 private:
  void initViewWithMode(platform::DatePickerMode mode, std::optional<platform::Date> date);

  std::shared_ptr<platform::DatePicker> datePicker_;
  std::shared_ptr<ActionSheetWithDatePickerDelegate> delegate_;
  std::shared_ptr<platform::Button> confirmButton_;
  std::shared_ptr<platform::Button> cancelButton_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};

// Whoever listens to a DetailMaskView.
class MaskViewDelegate {
 public:
  virtual ~MaskViewDelegate() = default;
  virtual void clickThisView() = 0;
};

class DetailMaskView : public platform::View {
 public:
  using View::View;
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
  void touchesEnded(const platform::TouchSet&, const platform::Event&) override {}
  void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {}

  const std::shared_ptr<MaskViewDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<MaskViewDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  std::shared_ptr<MaskViewDelegate> delegate_;
};

// A base view whose construction calls initData then initView; subclasses fill the hooks.
class UIKitView : public platform::View {
 public:
  explicit UIKitView(const platform::Rect& frame = {}) : View(frame) {}
  // Call after construction (a constructor cannot reach a subclass's hooks).
  void setUp() {
    initData();
    initView();
  }
  virtual void initData() {}
  virtual void initView() {}
  virtual void animationDidStart(const std::string& /*name*/, const platform::Value& /*context*/) {}
  virtual void animationDidStop(const std::string& /*name*/, bool /*finished*/, const platform::Value& /*context*/) {}
};
