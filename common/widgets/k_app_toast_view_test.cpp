#include "common/widgets/k_app_toast_view.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/text.h"
#include "platform/ui/animator.h"
#include "platform/ui/window.h"

namespace {

// What the toast showed, sampled every 0.05 s of the run loop's clock.
struct ToastTrace {
  std::vector<std::string> texts;  // each text as it appeared
  int fadeIns = 0;                 // the model alpha went to 1
  int fadeOuts = 0;                // the model alpha went to 0
  double removedAt = -1;           // seconds after the start
};

class ToastTest : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }

  static kAppToastView& toast() { return kAppToastView::sharedeInstance(); }

  // Runs the loop for `seconds`, noting every change the toast shows.
  static ToastTrace watch(double seconds, ToastTrace trace = {}) {
    double alpha = 0;
    bool onScreen = false;
    for (double t = 0; t <= seconds + 1e-9; t += 0.05) {
      platform::RunLoop::main().advanceBy(t == 0 ? 0 : 0.05);
      const std::shared_ptr<kAppToastViewImpl>& view = toast().view();
      if (!view) continue;
      if (view->alpha() != alpha) (view->alpha() > alpha ? trace.fadeIns : trace.fadeOuts)++;
      alpha = view->alpha();
      const std::string& text = view->textView().text();
      if (view->superview() && (trace.texts.empty() || trace.texts.back() != text)) trace.texts.push_back(text);
      if (onScreen && !view->superview() && trace.removedAt < 0) trace.removedAt = t;
      onScreen = view->superview() != nullptr;
    }
    return trace;
  }

  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
};

TEST_F(ToastTest, ThreeTextsShowInTurnUnderOneFadeInAndOneFadeOut) {
  kAppToastView::showText("a");
  kAppToastView::showText("b");
  kAppToastView::showText("c");
  ToastTrace trace = watch(8);
  EXPECT_EQ(trace.texts, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(trace.fadeIns, 1);
  EXPECT_EQ(trace.fadeOuts, 1);
  // 2.2 s each, then 0.5 s of fading out; the sampling steps are 0.05 s.
  EXPECT_NEAR(trace.removedAt, 3 * 2.2 + 0.5, 0.051);
  EXPECT_FALSE(platform::Animator::shared().isTicking()) << "nothing moves once the toast has gone";
}

TEST_F(ToastTest, ADuplicateIsDroppedWhileShowingAndShownAgainAfterTheToastWent) {
  kAppToastView::showText("saved");
  kAppToastView::showText("saved");
  ToastTrace first = watch(3);
  EXPECT_EQ(first.texts, (std::vector<std::string>{"saved"}));
  EXPECT_NEAR(first.removedAt, 2.2 + 0.5, 0.051) << "the duplicate added no second turn";

  kAppToastView::showText("saved");
  ToastTrace again = watch(3);
  EXPECT_EQ(again.texts, (std::vector<std::string>{"saved"}));
  EXPECT_EQ(again.fadeIns, 1);

  // The next-display variant skips the duplicate test.
  kAppToastView::showText("x");
  kAppToastView::addTextToDisplayInNextDisplay("x");
  EXPECT_NEAR(watch(6).removedAt, 2 * 2.2 + 0.5, 0.051);
}

TEST_F(ToastTest, ATextDuringTheFadeOutWaitsForTheBoxToGoThenFadesInAgain) {
  kAppToastView::showText("one");
  platform::RunLoop::main().advanceBy(2.3);  // fading out now
  kAppToastView::showText("two");
  ToastTrace trace = watch(3.5);
  EXPECT_EQ(trace.texts, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(trace.fadeIns, 1) << "after the removal";
  EXPECT_EQ(toast().view()->textView().text(), "two");
}

TEST_F(ToastTest, TwoLineBoxTakesTheWiderLineAndBothHeightsPlusTheEdgeAtY230) {
  kAppToastView::showText("短\nA longer second line");
  platform::RunLoop::main().advanceBy(0.1);
  const platform::Font font = platform::Font::named("Arial", 16);
  const platform::Size first = platform::measureText("短", font);
  const platform::Size second = platform::measureText("A longer second line", font);
  const double width = std::max(first.width, second.width);
  const double height = first.height + second.height;
  const platform::Rect box = toast().view()->backgroundView().frame();
  EXPECT_EQ(box.size.width, width + 30);
  EXPECT_EQ(box.size.height, height + 30);
  EXPECT_EQ(box.origin.y, 230);
  EXPECT_EQ(box.origin.x, (320 - width - 30) / 2);
  EXPECT_EQ(toast().view()->textView().frame(), box);
  EXPECT_EQ(toast().view()->textView().textFrame(), platform::Rect(15, 15, width, height));
}

TEST_F(ToastTest, ShowTimeAppliesToTheFollowingTexts) {
  kAppToastView::setShowTime(5);
  kAppToastView::showText("slow");
  EXPECT_NEAR(watch(6).removedAt, 5.5, 0.051);
}

TEST_F(ToastTest, CallersOnOtherThreadsQueueSafely) {
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i) {
    callers.emplace_back([i] {
      for (int j = 0; j < 5; ++j) kAppToastView::showText("t" + std::to_string(i) + "-" + std::to_string(j));
    });
  }
  for (std::thread& caller : callers) caller.join();
  ToastTrace trace = watch(20 * 2.2 + 1);
  EXPECT_EQ(trace.texts.size(), 20u);
  EXPECT_EQ(trace.fadeIns, 1);
  EXPECT_EQ(trace.fadeOuts, 1);
}

}  // namespace
