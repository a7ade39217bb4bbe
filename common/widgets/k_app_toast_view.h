#pragma once
// The toast: a dark rounded box with white text near the middle of the screen that fades in, stays
// a fixed time and fades out, without taking touches. Callers anywhere call
// kAppToastView::showText; texts that arrive while one is showing wait in a queue and follow one
// after another under the same box: one fade-in at the start of a run, one fade-out at its end.
// A text equal to the last one taken in is dropped while a run is on its way, and shown again
// once the toast has gone.
//
// Threads: showText, addTextToDisplayInNextDisplay and setShowTime may be called from any thread;
// the queue, the running flag, the last text and the show time change only under the queue's
// lock. The pacing (one text every show time, then the fade-out and the removal 0.5 s later) runs
// on main-loop timers, so it follows the run loop's clock, and every view change happens on the
// main thread. A run asked for while the previous one is fading out starts once that one's box has
// been removed. The views are main-thread only.
//
// Ownership: the shared controller owns the toast view and its pacing timer; while a run lasts the
// key window holds the view as well.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/member_timer.h"
#include "platform/graphics/font.h"
#include "platform/ui/view.h"

// Draws the toast's text, in white, centred, cut at the tail.
class kAppToastDisplayView final : public platform::View {
 public:
  // What showText lays out: the view's own frame, the text's rectangle (only its size is used; it
  // is centred in the view) and the text.
  struct Layout {
    platform::Rect selfFrame;
    platform::Rect textFrame;
    std::string text;
  };

  explicit kAppToastDisplayView(const platform::Rect& frame = {});
  void displayText(const Layout& layout);
  const std::string& text() const { return displayText_; }
  const platform::Rect& textFrame() const { return textFrame_; }
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 private:
  std::string displayText_;
  platform::Rect textFrame_;
  platform::Font font_;
};

// The toast view: a clear full-screen view holding the box and the text.
class kAppToastViewImpl final : public platform::View {
 public:
  static constexpr double kBoxTop = 230;
  static constexpr double kFadeDuration = 0.5;

  explicit kAppToastViewImpl(const platform::Rect& frame);

  void startAnimationOnMainThread();
  void stopAnimationOnMainThread();
  // Sizes the box to the text's lines (the widest line and the sum of their heights, plus the
  // edge) and centres it on the 320-point screen at y 230.
  void showText(const std::string& text);

  platform::View& backgroundView() const { return *backgroundView_; }
  kAppToastDisplayView& textView() const { return *textView_; }
  double edge() const { return edge_; }

 private:
  std::shared_ptr<platform::View> backgroundView_;
  std::shared_ptr<kAppToastDisplayView> textView_;
  platform::Font font_;
  double edge_ = 30;
};

class kAppToastView : public std::enable_shared_from_this<kAppToastView> {
 public:
  static constexpr double kDefaultShowTime = 2.2;

  // Made on first call, from any thread; the test reset drops it.
  static kAppToastView& sharedeInstance();
  static void showText(const std::string& text);
  static void addTextToDisplayInNextDisplay(const std::string& text);
  static void setShowTime(double seconds);

  kAppToastView();
  ~kAppToastView();
  kAppToastView(const kAppToastView&) = delete;
  kAppToastView& operator=(const kAppToastView&) = delete;

  // Takes a text in, dropping a duplicate of the last one while a run is on its way.
  void addInformationToDisplay(const std::string& text);
  // Takes a text in without the duplicate test.
  void addTextToDisplayInNextDisplayInInstance(const std::string& text);
  void setShowTimeInInstance(double seconds);
  double showTime() const;
  bool isDisplayRunning() const;

  // The toast view, made on the main thread when first needed; null before.
  const std::shared_ptr<kAppToastViewImpl>& view() const { return view_; }

 private:
  enum class Phase { Idle, Showing, FadingOut };

  // Appends under the lock; asks the main loop for a run when none is on its way.
  void enqueue(const std::string& text, bool dropDuplicate);
  // Main thread: a run begins (or waits for the previous box to go).
  void beginRun();
  // Main thread: the next text, or the end of the run when the queue is empty.
  void showNext();
  void finishRun();
  void ensureView();

  mutable std::mutex queueLock_;
  std::deque<std::string> informationToDisplay_;
  bool displayThreadRunning_ = false;
  double displayEveryInformationTime_ = kDefaultShowTime;
  std::optional<std::string> lastText_;

  // Main thread only.
  Phase phase_ = Phase::Idle;
  bool runWaitsForRemoval_ = false;
  std::shared_ptr<kAppToastViewImpl> view_;
  platform::MemberTimer timer_;
};
