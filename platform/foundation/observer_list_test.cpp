/*
 * Exercises the observer list and its tokens: order and duplicates, changes made during a walk,
 * tokens that end one registration, and values kept in the list itself. The fixture's `walk` has
 * listeners append their names to `calls`, so each expectation reads as the sequence of calls
 * made.
 */
#include "platform/foundation/observer_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Listener {
  std::string name;
  std::vector<std::string>* calls;
  // Optional hook that lets a listener change the list in the middle of a walk; calling an empty
  // std::function would throw, hence the test before it.
  std::function<void()> onCall;
  void changed() {
    calls->push_back(name);
    if (onCall) onCall();
  }
};

class ObserverListTest : public ::testing::Test {
 protected:
  Listener make(std::string name) { return Listener{std::move(name), &calls, {}}; }
  std::vector<std::string> walk() {
    calls.clear();
    observers.forEach([](Listener& listener) { listener.changed(); });
    return calls;
  }

  std::vector<std::string> calls;
  ObserverList<Listener> observers;
};

TEST_F(ObserverListTest, AddRemoveAndDuplicatesInOrder) {
  Listener a = make("a"), b = make("b");
  observers.add(&a);
  observers.add(&b);
  observers.add(&a);
  EXPECT_THAT(walk(), ElementsAre("a", "b", "a"));
  EXPECT_EQ(observers.size(), 3u);
  observers.remove(&a);  // every registration of it
  EXPECT_THAT(walk(), ElementsAre("b"));
  EXPECT_FALSE(observers.contains(&a));
  observers.clear();
  EXPECT_TRUE(observers.empty());
  EXPECT_THAT(walk(), IsEmpty());
}

TEST_F(ObserverListTest, AWalkGoesOverTheListAsItWasAndSkipsWhatIsRemovedOnTheWay) {
  Listener a = make("a"), b = make("b"), c = make("c"), added = make("added");
  observers.add(&a);
  observers.add(&b);
  observers.add(&c);
  // The list holds a pointer to `a`, so a hook set after adding is still seen by the walk.
  a.onCall = [&] {
    observers.remove(&b);  // b may be gone by now: never called afterwards in this walk
    observers.add(&added);  // waits for the next walk
  };
  EXPECT_THAT(walk(), ElementsAre("a", "c"));
  // Without this the second walk would add `added` once more.
  a.onCall = nullptr;
  EXPECT_THAT(walk(), ElementsAre("a", "c", "added"));
}

TEST_F(ObserverListTest, ATokenRemovesOnlyItsOwnRegistrationAndMayOutliveTheList) {
  Listener a = make("a"), b = make("b");
  observers.add(&a);
  {
    ScopedObservation first = observers.observe(&b);
    // `a` now has two registrations. Tokens remove by id, not by address, so when this one goes
    // the plain registration from add() remains.
    ScopedObservation second = observers.observe(&a);
    EXPECT_THAT(walk(), ElementsAre("a", "b", "a"));
  }
  EXPECT_THAT(walk(), ElementsAre("a"));

  auto shortLived = std::make_unique<ObserverList<Listener>>();
  // The token reaches the list's state through a weak pointer, which expires with the list.
  ScopedObservation outliving = shortLived->observe(&b);
  shortLived.reset();
  outliving.reset();  // its list is gone: nothing to end
  EXPECT_FALSE(outliving);
}

TEST_F(ObserverListTest, HeldValuesLiveInTheListUntilTheirTokenOrARemovalByValue) {
  using Record = std::pair<int, std::function<void()>>;  // a target and what to call
  ObserverList<Record> records;
  std::vector<int> heard;
  // `target` is copied into the callback, as the record outlives this call; `heard` is shared by
  // reference.
  auto record = [&](int target) { return Record(target, [&heard, target] { heard.push_back(target); }); };
  records.addHeld(record(1));
  records.addHeld(record(2));
  records.addHeld(record(1));
  ScopedObservation scoped = records.hold(record(3));
  auto call = [&] {
    heard.clear();
    records.forEach([](auto& entry) { entry.second(); });
    return heard;
  };
  EXPECT_THAT(call(), ElementsAre(1, 2, 1, 3));
  // Two records have target 1; only the earlier goes, turning 1, 2, 1, 3 into 2, 1, 3.
  records.removeFirstWhere([](const auto& entry) { return entry.first == 1; });
  EXPECT_THAT(call(), ElementsAre(2, 1, 3));
  scoped.reset();
  EXPECT_THAT(call(), ElementsAre(2, 1));
  // The remaining targets are 2 and 1, so every record matches.
  records.removeWhere([](const auto& entry) { return entry.first != 0; });
  EXPECT_TRUE(records.empty());
}

}  // namespace
}  // namespace platform
