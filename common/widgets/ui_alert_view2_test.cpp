#include "common/widgets/ui_alert_view2.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using AlertEvents = std::vector<std::string>;

// A delegate with handlers for the charge-complete alert and the platform's own calls.
class AlertView2Recorder : public UIAlertView2Delegate {
 public:
  explicit AlertView2Recorder(AlertEvents& events) : events_(events) {}
  void clickedButtonAtIndex(platform::AlertView&, int index) override { note("platform clicked", index); }
  void willDismissWithButtonIndex(platform::AlertView&, int index) override { note("platform willDismiss", index); }
  void didDismissWithButtonIndex(platform::AlertView&, int index) override { note("platform didDismiss", index); }
  void willPresentAlertView(platform::AlertView&) override { events_.push_back("platform willPresent"); }
  void didPresentAlertView(platform::AlertView&) override { events_.push_back("platform didPresent"); }

  void note(const std::string& what, int index) { events_.push_back(what + " " + std::to_string(index)); }

 private:
  AlertEvents& events_;
};

class AlertView2Test : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }

  static std::shared_ptr<UIAlertView2> make(platform::AlertViewDelegate* delegate, const char* title = "t") {
    return std::make_shared<UIAlertView2>(title, "m", delegate, "Cancel", std::vector<std::string>{"OK", "Later"});
  }
  static void tapButton(UIAlertView2& alert, int index) {
    ASSERT_TRUE(alert.buttonAtIndex(index));
    EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*alert.buttonAtIndex(index)));
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
  AlertEvents events_;
  AlertView2Recorder recorder_{events_};
};

TEST_F(AlertView2Test, QueuedAlertsShowOneAfterAnotherAndTheQueueLengthFollows) {
  auto first = make(nullptr, "1");
  auto second = make(nullptr, "2");
  auto third = make(nullptr, "3");
  first->queue();
  EXPECT_EQ(UIAlertView2::queueLength(), 1);
  second->queue();
  EXPECT_EQ(UIAlertView2::queueLength(), 2);
  third->queue();
  EXPECT_EQ(UIAlertView2::queueLength(), 3);
  advance(0.5);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible());

  // An alert shown directly goes up at once and is not counted.
  auto direct = make(nullptr, "direct");
  direct->show();
  EXPECT_TRUE(direct->isVisible());
  EXPECT_EQ(UIAlertView2::queueLength(), 3);
  advance(0.5);
  tapButton(*direct, 0);
  advance(0.5);

  const std::vector<std::shared_ptr<UIAlertView2>> order = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(order[i]->isVisible()) << i;
    if (i < 2) {
      EXPECT_FALSE(order[i + 1]->isVisible()) << i;
    }
    tapButton(*order[i], 1);
    advance(0.5);
    EXPECT_EQ(UIAlertView2::queueLength(), 2 - i);
  }
  EXPECT_FALSE(third->isVisible());
}

TEST_F(AlertView2Test, PrefixRoutesEveryEventToTheNamedHandlersAndGivesTheDelegateBack) {
  UIAlertView2HandlerTable& handlers = recorder_.alertHandlers();
  handlers.setButtonHandler("alertNewVersionAvailable:clickedButtonAtIndex:", [this](UIAlertView2& alert, int index) {
    recorder_.note("clicked " + alert.userContext().stringValue(), index);
    alert.setUserContext({});
  });
  handlers.setButtonHandler("alertNewVersionAvailable:willDismissWithButtonIndex:",
                            [this](UIAlertView2&, int index) { recorder_.note("willDismiss", index); });
  handlers.setButtonHandler("alertNewVersionAvailable:didDismissWithButtonIndex:",
                            [this](UIAlertView2&, int index) { recorder_.note("didDismiss", index); });
  handlers.setAlertHandler("alertNewVersionAvailableWillPresent:", [this](UIAlertView2&) { events_.push_back("willPresent"); });

  auto alert = make(&recorder_);
  alert->setSelectorPrefix("alertNewVersionAvailable");
  alert->setUserContext("v2.0");
  alert->queue();
  advance(0.5);
  tapButton(*alert, 1);
  advance(0.5);
  EXPECT_EQ(events_, (AlertEvents{"willPresent", "clicked v2.0 1", "willDismiss 1", "didDismiss 1"}));
  EXPECT_TRUE(alert->userContext().isNil());
  EXPECT_EQ(alert->delegate().get(), &recorder_);
}

TEST_F(AlertView2Test, WithoutAPrefixAPlainDelegateHearsThePlatformCallsButNoPresentation) {
  auto alert = make(&recorder_);
  alert->show();
  advance(0.5);
  tapButton(*alert, 2);
  advance(0.5);
  EXPECT_EQ(events_, (AlertEvents{"platform clicked 2", "platform willDismiss 2", "platform didDismiss 2"}));
  EXPECT_EQ(alert->delegate().get(), &recorder_);
}

TEST_F(AlertView2Test, UnansweredOrInvalidNamesAreDroppedAndTheQueueStillAdvances) {
  auto unanswered = make(&recorder_);
  unanswered->setSelectorPrefix("alertChargingComplete");  // no handler in the table
  auto invalid = make(&recorder_);
  invalid->setSelectorPrefix("not a name");
  auto last = make(nullptr);
  unanswered->queue();
  invalid->queue();
  last->queue();
  advance(0.5);
  tapButton(*unanswered, 0);
  advance(0.5);
  tapButton(*invalid, 0);
  advance(0.5);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(last->isVisible());
  EXPECT_EQ(UIAlertView2::queueLength(), 1);
}

TEST(AlertView2Names, HandlerNamesFollowThePrefixOrTheDefaults) {
  EXPECT_EQ(alertView2HandlerName(AlertView2Event::Clicked, "alertChargingComplete"),
            "alertChargingComplete:clickedButtonAtIndex:");
  EXPECT_EQ(alertView2HandlerName(AlertView2Event::Cancel, std::nullopt), "alertViewCancel:");
  EXPECT_EQ(alertView2HandlerName(AlertView2Event::DidPresent, std::nullopt), "AlertViewDidPresent:");
  EXPECT_EQ(alertView2HandlerName(AlertView2Event::WillPresent, "alertLiveMessage"), "alertLiveMessageWillPresent:");
  EXPECT_EQ(alertView2HandlerName(AlertView2Event::Clicked, ""), std::nullopt);
  EXPECT_EQ(alertView2HandlerName(AlertView2Event::Clicked, "a:b"), std::nullopt);
}

}  // namespace
