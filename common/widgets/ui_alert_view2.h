#pragma once
// UIAlertView2: the application's modal alert. Two things on top of the platform's alert:
//
//  - a class-wide queue: alerts taken in by queue() appear one at a time, in the order queued,
//    each after the previous one was dismissed (queueLength counts them, the one on screen
//    included);
//  - routing by prefix: while the alert is on screen a private proxy (AlertView2Delegate, or
//    AlertView2QueueDelegate for queued alerts) stands in as its delegate and hands each event to
//    the caller's delegate under a handler name built from the alert's selectorPrefix
//    ("alertChargingComplete:clickedButtonAtIndex:"), so that one delegate tells its alerts apart.
//
// Handler names are kept as keys of a handler table (UIAlertView2HandlerTable) that a delegate
// derived from UIAlertView2Delegate fills. A plain platform delegate answers only the platform's own
// names ("alertView:clickedButtonAtIndex:" and the dismissal and cancel names), so with no prefix it
// keeps working and hears no presentation events. A name nobody answers is dropped; the queue
// still advances at the dismissal.
//
// Ownership: the waiting list holds queued alerts until they are shown, the platform holds an alert
// while it is on screen, and the alert holds its proxy from show() to the dismissal. The caller's
// delegate is not held: whoever sets it clears it before going away. Alerts are made with
// std::make_shared. Main thread only (checked in debug builds).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"

class UIAlertView2;

// Handlers by name. Button events take the alert and the button index; the cancel and the
// presentation events take the alert only.
class UIAlertView2HandlerTable {
 public:
  using ButtonHandler = std::function<void(UIAlertView2&, int buttonIndex)>;
  using AlertHandler = std::function<void(UIAlertView2&)>;

  void setButtonHandler(std::string name, ButtonHandler handler);
  void setAlertHandler(std::string name, AlertHandler handler);
  void removeHandler(const std::string& name);
  bool answers(const std::string& name) const;

  // False when nothing answers the name (or it answers with the other kind of handler).
  bool callButtonHandler(const std::string& name, UIAlertView2& alert, int buttonIndex) const;
  bool callAlertHandler(const std::string& name, UIAlertView2& alert) const;

 private:
  std::map<std::string, ButtonHandler, std::less<>> buttonHandlers_;
  std::map<std::string, AlertHandler, std::less<>> alertHandlers_;
};

// A delegate that answers handler names from its table (and the platform's own calls, as any
// platform delegate does, for names the table does not hold).
class UIAlertView2Delegate : public platform::AlertViewDelegate {
 public:
  UIAlertView2HandlerTable& alertHandlers() { return handlers_; }
  const UIAlertView2HandlerTable& alertHandlers() const { return handlers_; }

 private:
  UIAlertView2HandlerTable handlers_;
};

// The platform events the proxy routes, in the order of the table of handler names.
enum class AlertView2Event { Clicked, WillDismiss, DidDismiss, Cancel, DidPresent, WillPresent };

// The handler name of an event for a prefix (nothing: the default prefix of the event), or nothing
// when the prefix makes no valid name (empty, or other than letters, digits and underscores).
std::optional<std::string> alertView2HandlerName(AlertView2Event event, const std::optional<std::string>& prefix);

class AlertView2Delegate : public platform::AlertViewDelegate {
 public:
  // Holds the caller's delegate as the alert held it: weakly, or as a plain pointer its owner clears.
  explicit AlertView2Delegate(platform::DelegateRef<platform::AlertViewDelegate> delegate2)
      : delegate2_(std::move(delegate2)) {}

  std::shared_ptr<platform::AlertViewDelegate> _delegate2() const { return delegate2_.lock(); }
  void set_delegate2(platform::DelegateRef<platform::AlertViewDelegate> delegate) { delegate2_ = std::move(delegate); }

  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
  void willPresentAlertView(platform::AlertView& alert) override;
  void didPresentAlertView(platform::AlertView& alert) override;
  void willDismissWithButtonIndex(platform::AlertView& alert, int index) override;
  void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;
  void alertViewCancel(platform::AlertView& alert) override;

 protected:
  // Hands the event to the caller's delegate; `stays` puts the proxy back as the alert's delegate.
  void route(platform::AlertView& alert, AlertView2Event event, int index, bool stays);

 private:
  platform::DelegateRef<platform::AlertViewDelegate> delegate2_;
};

class AlertView2QueueDelegate final : public AlertView2Delegate {
 public:
  using AlertView2Delegate::AlertView2Delegate;
  // As the base, then the queue shrinks by one and the next waiting alert is shown.
  void didDismissWithButtonIndex(platform::AlertView& alert, int index) override;
};

class UIAlertView2 : public platform::AlertView {
 public:
  // The platform's initialiser, with a delegate.
  UIAlertView2(std::string title, std::string message, platform::AlertViewDelegate* delegate,
               std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
  // No delegate; the further titles are added one by one, in order.
  UIAlertView2(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
               const std::vector<std::string>& otherButtonTitles);
  ~UIAlertView2() override;

  const std::optional<std::string>& selectorPrefix() const { return selectorPrefix_; }
  void setSelectorPrefix(std::optional<std::string> prefix) { selectorPrefix_ = std::move(prefix); }
  const platform::Value& userContext() const { return userContext_; }
  void setUserContext(platform::Value context) { userContext_ = std::move(context); }

  // On screen at once with the routing proxy; takes no part in the queue.
  void show();
  // The same with the queue-aware proxy.
  void showInQueue();
  // Counts the alert in; shown at once when the queue was empty, else it waits its turn.
  void queue();
  static int queueLength();

 private:
  friend class AlertView2Delegate;
  friend class AlertView2QueueDelegate;

  void showWith(std::shared_ptr<AlertView2Delegate> proxy);
  // The dismissed alert's proxy lets go of itself.
  std::shared_ptr<AlertView2Delegate> takeProxy() { return std::move(proxy_); }
  static void queuedAlertDismissed();

  std::optional<std::string> selectorPrefix_;
  platform::Value userContext_;
  std::shared_ptr<AlertView2Delegate> proxy_;
};
