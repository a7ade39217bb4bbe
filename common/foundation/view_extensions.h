#pragma once
// Extensions of the view classes used by the screens of every subsystem: view-tree searches and
// removals, dimming masks, the status-bar probes for the 24-hour clock and the lock screen, the
// one-scroll-view-scrolls-to-top rule, the cached screen rectangles, and alerts, action sheets and
// a sliding date-picker sheet whose button presses come back to one callback with the caller's tag.
//
// Each shown sheet or alert has exactly one delegate object (UIDatePickerAnimationDelegate,
// UIActionSheetDelegate, UIAlertDelegate), which keeps itself alive until the sheet or alert is done
// and then clears what it held.
//
// Private views: on the phone the status bar's item views are found by the instance fields their
// classes declare. Here a view declares fields only by implementing InstanceFieldDeclaring; the
// platform's status bar has no item views, so its searches find nothing and the callers take their
// fallbacks (the locale for the 24-hour probe, "not the lock screen" for the lock probe).
//
// Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/control.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"

#include "common/widgets/action_sheet_with_date_picker.h"

// A view whose class declares instance fields that others may look for by name.
class InstanceFieldDeclaring {
 public:
  virtual ~InstanceFieldDeclaring() = default;
  virtual bool declaresInstanceField(std::string_view name) const = 0;
  // The field's value; nil when it is absent or empty.
  virtual platform::Value instanceFieldValue(std::string_view name) const = 0;
};

using ViewCondition = std::function<bool(const platform::View&)>;

using DatePickerCallback = std::function<void(platform::DatePicker&, platform::Date, const platform::Value& tag)>;
using ActionSheetCallback =
    std::function<void(platform::ActionSheet&, const platform::Value& item, const platform::Value& tag)>;
using AlertCallback =
    std::function<void(platform::AlertView&, const platform::Value& item, int index, const platform::Value& tag)>;
using ConfirmAlertCallback = std::function<void(platform::AlertView&, bool confirmed, const platform::Value& tag)>;
using SimpleAlertCallback = std::function<void(platform::AlertView&, const platform::Value& tag)>;

namespace UIView_CvnExtension {

// --- View tree ---
std::shared_ptr<platform::View> findSubViewWithCondition(const platform::View& view, const ViewCondition& condition);
// Depth first: each direct subview in order when it meets the condition, else its own search.
std::shared_ptr<platform::View> _findSubView(const platform::View& view, const ViewCondition& condition);
std::shared_ptr<platform::View> getUIViewWithFieldName(const platform::View& view, std::string_view fieldName);
std::shared_ptr<platform::View> getStatusBar();
std::shared_ptr<platform::View> getUIViewFromStatusBarWithFieldName(std::string_view fieldName);
// How many direct subviews were removed; 0 without a condition.
unsigned removeViews(platform::View& view, const ViewCondition& condition);
template <class T>
unsigned removeViewsWithType(platform::View& view) {
  return removeViews(view, [](const platform::View& subview) { return dynamic_cast<const T*>(&subview) != nullptr; });
}
void removeAllSubviews(platform::View& view);
// A black control over the whole view, topmost (or just below the subview), at that alpha.
std::shared_ptr<platform::Control> addMask(platform::View& view, double alpha);
std::shared_ptr<platform::Control> addMaskBelow(platform::View& view, const platform::View& subview, double alpha);
void resignAllFirstResponder(platform::View& view);
// The key window, else the first window; null without windows.
std::shared_ptr<platform::View> root();

// --- Clock and lock probes ---
bool fetchIs24HDisplay();
bool fetchIs24HDisplayFromStatusBar();
bool checkIsLockScreenOrHomeButton();

// --- Sheets and alerts ---
std::shared_ptr<ActionSheetWithDateOicker> showDatePickerWithInitDate(std::optional<platform::Date> date,
                                                                      std::shared_ptr<platform::View> inView,
                                                                      platform::DatePickerMode mode,
                                                                      DatePickerCallback callback,
                                                                      platform::Value tag);
std::shared_ptr<platform::ActionSheet> showActionSheetWithTitle(std::string title, const platform::Array& items,
                                                                std::optional<std::string> cancelText,
                                                                std::shared_ptr<platform::View> inView,
                                                                ActionSheetCallback callback, platform::Value tag);
std::shared_ptr<platform::AlertView> showAlertWithTitle(std::string title, std::string message,
                                                        const platform::Value& cancelButtonItem,
                                                        const platform::Array& otherButtonItems, AlertCallback callback,
                                                        platform::Value tag);
std::shared_ptr<platform::AlertView> showConfirmAlertWithTitle(std::string title, std::string message,
                                                               const platform::Value& cancelButtonItem,
                                                               const platform::Value& okButtonItem,
                                                               ConfirmAlertCallback callback, platform::Value tag);
std::shared_ptr<platform::AlertView> showSimpleAlertWithTitle(std::string title, std::string message,
                                                              const platform::Value& buttonItem,
                                                              SimpleAlertCallback callback, platform::Value tag);
std::shared_ptr<platform::AlertView> showSimpleAlertWithTitle(std::string title, std::string message,
                                                              const platform::Value& buttonItem);
std::shared_ptr<platform::AlertView> showSimpleAlertWithTitle(std::string title, std::string message);
std::shared_ptr<platform::AlertView> showSimpleAlertWithMessage(std::string message);

}  // namespace UIView_CvnExtension

namespace UIScrollView_CvnExtension {
// Scroll-to-top off for every scroll view of the key window's tree, then on for this one.
void resignScrollToTopView(platform::ScrollView& scrollView);
void _disableAllScrollToTop(const platform::View& view);
void showScrollForHorizontal(platform::ScrollView& scrollView, bool horizontal, bool vertical);
}  // namespace UIScrollView_CvnExtension

namespace UIScreen_CvnExtension {
// Read once for the process; later changes (a rotation) are not seen.
platform::Rect frameRect();
float frameLeft();
float frameTop();
float frameWidth();
float frameHeight();
platform::Rect screenRect();
float screenWidth();
float screenHeight();
}  // namespace UIScreen_CvnExtension

// Serves one date-picker sheet: its show and close animations, the mask's tap and the callback.
class UIDatePickerAnimationDelegate final : public ActionSheetWithDatePickerDelegate,
                                            public platform::ViewAnimationDelegate,
                                            public std::enable_shared_from_this<UIDatePickerAnimationDelegate> {
 public:
  static constexpr const char* kShowAnimation = "datePicker_show";
  static constexpr const char* kConfirmAnimation = "datePicker_hide";
  static constexpr const char* kCancelAnimation = "datePicker";

  // Makes itself the sheet's delegate.
  static std::shared_ptr<UIDatePickerAnimationDelegate> initWithDatePicker(
      const std::shared_ptr<ActionSheetWithDateOicker>& datePicker, const std::shared_ptr<platform::View>& view,
      std::shared_ptr<platform::Control> mask, DatePickerCallback callback, platform::Value tag);

  void animationDidStop(const std::string& name, bool finished, const platform::Value& context) override;
  void _mask_touchdown();
  void confirmButtonClicked() override;
  void cancelButtonClicked() override;
  void removeMaskView() { cancelButtonClicked(); }

  std::shared_ptr<ActionSheetWithDateOicker> datePicker() const { return datePicker_.lock(); }
  const std::shared_ptr<platform::Control>& mask() const { return mask_; }

 private:
  void close(const char* animationName);
  void end();

  std::weak_ptr<ActionSheetWithDateOicker> datePicker_;
  std::weak_ptr<platform::View> view_;
  platform::Value tag_;
  DatePickerCallback callback_;
  std::shared_ptr<platform::Control> mask_;
  bool closing_ = false;
};

// Serves one action sheet: the chosen item (nil for the cancel button or a cancel by the system).
class UIActionSheetDelegate final : public platform::ActionSheetDelegate {
 public:
  // Keeps itself alive until the sheet is done.
  static UIActionSheetDelegate& initWithActionSheet(const std::shared_ptr<platform::ActionSheet>& sheet,
                                                    std::shared_ptr<platform::View> view, platform::Array items,
                                                    ActionSheetCallback callback, platform::Value tag);
  void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
  void actionSheetCancel(platform::ActionSheet& sheet) override;
  void _doCallback(const platform::Value& item);

  const std::shared_ptr<platform::ActionSheet>& actionSheet() const { return actionSheet_; }
  void setActionSheet(std::shared_ptr<platform::ActionSheet> sheet) { actionSheet_ = std::move(sheet); }
  const std::shared_ptr<platform::View>& view() const { return view_; }
  void setView(std::shared_ptr<platform::View> view) { view_ = std::move(view); }
  const platform::Array& items() const { return items_; }
  void setItems(platform::Array items) { items_ = std::move(items); }
  const platform::Value& tag() const { return tag_; }
  void setTag(platform::Value tag) { tag_ = std::move(tag); }
  const ActionSheetCallback& callback() const { return callback_; }
  void setCallback(ActionSheetCallback callback) { callback_ = std::move(callback); }

 private:
  std::shared_ptr<platform::ActionSheet> actionSheet_;
  std::shared_ptr<platform::View> view_;
  platform::Array items_;
  platform::Value tag_;
  ActionSheetCallback callback_;
  std::shared_ptr<UIActionSheetDelegate> self_;
};

// Serves one alert: the chosen item (the cancel item for the cancel button) and its index.
class UIAlertDelegate final : public platform::AlertViewDelegate {
 public:
  static UIAlertDelegate& initWithAlertView(const std::shared_ptr<platform::AlertView>& alert,
                                            platform::Value cancelButtonItem, platform::Array otherButtonItems,
                                            AlertCallback callback, platform::Value tag);
  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
  // The system took the alert away: the delegate ends without a callback.
  void alertViewCancel(platform::AlertView& alert) override;
  void _doCallback(const platform::Value& item, int selectedIndex);

  const std::shared_ptr<platform::AlertView>& alertView() const { return alertView_; }
  void setAlertView(std::shared_ptr<platform::AlertView> alert) { alertView_ = std::move(alert); }
  const platform::Array& otherButtonItems() const { return otherButtonItems_; }
  void setOtherButtonItems(platform::Array items) { otherButtonItems_ = std::move(items); }
  const platform::Value& cancelButtonItem() const { return cancelButtonItem_; }
  void setCancelButtonItem(platform::Value item) { cancelButtonItem_ = std::move(item); }
  const AlertCallback& callback() const { return callback_; }
  void setCallback(AlertCallback callback) { callback_ = std::move(callback); }
  const platform::Value& tag() const { return tag_; }
  void setTag(platform::Value tag) { tag_ = std::move(tag); }

 private:
  void end();

  std::shared_ptr<platform::AlertView> alertView_;
  platform::Array otherButtonItems_;
  platform::Value cancelButtonItem_;
  AlertCallback callback_;
  platform::Value tag_;
  std::shared_ptr<UIAlertDelegate> self_;
};
