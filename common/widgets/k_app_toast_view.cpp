/*
 * Queues short messages from any thread and shows them one after another in a fading box on the
 * main thread. enqueue stores the text under the lock and, if no run is under way, posts beginRun
 * to the main loop. beginRun puts the view in the key window and calls showNext, which takes one
 * text per timer tick until the queue is empty. It then starts the fade-out, and finishRun removes
 * the view. displayThreadRunning_ is shared between threads and tells callers whether a run will
 * pick up their text, while phase_ belongs to the main thread and tracks what is on screen.
 */
#include "common/widgets/k_app_toast_view.h"

#include <algorithm>
#include <cassert>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

constexpr double kToastScreenWidth = 320;

platform::Font toastFont() { return platform::Font::named("Arial", 16); }

struct ToastSingleton {
  std::mutex mutex;
  std::shared_ptr<kAppToastView> instance;
};

ToastSingleton& toastSingleton() {
  static ToastSingleton* singleton = [] {
    auto* made = new ToastSingleton;
    platform::registerReset("kAppToastView", [made] {
      // The instance is moved out under the lock but released after it, so neither the view
      // removal nor the destructor runs while the mutex is held.
      std::shared_ptr<kAppToastView> dropped;
      {
        std::lock_guard lock(made->mutex);
        dropped = std::move(made->instance);
      }
      if (dropped && dropped->view()) dropped->view()->removeFromSuperview();
    });
    return made;
  }();
  return *singleton;
}

// Empty pieces are kept: "a\n" gives "a" and "", and an empty text gives one empty line, so the
// result has at least one entry.
std::vector<std::string> toastLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

// --- The text -------------------------------------------------------------------------------------

kAppToastDisplayView::kAppToastDisplayView(const platform::Rect& frame) : View(frame), font_(toastFont()) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(false);
}

void kAppToastDisplayView::displayText(const Layout& layout) {
  displayText_ = layout.text;
  // The frame must be set before bounds() is read, because the text is centred in the new size.
  setFrame(layout.selfFrame);
  const platform::Size size = layout.textFrame.size;
  const platform::Rect own = bounds();
  textFrame_ = platform::Rect((own.size.width - size.width) / 2, (own.size.height - size.height) / 2, size.width,
                              size.height);
  setNeedsDisplay();
}

void kAppToastDisplayView::drawRect(platform::GraphicsContext& context, const platform::Rect&) {
  context.setFillColor(platform::Color::whiteColor());
  platform::TextOptions options;
  options.alignment = platform::TextAlignment::Center;
  options.lineBreak = platform::LineBreakMode::TruncateTail;
  context.drawText(displayText_, textFrame_, font_, options);
}

// --- The view -------------------------------------------------------------------------------------

kAppToastViewImpl::kAppToastViewImpl(const platform::Rect& frame)
    : View(frame),
      backgroundView_(std::make_shared<platform::View>()),
      textView_(std::make_shared<kAppToastDisplayView>()),
      font_(toastFont()) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(false);
  setUserInteractionEnabled(false);
  // Starts invisible, so the first fade-in has something to animate from.
  setAlpha(0);
  backgroundView_->setBackgroundColor(platform::Color::fromWhite(0, 0.8));
  backgroundView_->layer().setCornerRadius(6);
  backgroundView_->setClipsToBounds(true);
  // Added before the text view so that the box lies behind the text.
  addSubview(backgroundView_);
  addSubview(textView_);
}

void kAppToastViewImpl::startAnimationOnMainThread() {
  View::beginAnimations("startAnimation");
  View::setAnimationCurve(platform::AnimationCurve::Linear);
  // If another fade is still in progress, this one continues from the alpha on screen instead of
  // jumping.
  View::setAnimationBeginsFromCurrentState(true);
  View::setAnimationDuration(kFadeDuration);
  setAlpha(1);
  View::commitAnimations();
}

void kAppToastViewImpl::stopAnimationOnMainThread() {
  View::beginAnimations("stopAnimation");
  View::setAnimationCurve(platform::AnimationCurve::Linear);
  View::setAnimationDuration(kFadeDuration);
  View::setAnimationBeginsFromCurrentState(true);
  setAlpha(0);
  View::commitAnimations();
}

void kAppToastViewImpl::showText(const std::string& text) {
  double width = 0;
  double height = 0;
  for (const std::string& line : toastLines(text)) {
    // One line each, at 16 points, at most the screen's width (cut in the middle beyond it).
    const platform::FittedText fitted = platform::fitTextToWidth(line, font_, 16, kToastScreenWidth);
    width = std::max(width, fitted.size.width);
    height += fitted.size.height;
  }
  const platform::Rect box((kToastScreenWidth - width - edge_) / 2, kBoxTop, width + edge_, height + edge_);
  const platform::Rect textFrame(box.origin.x + edge_ / 2, kBoxTop + edge_ / 2, width, height);
  textView_->displayText({box, textFrame, text});
  backgroundView_->setFrame(box);
}

// --- The controller -------------------------------------------------------------------------------

kAppToastView& kAppToastView::sharedeInstance() {
  ToastSingleton& singleton = toastSingleton();
  std::lock_guard lock(singleton.mutex);
  if (!singleton.instance) singleton.instance = std::make_shared<kAppToastView>();
  return *singleton.instance;
}

void kAppToastView::showText(const std::string& text) { sharedeInstance().addInformationToDisplay(text); }

void kAppToastView::addTextToDisplayInNextDisplay(const std::string& text) {
  sharedeInstance().addTextToDisplayInNextDisplayInInstance(text);
}

void kAppToastView::setShowTime(double seconds) { sharedeInstance().setShowTimeInInstance(seconds); }

kAppToastView::kAppToastView() = default;

kAppToastView::~kAppToastView() {
  timer_.stop();
}

void kAppToastView::addInformationToDisplay(const std::string& text) { enqueue(text, true); }

void kAppToastView::addTextToDisplayInNextDisplayInInstance(const std::string& text) { enqueue(text, false); }

void kAppToastView::setShowTimeInInstance(double seconds) {
  std::lock_guard lock(queueLock_);
  displayEveryInformationTime_ = seconds;
}

double kAppToastView::showTime() const {
  std::lock_guard lock(queueLock_);
  return displayEveryInformationTime_;
}

// Turns false when the fade-out starts, while the box is still visible.
bool kAppToastView::isDisplayRunning() const {
  std::lock_guard lock(queueLock_);
  return displayThreadRunning_;
}

void kAppToastView::enqueue(const std::string& text, bool dropDuplicate) {
  {
    std::lock_guard lock(queueLock_);
    if (dropDuplicate) {
      // Under the lock, so that callers on several threads see one another's last text.
      const bool duplicate = lastText_ && *lastText_ == text;
      // Only texts that go through the duplicate test are remembered. After "A", then "B" added
      // without the test, another "A" in the same run still counts as a duplicate and is dropped.
      if (!duplicate) lastText_ = text;
      if (duplicate && displayThreadRunning_) return;
    }
    informationToDisplay_.push_back(text);
    if (displayThreadRunning_) return;
    // Set in the same locked section as the test above, so when several threads add texts at once
    // only one of them posts a run.
    displayThreadRunning_ = true;
  }
  // A weak pointer lets the controller be dropped before the posted call runs. It also means the
  // object must be owned by a shared_ptr: otherwise the pointer is empty and no run begins.
  std::weak_ptr<kAppToastView> weak = weak_from_this();
  platform::RunLoop::main().post([weak] {
    if (std::shared_ptr<kAppToastView> self = weak.lock()) self->beginRun();
  });
}

void kAppToastView::ensureView() {
  if (!view_) view_ = std::make_shared<kAppToastViewImpl>(platform::Screen::main().applicationFrame());
}

void kAppToastView::beginRun() {
  assert(platform::RunLoop::isMainThread());
  // The running flag is already false during a fade-out, so a new text can post a run before the
  // old box is gone. The request is noted here and finishRun picks it up.
  if (phase_ == Phase::FadingOut) {
    runWaitsForRemoval_ = true;
    return;
  }
  if (phase_ == Phase::Showing) return;
  ensureView();
  // Done at each run, so the toast goes to whichever window is key at that time. With no key
  // window the run still keeps its timing and empties the queue.
  if (std::shared_ptr<platform::Window> window = platform::Window::keyWindow()) window->addSubview(view_);
  view_->startAnimationOnMainThread();
  phase_ = Phase::Showing;
  showNext();
}

void kAppToastView::showNext() {
  std::string text;
  double showFor = 0;
  bool queueEmpty = false;
  {
    std::lock_guard lock(queueLock_);
    queueEmpty = informationToDisplay_.empty();
    if (queueEmpty) {
      // Cleared under the same lock as the emptiness test. A text added just before is seen here,
      // and one added just after finds the flag false and posts a new run, so none is left
      // stranded.
      displayThreadRunning_ = false;
    } else {
      displayThreadRunning_ = true;
      text = std::move(informationToDisplay_.front());
      informationToDisplay_.pop_front();
      // Read for each text, so a changed show time applies from the next text and not to the one
      // on screen.
      showFor = displayEveryInformationTime_;
    }
  }
  std::weak_ptr<kAppToastView> weak = weak_from_this();
  if (queueEmpty) {
    // A beginRun posted since the flag was cleared cannot run before this line, because both run
    // on the main thread; it will find FadingOut.
    phase_ = Phase::FadingOut;
    view_->stopAnimationOnMainThread();
    timer_.start(kAppToastViewImpl::kFadeDuration, false, [weak](platform::Timer&) {
      if (std::shared_ptr<kAppToastView> self = weak.lock()) self->finishRun();
    });
    return;
  }
  view_->showText(text);
  // With the default 2.2 s, two queued texts appear at 0 and 2.2 s, the fade starts at 4.4 s and
  // the view is removed at 4.9 s.
  timer_.start(showFor, false, [weak](platform::Timer&) {
    if (std::shared_ptr<kAppToastView> self = weak.lock()) self->showNext();
  });
}

void kAppToastView::finishRun() {
  timer_.stop();
  view_->removeFromSuperview();
  // Must be Idle before beginRun is called below, or that call would only record another wait and
  // the queued text would not be shown.
  phase_ = Phase::Idle;
  if (runWaitsForRemoval_) {
    runWaitsForRemoval_ = false;
    beginRun();
  }
}
