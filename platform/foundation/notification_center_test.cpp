/*
 * Exercises notification centers through their public calls: filtering, order, changes made in the
 * middle of a delivery, the kinds of removal, reset, tokens and concurrent posting. Most tests
 * register labelled observers through the fixture, post once, and compare the labels recorded in
 * `calls` with the expected sequence. The default center is shared by the whole process, so tests
 * that need an isolated list make a center of their own.
 */
#include "platform/foundation/notification_center.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/reset_registry.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class NotificationCenterTest : public ::testing::Test {
 protected:
  // Registers `label` as an observer that records its label when called.
  void observe(NotificationCenter& center, const std::string& label, std::string name, const void* object) {
    // operator[] creates the label's entry on first use, so repeated calls with one label register
    // the same observer address. The label is captured by value because the callback outlives this
    // call.
    center.addObserver(&owners[label], std::move(name), object,
                       [this, label](const Notification&) { calls.push_back(label); });
  }
  std::vector<std::string> deliver(NotificationCenter& center, std::string name, const void* object) {
    // Clearing first makes the result cover this post alone; delivery is synchronous, so `calls`
    // is complete when post returns.
    calls.clear();
    center.post(std::move(name), object);
    return calls;
  }

  std::map<std::string, int> owners;  // stable addresses that stand for observer objects
  std::vector<std::string> calls;
  int sender = 0, otherSender = 0;
};

TEST_F(NotificationCenterTest, DeliveryFiltersByNameAndSenderInRegistrationOrder) {
  NotificationCenter center;
  observe(center, "any sender", "battery.changed", nullptr);
  observe(center, "every name", "", nullptr);
  observe(center, "this sender", "battery.changed", &sender);
  observe(center, "other name", "skin.changed", nullptr);
  observe(center, "every name from this sender", "", &sender);

  struct Case {
    std::string name;
    const void* object;
    std::vector<std::string> expected;
  };
  // The expected labels follow the order of registration above. A post without a sender reaches
  // only registrations without a sender filter, since a null object never equals &sender.
  const std::vector<Case> cases = {
      {"battery.changed", &sender, {"any sender", "every name", "this sender", "every name from this sender"}},
      {"battery.changed", &otherSender, {"any sender", "every name"}},
      {"battery.changed", nullptr, {"any sender", "every name"}},
      {"skin.changed", nullptr, {"every name", "other name"}},
      {"unknown", &sender, {"every name", "every name from this sender"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(deliver(center, c.name, c.object), ElementsAreArray(c.expected));
  }
}

TEST_F(NotificationCenterTest, TheObserverGetsNameSenderAndUserInfo) {
  Notification received;
  NotificationCenter::defaultCenter().addObserver(this, "MessagesCountChange", nullptr,
                                                  [&](const Notification& n) { received = n; });
  // The observer asks for any sender, yet the notification still carries the actual one, along
  // with the dictionary.
  NotificationCenter::defaultCenter().post("MessagesCountChange", &sender, {{"count", Value(3)}});
  EXPECT_EQ(received.name, "MessagesCountChange");
  EXPECT_EQ(received.object, &sender);
  EXPECT_EQ(valueFor(received.userInfo, "count"), Value(3));
}

TEST_F(NotificationCenterTest, ObserversChangedDuringADelivery) {
  NotificationCenter center;
  center.addObserver(&owners["remover"], "tick", nullptr, [&](const Notification&) {
    calls.push_back("remover");
    // "removed" is already among the receivers chosen for this post, so it is the flag set by the
    // removal that keeps it from being called.
    center.removeObserver(&owners["removed"]);
    // Runs on each delivery: the first adds the "added" seen by the second, and the second adds
    // another that would show only in a third.
    observe(center, "added", "tick", nullptr);
  });
  observe(center, "removed", "tick", nullptr);
  observe(center, "kept", "tick", nullptr);
  EXPECT_THAT(deliver(center, "tick", nullptr), ElementsAre("remover", "kept"));
  EXPECT_THAT(deliver(center, "tick", nullptr), ElementsAre("remover", "kept", "added"));
}

TEST_F(NotificationCenterTest, RemovingOneNameOneRegistrationOrEverything) {
  NotificationCenter center;
  observe(center, "a", "first", nullptr);
  observe(center, "a", "second", nullptr);
  observe(center, "a", "", nullptr);
  // Registered directly rather than through the helper, because the test needs the id that
  // addObserver returns.
  auto id = center.addObserver(&owners["b"], "first", nullptr, [&](const Notification&) { calls.push_back("b"); });
  observe(center, "b", "second", nullptr);

  center.removeObserver(&owners["a"], "first");
  // Ends only b's registration for "first"; the one for "second" has another id and stays.
  center.removeObservation(id);
  EXPECT_THAT(deliver(center, "first", nullptr), ElementsAre("a"));  // the every-name registration stays
  // The two calls of "a" come from its "second" and its every-name registrations, both added
  // before b's.
  EXPECT_THAT(deliver(center, "second", nullptr), ElementsAre("a", "a", "b"));

  center.removeObserver(&owners["a"]);
  EXPECT_THAT(deliver(center, "second", nullptr), ElementsAre("b"));
  // Only b's "second" registration is left, and its name does not fit.
  EXPECT_THAT(deliver(center, "first", nullptr), IsEmpty());
}

TEST_F(NotificationCenterTest, CentersAreSeparateAndTheDefaultOneIsClearedByReset) {
  NotificationCenter own;
  observe(own, "own", "event", nullptr);
  observe(NotificationCenter::defaultCenter(), "default", "event", nullptr);
  EXPECT_THAT(deliver(own, "event", nullptr), ElementsAre("own"));
  EXPECT_THAT(deliver(NotificationCenter::defaultCenter(), "event", nullptr), ElementsAre("default"));
  // Only the default center registers itself for reset; `own` is not touched by it.
  resetAll();
  EXPECT_THAT(deliver(NotificationCenter::defaultCenter(), "event", nullptr), IsEmpty());
}

TEST_F(NotificationCenterTest, ATokenEndsItsRegistrationWhenItGoesAndOutlivesItsCenterSafely) {
  auto center = std::make_unique<NotificationCenter>();
  {
    ScopedObservation scoped =
        center->observe("event", nullptr, [this](const Notification&) { calls.push_back("scoped"); });
    observe(*center, "plain", "event", nullptr);
    EXPECT_THAT(deliver(*center, "event", nullptr), ElementsAre("scoped", "plain"));
    // Token registrations carry a null observer, so without the early return for null this call
    // would match and remove them all.
    center->removeObserver(nullptr);  // a token's registration answers to its token only
    EXPECT_THAT(deliver(*center, "event", nullptr), ElementsAre("scoped", "plain"));
  }
  EXPECT_THAT(deliver(*center, "event", nullptr), ElementsAre("plain"));

  ScopedObservation moved = center->observe("event", nullptr, [this](const Notification&) { calls.push_back("moved"); });
  // Moving hands over the duty to end the registration: the emptied token does nothing when
  // destroyed, and the registration stays in the list.
  ScopedObservation holder = std::move(moved);
  EXPECT_FALSE(moved);
  EXPECT_THAT(deliver(*center, "event", nullptr), ElementsAre("plain", "moved"));
  // An observer whose token ends during a delivery is not called afterwards in it.
  ScopedObservation late;
  // `late` is still empty here and is captured by reference, so the callback ends whatever token
  // it holds by the time of the post. This observer records nothing itself, which is why the
  // expected calls show no trace of it.
  ScopedObservation first = center->observe("event", nullptr, [&](const Notification&) { late.reset(); });
  late = center->observe("event", nullptr, [this](const Notification&) { calls.push_back("late"); });
  EXPECT_THAT(deliver(*center, "event", nullptr), ElementsAre("plain", "moved"));
  // Destroys the registrations as well, since tokens refer to them only weakly. `first` still
  // holds its token and ends it at the close of the test, likewise without effect.
  center.reset();
  holder.reset();  // its center is gone: nothing to end
  EXPECT_FALSE(holder);
}

TEST_F(NotificationCenterTest, PostingFromSeveralThreadsWhileObserversComeAndGo) {
  constexpr int kThreads = 4, kPosts = 500;
  NotificationCenter center;
  // Atomic because callbacks run on the posting threads, several at once.
  std::atomic<int> delivered = 0;
  center.addObserver(this, "work", nullptr, [&](const Notification&) { ++delivered; });
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < kPosts; ++i) center.post("work");
    });
  }
  for (int i = 0; i < kPosts; ++i) {
    // Changes the list while the posters copy from it. This callback counts nothing, so however
    // many posts reach it the total is unaffected.
    center.addObserver(&owners["churn"], "work", nullptr, [](const Notification&) {});
    center.removeObserver(&owners["churn"]);
  }
  // All posts must be finished before the count is read; the counting observer is there
  // throughout, so 4 threads times 500 posts give exactly 2000.
  for (auto& poster : posters) poster.join();
  EXPECT_EQ(delivered.load(), kThreads * kPosts);
}

}  // namespace
}  // namespace platform
