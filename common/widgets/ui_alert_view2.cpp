#include "common/widgets/ui_alert_view2.h"

#include <cassert>
#include <deque>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"

namespace {

void checkAlertView2MainThread() { assert(platform::RunLoop::isMainThread() && "alerts are main-thread only"); }

// The class-wide queue: how many alerts were taken in and not yet dismissed, and those waiting.
struct AlertView2Queue {
  int length = 0;
  std::deque<std::shared_ptr<UIAlertView2>> waiting;
};

AlertView2Queue& alertView2Queue() {
  static AlertView2Queue* queue = [] {
    auto* made = new AlertView2Queue;
    platform::registerReset("UIAlertView2.queue", [made] { *made = AlertView2Queue(); });
    return made;
  }();
  return *queue;
}

struct AlertView2NameFormat {
  const char* before;  // the prefix goes between
  const char* after;
  const char* defaultPrefix;
};

AlertView2NameFormat alertView2NameFormat(AlertView2Event event) {
  switch (event) {
    case AlertView2Event::Clicked: return {"", ":clickedButtonAtIndex:", "alertView"};
    case AlertView2Event::WillDismiss: return {"", ":willDismissWithButtonIndex:", "alertView"};
    case AlertView2Event::DidDismiss: return {"", ":didDismissWithButtonIndex:", "alertView"};
    case AlertView2Event::Cancel: return {"", "Cancel:", "alertView"};
    case AlertView2Event::DidPresent: return {"", "DidPresent:", "AlertView"};
    case AlertView2Event::WillPresent: return {"", "WillPresent:", "AlertView"};
  }
  return {"", "", ""};
}

bool isValidAlertView2Prefix(const std::string& prefix) {
  if (prefix.empty() || (prefix.front() >= '0' && prefix.front() <= '9')) return false;
  for (char c : prefix) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) return false;
  }
  return true;
}

// A plain platform delegate answers only the platform's own names: hands the event to it when the
// name is one of them.
bool callAlertView2PlatformDelegate(platform::AlertViewDelegate& delegate, const std::string& name, platform::AlertView& alert,
                          int index) {
  if (name == "alertView:clickedButtonAtIndex:") {
    delegate.clickedButtonAtIndex(alert, index);
  } else if (name == "alertView:willDismissWithButtonIndex:") {
    delegate.willDismissWithButtonIndex(alert, index);
  } else if (name == "alertView:didDismissWithButtonIndex:") {
    delegate.didDismissWithButtonIndex(alert, index);
  } else if (name == "alertViewCancel:") {
    delegate.alertViewCancel(alert);
  } else {
    return false;
  }
  return true;
}

bool isAlertView2ButtonEvent(AlertView2Event event) {
  return event == AlertView2Event::Clicked || event == AlertView2Event::WillDismiss ||
         event == AlertView2Event::DidDismiss;
}

}  // namespace

// --- Handler table --------------------------------------------------------------------------------

void UIAlertView2HandlerTable::setButtonHandler(std::string name, ButtonHandler handler) {
  alertHandlers_.erase(name);
  buttonHandlers_[std::move(name)] = std::move(handler);
}

void UIAlertView2HandlerTable::setAlertHandler(std::string name, AlertHandler handler) {
  buttonHandlers_.erase(name);
  alertHandlers_[std::move(name)] = std::move(handler);
}

void UIAlertView2HandlerTable::removeHandler(const std::string& name) {
  buttonHandlers_.erase(name);
  alertHandlers_.erase(name);
}

bool UIAlertView2HandlerTable::answers(const std::string& name) const {
  return buttonHandlers_.contains(name) || alertHandlers_.contains(name);
}

bool UIAlertView2HandlerTable::callButtonHandler(const std::string& name, UIAlertView2& alert, int buttonIndex) const {
  auto found = buttonHandlers_.find(name);
  if (found == buttonHandlers_.end() || !found->second) return false;
  ButtonHandler handler = found->second;  // the handler may change the table
  handler(alert, buttonIndex);
  return true;
}

bool UIAlertView2HandlerTable::callAlertHandler(const std::string& name, UIAlertView2& alert) const {
  auto found = alertHandlers_.find(name);
  if (found == alertHandlers_.end() || !found->second) return false;
  AlertHandler handler = found->second;
  handler(alert);
  return true;
}

std::optional<std::string> alertView2HandlerName(AlertView2Event event, const std::optional<std::string>& prefix) {
  const AlertView2NameFormat format = alertView2NameFormat(event);
  const std::string used = prefix ? *prefix : std::string(format.defaultPrefix);
  if (!isValidAlertView2Prefix(used)) return std::nullopt;
  return std::string(format.before) + used + format.after;
}

// --- The proxy ------------------------------------------------------------------------------------

void AlertView2Delegate::route(platform::AlertView& alert, AlertView2Event event, int index, bool stays) {
  checkAlertView2MainThread();
  // Locked for the whole call: a caller's delegate that is gone gets nothing.
  const std::shared_ptr<platform::AlertViewDelegate> held = delegate2_.lock();
  platform::AlertViewDelegate* delegate = held.get();
  alert.setDelegate(delegate2_);
  auto* alert2 = dynamic_cast<UIAlertView2*>(&alert);
  if (delegate && alert2) {
    if (std::optional<std::string> name = alertView2HandlerName(event, alert2->selectorPrefix())) {
      auto* withTable = dynamic_cast<UIAlertView2Delegate*>(delegate);
      bool handled = false;
      if (withTable) {
        const UIAlertView2HandlerTable& table = withTable->alertHandlers();
        handled = isAlertView2ButtonEvent(event) ? table.callButtonHandler(*name, *alert2, index)
                                       : table.callAlertHandler(*name, *alert2);
      }
      if (!handled) callAlertView2PlatformDelegate(*delegate, *name, alert, index);
    }
  }
  if (stays) alert.setDelegate(this);
}

void AlertView2Delegate::clickedButtonAtIndex(platform::AlertView& alert, int index) {
  route(alert, AlertView2Event::Clicked, index, true);
}

void AlertView2Delegate::willPresentAlertView(platform::AlertView& alert) {
  route(alert, AlertView2Event::WillPresent, -1, true);
}

void AlertView2Delegate::didPresentAlertView(platform::AlertView& alert) {
  route(alert, AlertView2Event::DidPresent, -1, true);
}

void AlertView2Delegate::willDismissWithButtonIndex(platform::AlertView& alert, int index) {
  route(alert, AlertView2Event::WillDismiss, index, true);
}

void AlertView2Delegate::didDismissWithButtonIndex(platform::AlertView& alert, int index) {
  // The proxy lives until the end of this call, then lets go of itself.
  std::shared_ptr<AlertView2Delegate> self;
  if (auto* alert2 = dynamic_cast<UIAlertView2*>(&alert)) self = alert2->takeProxy();
  route(alert, AlertView2Event::DidDismiss, index, false);
}

void AlertView2Delegate::alertViewCancel(platform::AlertView& alert) {
  route(alert, AlertView2Event::Cancel, -1, true);
}

void AlertView2QueueDelegate::didDismissWithButtonIndex(platform::AlertView& alert, int index) {
  std::shared_ptr<AlertView2Delegate> self;
  if (auto* alert2 = dynamic_cast<UIAlertView2*>(&alert)) self = alert2->takeProxy();
  AlertView2Delegate::didDismissWithButtonIndex(alert, index);
  UIAlertView2::queuedAlertDismissed();
}

// --- The alert ------------------------------------------------------------------------------------

UIAlertView2::UIAlertView2(std::string title, std::string message, platform::AlertViewDelegate* delegate,
                           std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : AlertView(std::move(title), std::move(message), delegate, std::move(cancelButtonTitle),
                std::move(otherButtonTitles)) {}

UIAlertView2::UIAlertView2(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
                           const std::vector<std::string>& otherButtonTitles)
    : AlertView(std::move(title), std::move(message), nullptr, std::move(cancelButtonTitle)) {
  for (const std::string& further : otherButtonTitles) addButtonWithTitle(further);
}

UIAlertView2::~UIAlertView2() = default;

void UIAlertView2::showWith(std::shared_ptr<AlertView2Delegate> proxy) {
  checkAlertView2MainThread();
  if (isVisible()) return;
  proxy_ = std::move(proxy);
  setDelegate(proxy_.get());
  AlertView::show();
}

void UIAlertView2::show() { showWith(std::make_shared<AlertView2Delegate>(delegateRef())); }

void UIAlertView2::showInQueue() { showWith(std::make_shared<AlertView2QueueDelegate>(delegateRef())); }

void UIAlertView2::queue() {
  checkAlertView2MainThread();
  AlertView2Queue& queue = alertView2Queue();
  if (queue.length++ == 0) {
    showInQueue();
    return;
  }
  queue.waiting.push_back(std::static_pointer_cast<UIAlertView2>(shared_from_this()));
}

int UIAlertView2::queueLength() { return alertView2Queue().length; }

void UIAlertView2::queuedAlertDismissed() {
  AlertView2Queue& queue = alertView2Queue();
  if (queue.length > 0) --queue.length;
  if (queue.waiting.empty()) return;
  std::shared_ptr<UIAlertView2> next = queue.waiting.front();  // alive across the removal
  queue.waiting.pop_front();
  next->showInQueue();
}
