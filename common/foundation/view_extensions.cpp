#include "common/foundation/view_extensions.h"

#include <cassert>

#include "common/helpers/common.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/window.h"

namespace {

using platform::Value;
using platform::View;

void checkViewExtensionsMainThread() { assert(platform::RunLoop::isMainThread() && "views are main-thread only"); }

std::string viewExtensionItemTitle(const Value& item) { return item.isNil() ? std::string() : item.description(); }

const InstanceFieldDeclaring* viewExtensionFields(const View& view) { return dynamic_cast<const InstanceFieldDeclaring*>(&view); }

std::shared_ptr<platform::Control> makeViewExtensionMask(View& view, double alpha) {
  const platform::Rect frame = view.frame();
  auto mask = std::make_shared<platform::Control>(platform::Rect(0, 0, frame.size.width, frame.size.height));
  mask->setBackgroundColor(platform::Color::blackColor());
  mask->setAlpha(alpha);
  return mask;
}

}  // namespace

namespace UIView_CvnExtension {

std::shared_ptr<View> _findSubView(const View& view, const ViewCondition& condition) {
  for (const std::shared_ptr<View>& subview : view.subviews()) {
    if (condition(*subview)) return subview;
    if (std::shared_ptr<View> found = _findSubView(*subview, condition)) return found;
  }
  return nullptr;
}

std::shared_ptr<View> findSubViewWithCondition(const View& view, const ViewCondition& condition) {
  return condition ? _findSubView(view, condition) : nullptr;
}

std::shared_ptr<View> getUIViewWithFieldName(const View& view, std::string_view fieldName) {
  return findSubViewWithCondition(view, [fieldName](const View& candidate) {
    const InstanceFieldDeclaring* fields = viewExtensionFields(candidate);
    return fields && fields->declaresInstanceField(fieldName);
  });
}

std::shared_ptr<View> getStatusBar() { return platform::StatusBar::shared(); }

std::shared_ptr<View> getUIViewFromStatusBarWithFieldName(std::string_view fieldName) {
  std::shared_ptr<View> statusBar = getStatusBar();
  return statusBar ? getUIViewWithFieldName(*statusBar, fieldName) : nullptr;
}

unsigned removeViews(View& view, const ViewCondition& condition) {
  if (!condition) return 0;
  std::vector<std::shared_ptr<View>> doomed;
  for (const std::shared_ptr<View>& subview : view.subviews()) {
    if (condition(*subview)) doomed.push_back(subview);
  }
  for (const std::shared_ptr<View>& subview : doomed) subview->removeFromSuperview();
  return static_cast<unsigned>(doomed.size());
}

void removeAllSubviews(View& view) {
  removeViews(view, [](const View&) { return true; });
}

std::shared_ptr<platform::Control> addMask(View& view, double alpha) {
  std::shared_ptr<platform::Control> mask = makeViewExtensionMask(view, alpha);
  view.addSubview(mask);
  return mask;
}

std::shared_ptr<platform::Control> addMaskBelow(View& view, const View& subview, double alpha) {
  std::shared_ptr<platform::Control> mask = makeViewExtensionMask(view, alpha);
  view.insertSubviewBelow(mask, &subview);
  return mask;
}

void resignAllFirstResponder(View& view) {
  view.resignFirstResponder();
  for (const std::shared_ptr<View>& subview : view.subviews()) resignAllFirstResponder(*subview);
}

std::shared_ptr<View> root() {
  if (std::shared_ptr<platform::Window> key = platform::Window::keyWindow()) return key;
  std::vector<std::shared_ptr<platform::Window>> windows = platform::Window::windows();
  return windows.empty() ? nullptr : windows.front();
}

bool fetchIs24HDisplay() {
  std::optional<std::string> format = platform::dateFormatFromTemplate("j", platform::Locale::current());
  return format && format->find('a') == std::string::npos;
}

bool fetchIs24HDisplayFromStatusBar() { return fetchIs24HDisplay(); }

bool checkIsLockScreenOrHomeButton() {
  std::shared_ptr<View> clock = getUIViewFromStatusBarWithFieldName("_timeString");
  const InstanceFieldDeclaring* fields = clock ? viewExtensionFields(*clock) : nullptr;
  if (!fields) return false;
  const Value text = fields->instanceFieldValue("_timeString");
  if (!text.isText()) return false;
  return text.stringValue().find_first_not_of(' ') == std::string::npos;
}

std::shared_ptr<ActionSheetWithDateOicker> showDatePickerWithInitDate(std::optional<platform::Date> date,
                                                                      std::shared_ptr<View> inView,
                                                                      platform::DatePickerMode mode,
                                                                      DatePickerCallback callback, Value tag) {
  checkViewExtensionsMainThread();
  std::shared_ptr<View> view = inView ? std::move(inView) : root();
  if (!view) return nullptr;
  std::shared_ptr<platform::Control> mask = addMask(*view, 0);
  const double width = view->frame().size.width;
  const double height = view->frame().size.height;
  const bool tall = common::isIphone5orTouch5();
  const double sheetHeight = height * 0.5 + (tall ? 36 : 80);

  auto sheet = std::make_shared<ActionSheetWithDateOicker>(platform::Rect(0, height, width, sheetHeight), mode, date);
  sheet->setBackgroundColor(platform::Color::redColor());
  view->addSubview(sheet);

  std::shared_ptr<UIDatePickerAnimationDelegate> delegate =
      UIDatePickerAnimationDelegate::initWithDatePicker(sheet, view, mask, std::move(callback), std::move(tag));
  View::beginAnimations(UIDatePickerAnimationDelegate::kShowAnimation);
  View::setAnimationDelegate(delegate);
  mask->setAlpha(0.5);
  sheet->setFrame(platform::Rect(0, tall ? 248 : 160, width, sheetHeight));
  View::commitAnimations();
  return sheet;
}

std::shared_ptr<platform::ActionSheet> showActionSheetWithTitle(std::string title, const platform::Array& items,
                                                                std::optional<std::string> cancelText,
                                                                std::shared_ptr<View> inView,
                                                                ActionSheetCallback callback, Value tag) {
  checkViewExtensionsMainThread();
  std::shared_ptr<View> view = inView ? std::move(inView) : root();
  auto sheet = std::make_shared<platform::ActionSheet>(std::move(title));
  UIActionSheetDelegate::initWithActionSheet(sheet, view, items, std::move(callback), std::move(tag));
  for (const Value& item : items) sheet->addButtonWithTitle(viewExtensionItemTitle(item));
  if (cancelText) sheet->setCancelButtonIndex(sheet->addButtonWithTitle(*cancelText));
  if (view) sheet->showInView(*view);
  return sheet;
}

std::shared_ptr<platform::AlertView> showAlertWithTitle(std::string title, std::string message,
                                                        const Value& cancelButtonItem,
                                                        const platform::Array& otherButtonItems, AlertCallback callback,
                                                        Value tag) {
  checkViewExtensionsMainThread();
  auto alert = std::make_shared<platform::AlertView>(std::move(title), std::move(message));
  for (const Value& item : otherButtonItems) alert->addButtonWithTitle(viewExtensionItemTitle(item));
  if (!cancelButtonItem.isNil()) alert->setCancelButtonIndex(alert->addButtonWithTitle(viewExtensionItemTitle(cancelButtonItem)));
  UIAlertDelegate::initWithAlertView(alert, cancelButtonItem, otherButtonItems, std::move(callback), std::move(tag));
  alert->show();
  return alert;
}

std::shared_ptr<platform::AlertView> showConfirmAlertWithTitle(std::string title, std::string message,
                                                               const Value& cancelButtonItem, const Value& okButtonItem,
                                                               ConfirmAlertCallback callback, Value tag) {
  AlertCallback each;
  if (callback) {
    each = [callback = std::move(callback)](platform::AlertView& alert, const Value&, int index, const Value& tag) {
      callback(alert, index != alert.cancelButtonIndex(), tag);
    };
  }
  return showAlertWithTitle(std::move(title), std::move(message), cancelButtonItem, platform::Array{okButtonItem},
                            std::move(each), std::move(tag));
}

std::shared_ptr<platform::AlertView> showSimpleAlertWithTitle(std::string title, std::string message,
                                                              const Value& buttonItem, SimpleAlertCallback callback,
                                                              Value tag) {
  AlertCallback each;
  if (callback) {
    each = [callback = std::move(callback)](platform::AlertView& alert, const Value&, int, const Value& tag) {
      callback(alert, tag);
    };
  }
  return showAlertWithTitle(std::move(title), std::move(message), Value(), platform::Array{buttonItem},
                            std::move(each), std::move(tag));
}

std::shared_ptr<platform::AlertView> showSimpleAlertWithTitle(std::string title, std::string message,
                                                              const Value& buttonItem) {
  return showSimpleAlertWithTitle(std::move(title), std::move(message), buttonItem, {}, Value());
}

std::shared_ptr<platform::AlertView> showSimpleAlertWithTitle(std::string title, std::string message) {
  return showSimpleAlertWithTitle(std::move(title), std::move(message), Value("OK"));
}

std::shared_ptr<platform::AlertView> showSimpleAlertWithMessage(std::string message) {
  return showSimpleAlertWithTitle(std::string(), std::move(message));
}

}  // namespace UIView_CvnExtension

// --- Scroll views and the screen ------------------------------------------------------------------

namespace UIScrollView_CvnExtension {

void _disableAllScrollToTop(const View& view) {
  for (const std::shared_ptr<View>& subview : view.subviews()) {
    if (auto* scroll = dynamic_cast<platform::ScrollView*>(subview.get())) scroll->setScrollsToTop(false);
    if (!subview->subviews().empty()) _disableAllScrollToTop(*subview);
  }
}

void resignScrollToTopView(platform::ScrollView& scrollView) {
  if (std::shared_ptr<platform::Window> key = platform::Window::keyWindow()) _disableAllScrollToTop(*key);
  scrollView.setScrollsToTop(true);
}

void showScrollForHorizontal(platform::ScrollView& scrollView, bool horizontal, bool vertical) {
  scrollView.setShowsHorizontalScrollIndicator(horizontal);
  scrollView.setShowsVerticalScrollIndicator(vertical);
}

}  // namespace UIScrollView_CvnExtension

namespace UIScreen_CvnExtension {

platform::Rect frameRect() { return common::frameRect(); }
float frameLeft() { return static_cast<float>(frameRect().origin.x); }
float frameTop() { return static_cast<float>(frameRect().origin.y); }
float frameWidth() { return static_cast<float>(frameRect().size.width); }
float frameHeight() { return static_cast<float>(frameRect().size.height); }
platform::Rect screenRect() { return common::screenRect(); }
float screenWidth() { return static_cast<float>(screenRect().size.width); }
float screenHeight() { return static_cast<float>(screenRect().size.height); }

}  // namespace UIScreen_CvnExtension

// --- The date-picker sheet's delegate -------------------------------------------------------------

std::shared_ptr<UIDatePickerAnimationDelegate> UIDatePickerAnimationDelegate::initWithDatePicker(
    const std::shared_ptr<ActionSheetWithDateOicker>& datePicker, const std::shared_ptr<View>& view,
    std::shared_ptr<platform::Control> mask, DatePickerCallback callback, Value tag) {
  auto delegate = std::make_shared<UIDatePickerAnimationDelegate>();
  delegate->datePicker_ = datePicker;
  delegate->view_ = view;
  delegate->mask_ = std::move(mask);
  delegate->callback_ = std::move(callback);
  delegate->tag_ = std::move(tag);
  datePicker->setDelegate(delegate);
  return delegate;
}

void UIDatePickerAnimationDelegate::animationDidStop(const std::string& name, bool finished, const Value&) {
  if (!finished) return;
  std::shared_ptr<UIDatePickerAnimationDelegate> keep = shared_from_this();
  if (name == kShowAnimation) {
    // From now on a tap on the dimmed area confirms.
    if (mask_) {
      std::weak_ptr<UIDatePickerAnimationDelegate> weak = keep;
      mask_->addTarget(this, "_mask_touchdown:", [weak](platform::Control&) {
        if (auto self = weak.lock()) self->_mask_touchdown();
      }, platform::ControlEvent::kTouchDown);
    }
    return;
  }
  if (name != kConfirmAnimation && name != kCancelAnimation) return;
  std::shared_ptr<ActionSheetWithDateOicker> sheet = datePicker_.lock();
  if (sheet) sheet->removeFromSuperview();
  if (mask_) mask_->removeFromSuperview();
  if (name == kConfirmAnimation && callback_ && sheet && sheet->datePicker()) {
    callback_(*sheet->datePicker(), sheet->datePicker()->date(), tag_);
  }
  end();
}

void UIDatePickerAnimationDelegate::_mask_touchdown() { close(kConfirmAnimation); }

void UIDatePickerAnimationDelegate::confirmButtonClicked() { close(kConfirmAnimation); }

void UIDatePickerAnimationDelegate::cancelButtonClicked() { close(kCancelAnimation); }

void UIDatePickerAnimationDelegate::close(const char* animationName) {
  std::shared_ptr<ActionSheetWithDateOicker> sheet = datePicker_.lock();
  std::shared_ptr<View> view = view_.lock();
  if (closing_ || !sheet || !view) return;
  closing_ = true;
  const double width = view->frame().size.width;
  const double height = view->frame().size.height;
  View::beginAnimations(animationName);
  View::setAnimationDelegate(shared_from_this());
  if (mask_) mask_->setAlpha(0);
  sheet->setFrame(platform::Rect(0, height, width, height));
  View::commitAnimations();
}

void UIDatePickerAnimationDelegate::end() {
  std::shared_ptr<UIDatePickerAnimationDelegate> keep = shared_from_this();
  if (std::shared_ptr<ActionSheetWithDateOicker> sheet = datePicker_.lock()) sheet->setDelegate(nullptr);
  datePicker_.reset();
  view_.reset();
  mask_.reset();
  callback_ = nullptr;
  tag_ = Value();
}

// --- The action sheet's and the alert's delegates -------------------------------------------------

UIActionSheetDelegate& UIActionSheetDelegate::initWithActionSheet(const std::shared_ptr<platform::ActionSheet>& sheet,
                                                                  std::shared_ptr<View> view, platform::Array items,
                                                                  ActionSheetCallback callback, Value tag) {
  auto delegate = std::make_shared<UIActionSheetDelegate>();
  delegate->actionSheet_ = sheet;
  delegate->view_ = std::move(view);
  delegate->items_ = std::move(items);
  delegate->callback_ = std::move(callback);
  delegate->tag_ = std::move(tag);
  delegate->self_ = delegate;
  sheet->setDelegate(delegate.get());
  return *delegate;
}

void UIActionSheetDelegate::clickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  Value item;
  if (index != sheet.cancelButtonIndex() && index >= 0 && static_cast<std::size_t>(index) < items_.size()) {
    item = items_[static_cast<std::size_t>(index)];
  }
  _doCallback(item);
}

void UIActionSheetDelegate::actionSheetCancel(platform::ActionSheet&) { _doCallback(Value()); }

void UIActionSheetDelegate::_doCallback(const Value& item) {
  std::shared_ptr<UIActionSheetDelegate> keep = std::move(self_);
  if (!keep) return;
  if (callback_ && actionSheet_) callback_(*actionSheet_, item, tag_);
  if (actionSheet_) actionSheet_->setDelegate(nullptr);
  actionSheet_.reset();
  view_.reset();
  items_.clear();
  callback_ = nullptr;
  tag_ = Value();
}

UIAlertDelegate& UIAlertDelegate::initWithAlertView(const std::shared_ptr<platform::AlertView>& alert,
                                                    Value cancelButtonItem, platform::Array otherButtonItems,
                                                    AlertCallback callback, Value tag) {
  auto delegate = std::make_shared<UIAlertDelegate>();
  delegate->alertView_ = alert;
  delegate->cancelButtonItem_ = std::move(cancelButtonItem);
  delegate->otherButtonItems_ = std::move(otherButtonItems);
  delegate->callback_ = std::move(callback);
  delegate->tag_ = std::move(tag);
  delegate->self_ = delegate;
  alert->setDelegate(delegate.get());
  return *delegate;
}

void UIAlertDelegate::clickedButtonAtIndex(platform::AlertView& alert, int index) {
  Value item;
  if (index == alert.cancelButtonIndex()) {
    item = cancelButtonItem_;
  } else if (index >= 0 && static_cast<std::size_t>(index) < otherButtonItems_.size()) {
    item = otherButtonItems_[static_cast<std::size_t>(index)];
  }
  _doCallback(item, index);
}

void UIAlertDelegate::_doCallback(const Value& item, int selectedIndex) {
  std::shared_ptr<UIAlertDelegate> keep = self_;
  if (!keep) return;
  if (callback_ && alertView_) callback_(*alertView_, item, selectedIndex, tag_);
  end();
}

void UIAlertDelegate::alertViewCancel(platform::AlertView&) { end(); }

void UIAlertDelegate::end() {
  std::shared_ptr<UIAlertDelegate> keep = std::move(self_);
  if (alertView_) alertView_->setDelegate(nullptr);
  alertView_.reset();
  otherButtonItems_.clear();
  cancelButtonItem_ = Value();
  callback_ = nullptr;
  tag_ = Value();
}
