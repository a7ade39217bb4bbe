/*
 * Runs a tab bar controller with three recording pages in a window and checks the order of events
 * in a shared log. The pages write their appearance calls and the delegate writes what it is asked
 * and told, so one list shows how the two interleave. Further tests cover replacing the tabs,
 * popping a navigation tab, item observers, and the bar's drawing, read as pixels from screen
 * snapshots.
 */
#include "platform/ui/tab_bar_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/touch_dispatcher.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

// Writes each appearance call under its name, which is also its tab's title. The log is held by
// reference and must outlive the page.
class TabPage : public ViewController {
 public:
  TabPage(std::string name, Events& events) : name_(std::move(name)), events_(events) {
    tabBarItem().setTitle(name_);
  }
  void viewWillAppear(bool) override { events_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { events_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { events_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { events_.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  Events& events_;
};

// Refuses the tabs it is told to, and writes what it is asked and told.
class Chooser : public TabBarControllerDelegate {
 public:
  explicit Chooser(Events& events) : events_(events) {}
  bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController& controller) override {
    events_.push_back("should " + controller.tabBarItem().title());
    return controller.tabBarItem().title() != refused;
  }
  void tabBarControllerDidSelectViewController(TabBarController&, ViewController& controller) override {
    events_.push_back("did " + controller.tabBarItem().title());
  }
  std::string refused;

 private:
  Events& events_;
};

class Tabs : public ::testing::Test {
 protected:
  void SetUp() override {
    tabs_->setViewControllers({first_, second_, third_});
    tabs_->setDelegate(chooser_);
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    // Drops what the first showing wrote, so each test sees only its own events.
    events_.clear();
  }

  // Looks the view up afresh at each call, as setting the tabs replaces the item views.
  Control& itemView(std::size_t index) { return *tabs_->tabBar().viewForItem(*tabs_->tabBar().items()[index]); }

  // Declared first, since members below keep a reference to it: it is made before them and
  // destroyed after them.
  Events events_;
  std::shared_ptr<Chooser> chooser_ = std::make_shared<Chooser>(events_);
  std::shared_ptr<TabPage> first_ = std::make_shared<TabPage>("first", events_);
  std::shared_ptr<TabPage> second_ = std::make_shared<TabPage>("second", events_);
  std::shared_ptr<TabPage> third_ = std::make_shared<TabPage>("third", events_);
  std::shared_ptr<TabBarController> tabs_ = std::make_shared<TabBarController>();
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

TEST_F(Tabs, SelectingATabSwapsTheViewsWithTheAppearanceCalls) {
  EXPECT_EQ(tabs_->selectedIndex(), 0u);
  // The page and the 49-point bar share 411 + 49 = 460 points.
  EXPECT_EQ(first_->view()->frame(), Rect(0, 0, 320, 411));
  EXPECT_EQ(tabs_->tabBar().frame(), Rect(0, 411, 320, 49));

  tabs_->setSelectedIndex(1);
  EXPECT_EQ(events_, (Events{"first willDisappear", "second willAppear", "first didDisappear", "second didAppear"}));
  EXPECT_EQ(tabs_->selectedViewController(), second_);
  EXPECT_EQ(tabs_->tabBar().selectedItem().get(), &second_->tabBarItem());
  EXPECT_EQ(first_->view()->superview(), nullptr);
  EXPECT_EQ(second_->view()->window(), window_);

  events_.clear();
  // 7 is beyond the three tabs and 1 is already selected, so neither may cause a call.
  tabs_->setSelectedIndex(7);
  tabs_->setSelectedIndex(1);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(second_->tabBarController(), tabs_);
}

TEST_F(Tabs, ATapAsksTheDelegateWhichMayRefuse) {
  chooser_->refused = "third";
  // The tap still reaches the item's control; the delegate's answer stops the selection before any
  // appearance call.
  EXPECT_TRUE(TouchDispatcher::shared().tap(itemView(2)));
  EXPECT_EQ(tabs_->selectedIndex(), 0u);
  EXPECT_EQ(tabs_->tabBar().selectedItem().get(), &first_->tabBarItem());
  EXPECT_EQ(events_, Events{"should third"});

  events_.clear();
  TouchDispatcher::shared().tap(itemView(1));
  EXPECT_EQ(tabs_->selectedIndex(), 1u);
  // The question comes before the swap, and the report only after it is complete.
  EXPECT_EQ(events_, (Events{"should second", "first willDisappear", "second willAppear", "first didDisappear",
                             "second didAppear", "did second"}));
}

TEST_F(Tabs, SettingTheTabsAgainKeepsTheSelectedOneAndANavigationTabShowsItsRootsItem) {
  tabs_->setSelectedIndex(2);
  auto root = std::make_shared<TabPage>("root", events_);
  auto navigation = std::make_shared<NavigationController>(root);
  tabs_->setViewControllers({navigation, third_});
  EXPECT_EQ(tabs_->selectedIndex(), 1u);
  EXPECT_EQ(first_->parentViewController(), nullptr);
  EXPECT_EQ(&navigation->tabBarItem(), &root->tabBarItem());
  EXPECT_EQ(tabs_->tabBar().items().front()->title(), "root");

  // Tapping the selected navigation tab again takes it back to its root.
  tabs_->setSelectedIndex(0);
  // Pushed without animation, so the stack is two deep before the tap; the pop is animated, hence
  // the wait on the clock.
  navigation->pushViewController(std::make_shared<TabPage>("pushed", events_), false);
  TouchDispatcher::shared().tap(itemView(0));
  RunLoop::main().advanceBy(kControllerTransitionDuration);
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(Tabs, ItemsTellTheirObserversAndTheBarDrawsTheBadge) {
  TabBarItem& item = second_->tabBarItem();
  Events keys;
  // The address of keys names the observer, so that removeObserver can find it.
  item.addObserver(&keys, [&](TabBarItem&, std::string_view key) { keys.emplace_back(key); });
  item.setBadgeValue("3");
  // Setting the same value again reports nothing: four sets give three keys.
  item.setBadgeValue("3");
  item.setTitle("二 Second");
  item.setImage(Image::placeholder());
  item.removeObserver(&keys);
  item.setBadgeValue(std::nullopt);
  item.setImage(nullptr);
  EXPECT_EQ(keys, (Events{"badgeValue", "title", "image"}));

  // Inside the badge's round left end, clear of its text.
  Control& view = itemView(1);
  // The item is 106 wide, so its middle is at 53, the badge starts at 59 and this point lies at
  // 62, halfway down the 20-point pill that starts at y = 1.
  Point badgeSpot = view.convertPointToView({view.bounds().midX() + 9, 11}, nullptr);
  Snapshot without = snapshotScreen();
  item.setBadgeValue("3");
  Snapshot with = snapshotScreen();
  EXPECT_LT(without.at(badgeSpot).red, 100);
  EXPECT_GT(with.at(badgeSpot).red, 180);
  EXPECT_LT(with.at(badgeSpot).green, 100);
}

TEST_F(Tabs, AStripLaidOverTheBarTakesTheTapsAndHidesItsDrawing) {
  // A single green pixel, which the bar stretches over its whole bounds.
  GraphicsContext green({1, 1});
  green.setFillColor(Color::greenColor());
  green.fillRect(Rect(0, 0, 1, 1));
  tabs_->tabBar().setBackgroundImage(green.makeImage());
  Point middle = tabs_->tabBar().convertPointToView(tabs_->tabBar().bounds().center(), nullptr);
  // x = 2 is left of the selected item's faint box, which starts at 1 + 2 = 3, so the pixel shows
  // the background alone.
  EXPECT_EQ(snapshotScreen().at({2, middle.y}).green, 255);

  auto strip = std::make_shared<Control>(Rect(0, 0, 320, 49));
  strip->setBackgroundColor(Color::blueColor());
  tabs_->tabBar().addSubview(strip);
  // Added last, the strip lies above the item views and takes the tap aimed at one of them.
  EXPECT_EQ(TouchDispatcher::shared().tap(itemView(1)), strip);
  EXPECT_EQ(tabs_->selectedIndex(), 0u);
  EXPECT_EQ(snapshotScreen().at({2, middle.y}).blue, 255);
}

}  // namespace
}  // namespace platform
