/*
 * Lays out a date or time sheet in fixed coordinates and turns the ways of answering it into two
 * delegate calls. Button taps, the action-sheet callbacks and the tab-bar jump all go through
 * confirmButtonWasClicked or cancelButtonWasClicked, which do nothing while no delegate is set.
 * The picked date is not passed along, so a listener reads it from datePicker(), and nothing here
 * takes the sheet down. The look for the running system is chosen once, during construction.
 */
#include "common/widgets/action_sheet_with_date_picker.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/picker_view.h"

namespace {

using platform::ControlState::kHighlighted;
using platform::ControlState::kNormal;

std::shared_ptr<platform::Button> dateSheetButton(const platform::Rect& frame, const char* titleKey) {
  auto button = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  button->setTitle(platform::localizedString(titleKey), kNormal);
  button->titleLabel().setTextColor(platform::Color::blackColor());
  button->setBackgroundColor(platform::Color::clearColor());
  return button;
}

void setDateSheetBackgrounds(platform::Button& button, const char* normal, const char* highlighted) {
  button.setBackgroundImage(UIImage_Skin::imageForName(normal), kNormal);
  button.setBackgroundImage(UIImage_Skin::imageForName(highlighted), kHighlighted);
}

}  // namespace

ActionSheetWithDateOicker::ActionSheetWithDateOicker(const platform::Rect& frame, platform::DatePickerMode mode,
                                                     std::optional<platform::Date> date)
    : View(frame) {
  // The handler captures a bare this, so the subscription must not outlive the sheet; keeping it
  // in observations_ ties the two together.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kTabBarJumpNotification, nullptr,
      [this](const platform::Notification&) { onTabBarControllerWillJumpToViewController(); }));
  setBackgroundColor(platform::Color::clearColor());
  initViewWithMode(mode, date);
}

ActionSheetWithDateOicker::~ActionSheetWithDateOicker() {
  datePicker_.reset();
}

void ActionSheetWithDateOicker::initViewWithMode(platform::DatePickerMode mode, std::optional<platform::Date> date) {
  const bool ios7 = common::isIos7();
  // Added first so that it lies behind the picker and the buttons.
  auto background = std::make_shared<platform::ImageView>(bounds());
  background->setImage(UIImage_Skin::imageForName(ios7 ? "actionsheet_bgwhite.png" : "actionsheet_bg.png"));
  addSubview(background);

  // Asked for 60 points high; the phone's date picker keeps its own height whatever its frame says,
  // and so does this one, so the wheels end just above the buttons.
  datePicker_ = std::make_shared<platform::DatePicker>(platform::Rect(0, 0, 320, platform::PickerView::kHeight));
  datePicker_->setDatePickerMode(mode);
  if (date) datePicker_->setDate(*date);
  addSubview(datePicker_);

  // Confirm covers y 220 to 263 and cancel 270 to 313, so a frame less than 313 points high cannot
  // contain both buttons. The x range, 20 to 300, centres them in a width of 320.
  confirmButton_ = dateSheetButton(platform::Rect(20, 220, 280, 43), "ok");
  confirmButton_->addTarget(this, "confirmButtonWasClicked:", [this](platform::Control&) { confirmButtonWasClicked(); },
                            platform::ControlEvent::kTouchUpInside);
  addSubview(confirmButton_);
  cancelButton_ = dateSheetButton(platform::Rect(20, 270, 280, 43), "cancel");
  cancelButton_->addTarget(this, "cancelButtonWasClicked:", [this](platform::Control&) { cancelButtonWasClicked(); },
                           platform::ControlEvent::kTouchUpInside);
  addSubview(cancelButton_);

  // On iOS 7 both buttons use the same two pictures and only the title colour tells them apart. On
  // older systems cancel has its own normal picture but shares the pressed one with confirm.
  if (ios7) {
    confirmButton_->setTitleColor(platform::Color::fromRGB255(0, 122, 255), kNormal);
    setDateSheetBackgrounds(*confirmButton_, "confirmback_ios7.png", "confirmback_ios7_selected.png");
    cancelButton_->setTitleColor(platform::Color::whiteColor(), kNormal);
    setDateSheetBackgrounds(*cancelButton_, "confirmback_ios7.png", "confirmback_ios7_selected.png");
  } else {
    confirmButton_->setTitleColor(platform::Color::blackColor(), kNormal);
    confirmButton_->setTitleColor(platform::Color::whiteColor(), kHighlighted);
    setDateSheetBackgrounds(*confirmButton_, "confirmback.png", "confirmback_selected.png");
    cancelButton_->setTitleColor(platform::Color::whiteColor(), kNormal);
    cancelButton_->setTitleColor(platform::Color::whiteColor(), kHighlighted);
    setDateSheetBackgrounds(*cancelButton_, "cancelback.png", "confirmback_selected.png");
  }
}

// The local copy keeps the delegate alive through the call, even if its handler replaces the
// delegate or releases the sheet.
void ActionSheetWithDateOicker::confirmButtonWasClicked() {
  if (std::shared_ptr<ActionSheetWithDatePickerDelegate> delegate = delegate_) delegate->confirmButtonClicked();
}

void ActionSheetWithDateOicker::cancelButtonWasClicked() {
  if (std::shared_ptr<ActionSheetWithDatePickerDelegate> delegate = delegate_) delegate->cancelButtonClicked();
}

// No answered state is kept: a jump after a tap reports again if the sheet still exists, so a
// delegate has to tolerate repeats.
void ActionSheetWithDateOicker::onTabBarControllerWillJumpToViewController() { cancelButtonWasClicked(); }

void ActionSheetWithDateOicker::clickedButtonAtIndex(platform::ActionSheet&, int index) {
  if (index == 0) confirmButtonWasClicked();
  if (index == 1) cancelButtonWasClicked();
}

void ActionSheetWithDateOicker::actionSheetCancel(platform::ActionSheet&) { cancelButtonWasClicked(); }

// Reports when a finger lands, not when it lifts, so a touch that turns into a drag or is
// cancelled has already counted as a click.
void DetailMaskView::touchesBegan(const platform::TouchSet&, const platform::Event&) {
  if (std::shared_ptr<MaskViewDelegate> delegate = delegate_) delegate->clickThisView();
}
