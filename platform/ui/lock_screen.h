#pragma once
// The phone's lock screen, as the desktop host shows it: the time in large figures with the date
// under it, the notifications that arrived while locked (newest first, each with the application's
// icon, name and text), and "slide to unlock" along the bottom. It lies in a window of its own above
// everything, banners included, and keeps its clock current with one timer at each minute's start.
//
// Locking (the host's key or --lock-at) puts the application in the background first; while locked
// the application's notifications come here instead of sliding in as banners. Sliding the bottom
// strip to the right (80 points or more) unlocks into the application; a tap on a notification
// unlocks and opens it, as on the phone. A reset takes it down silently. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/ui/notification_banner.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {

class Label;

class LockScreen : public View {
 public:
  static constexpr double kWindowLevel = NotificationBanner::kWindowLevel + 1000;
  static constexpr double kRowHeight = 64;
  static constexpr double kListTop = 150;
  static constexpr double kUnlockStripHeight = 80;
  static constexpr double kUnlockSlide = 80;

  // Sends the application to the background and shows the lock screen; nothing when locked.
  static void lock();
  // Takes the lock screen away and brings the application back; nothing when not locked.
  static void unlock();
  static bool isLocked() { return current() != nullptr; }
  static std::shared_ptr<LockScreen> current();

  ~LockScreen() override;

  // A notification that arrived while locked; `opened` runs when the person taps it.
  void addNotification(BannerContent content, std::function<void()> opened);
  std::size_t notificationCount() const { return notifications_.size(); }
  const BannerContent& notificationAt(std::size_t index) const { return notifications_.at(index).content; }
  const Label& timeLabel() const { return *time_; }
  const Label& dateLabel() const { return *date_; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void layoutSubviews() override;

 private:
  struct Arrived {
    BannerContent content;
    std::function<void()> opened;
    std::shared_ptr<View> row;
  };

  LockScreen();
  static std::shared_ptr<LockScreen>& shown();
  void build();
  void refreshClock();
  std::shared_ptr<View> makeRow(const BannerContent& content) const;
  // Hides the window and empties the slot; the application is left as it is.
  void takeDown();

  std::shared_ptr<Window> window_;
  std::shared_ptr<Label> time_, date_, unlockHint_;
  std::vector<Arrived> notifications_;  // newest first
  Point touchStart_;
  double brightnessBefore_ = 0;
  MemberTimer clockTimer_;
};

}  // namespace platform
