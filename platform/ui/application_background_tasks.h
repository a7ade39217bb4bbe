#pragma once
// Background tasks: the extra time an application asks for to finish work after it leaves the
// foreground. Time runs from the moment the application enters the background; when the budget is
// spent, each task still held gets its expiry handler called once on the main loop, and a task its
// handler did not end is dropped with a log line (the phone would end the process instead).
// Returning to the foreground stops the time; the next stay in the background gets a whole budget.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace platform {

using BackgroundTaskIdentifier = std::uint64_t;
inline constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;
inline constexpr double kDefaultBackgroundTaskBudget = 600;
// What the remaining time reads while the application is not in the background.
inline constexpr double kBackgroundTimeUnlimited = std::numeric_limits<double>::max();

class BackgroundTasks {
 public:
  BackgroundTasks();
  ~BackgroundTasks();

  // Any thread. kInvalidBackgroundTask once the budget of this stay in the background is spent.
  BackgroundTaskIdentifier begin(std::function<void()> expiryHandler);
  // Any thread. Ending a task that is not held (or ended already) is logged and changes nothing.
  void end(BackgroundTaskIdentifier task);
  std::size_t heldCount() const;

  double timeRemaining() const;
  double budget() const;
  // Takes effect at the next entry into the background.
  void setBudget(double seconds);

  // Main thread: the application's moves between foreground and background.
  void didEnterBackground();
  void willEnterForeground();
  // Drops every task without calling its handler and stops the time (at termination).
  void clear();

  BackgroundTasks(const BackgroundTasks&) = delete;
  BackgroundTasks& operator=(const BackgroundTasks&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
