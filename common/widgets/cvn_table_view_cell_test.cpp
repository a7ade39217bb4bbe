/*
 * Exercises the settings-table cells and their collection through their public calls, from single
 * cells up to a whole screen. The first tests drive one cell at a time and compare the events it
 * raised with the changes it accepted, since a batch may accept a change without raising anything.
 * The collection tests then check how hidden groups shift section numbers, how names and rows are
 * looked up, and where header and footer views come from. The last tests put a collection behind a
 * table in a visible window, tap it through the touch dispatcher, and move the main run loop by
 * hand so that delayed work happens at a known moment.
 */
#include "common/widgets/cvn_table_view_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/cvn_table_view_cell_collection.h"
#include "common/widgets/cvn_table_view_cells.h"
#include "common/widgets/k_switch.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::Value;

// Records every named event a cell raises, in order, as "<event> <value>".
struct CellEventLog {
  // Entries are only appended, so a test can compare the whole history and catch an extra or
  // repeated event as well as a missing one.
  std::vector<std::string> events;

  // The handlers keep the log's address, so the log must stay in place and alive for as long as
  // the cell can raise events.
  void listenTo(CvnTableViewCell& cell) {
    for (std::string_view name : {CvnTableViewCell::kTouchDown, CvnTableViewCell::kTouchUp,
                                  CvnTableViewCell::kTouchCancel, CvnTableViewCell::kValueChanged}) {
      // The value is read when the event is raised, not when the handler is added. A nil value is
      // logged as "(null)" and false as "0".
      cell.addTarget(this, [this, name](CvnTableViewCell& raised) {
        events.push_back(std::string(name) + " " + raised.value().description());
      }, name);
    }
  }
};

// --- Value flow, as a table -------------------------------------------------------------------------

TEST(CvnTableViewCellTest, ValueFlowFollowsTheBatchAndChangeRules) {
  // Set assigns the paired value, while Begin and End open and close a batch and ignore theirs,
  // which is why the table gives them an empty one.
  enum Step { Set, Begin, End };
  // Raised events and accepted changes are listed apart because they differ inside a batch: a
  // change made there counts but is not announced.
  struct Case {
    const char* name;
    std::vector<std::pair<Step, Value>> steps;
    std::vector<std::string> raised;
    int acceptedChanges;
  } cases[] = {
      {"first assignment is accepted even when nil", {{Set, Value()}}, {"ValueChanged (null)"}, 1},
      {"an equal value after a change does nothing", {{Set, Value(3)}, {Set, Value(3)}}, {"ValueChanged 3"}, 1},
      {"nil never equals nil", {{Set, Value()}, {Set, Value()}}, {"ValueChanged (null)", "ValueChanged (null)"}, 2},
      {"a batch drops ValueChanged but accepts the change", {{Begin, {}}, {Set, Value(1)}, {End, {}}}, {}, 1},
      {"two begins need two ends",
       {{Begin, {}}, {Begin, {}}, {Set, Value(1)}, {End, {}}, {Set, Value(2)}, {End, {}}, {Set, Value(3)}},
       {"ValueChanged 3"},
       3},
      {"an end without a begin stays at depth 0", {{End, {}}, {Set, Value("a")}}, {"ValueChanged a"}, 1},
      {"a number and its text are different values", {{Set, Value(1)}, {Set, Value("1")}}, {"ValueChanged 1", "ValueChanged 1"}, 2},
  };
  // Each case gets a new cell and log, because the outcome depends on whether the cell has
  // accepted a value before and on its batch depth.
  for (const Case& c : cases) {
    auto cell = CvnTableViewCell::create();
    CellEventLog log;
    log.listenTo(*cell);
    // In the nested case the depth goes 1, 2, then 1 after the first end, so the values 1 and 2
    // are both taken silently. The second end brings it to 0 and the value 3 is announced: three
    // accepted changes, one event.
    for (const auto& [step, value] : c.steps) {
      if (step == Set) cell->setValue(value);
      if (step == Begin) cell->beginInit();
      if (step == End) cell->endInit();
    }
    EXPECT_EQ(log.events, c.raised) << c.name;
    EXPECT_EQ(cell->valueChangedTimes(), c.acceptedChanges) << c.name;
    // This holds for the lone end too: were the depth to drop to −1, a later begin would only
    // bring it back to 0 and open no batch.
    EXPECT_EQ(cell->initDepth(), 0) << c.name;
  }
}

TEST(CvnTableViewCellTest, HandlersRunInOrderAddedAndGoneTargetsAreSkipped) {
  auto cell = CvnTableViewCell::createWithTitle("Wi-Fi");
  EXPECT_EQ(cell->title(), "Wi-Fi");
  std::vector<std::string> calls;
  // The shared pointer stands in for a screen that owns handlers; its number is not used, only its
  // lifetime.
  auto screen = std::make_shared<int>(0);
  cell->addTouchUpTarget(screen, [&](CvnTableViewCell&) { calls.push_back("first"); });
  cell->addTouchUpTarget(screen, [&](CvnTableViewCell&) { calls.push_back("second"); });
  // The same work is added a second time on purpose: handlers are not merged, so it has to run
  // twice.
  cell->addTouchUpTarget(screen, [&](CvnTableViewCell&) { calls.push_back("second"); });
  cell->raiseTouchUp();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));

  // Touch events are raised inside a batch too; a target that went away is not called.
  calls.clear();
  cell->beginInit();
  // This drops the last owner of the target, so the three touch-up handlers must fall silent
  // without being removed by hand.
  screen.reset();
  cell->addTouchDownTarget(&calls, [&](CvnTableViewCell&) { calls.push_back("down"); });
  cell->raiseTouchDown();
  cell->raiseTouchUp();
  // A name nobody listens to is simply ignored; the expectation below would show any stray call.
  cell->raiseEvent("Unknown");
  EXPECT_EQ(calls, (std::vector<std::string>{"down"}));
}

TEST(CvnTableViewCellTest, ColoursAreWhiteGreyOrNone) {
  auto cell = CvnTableViewCell::create();
  EXPECT_EQ(cell->getColor(1)->red, 1.0);
  // The comparison allows a tiny difference because 0.6 has no exact binary form and may have been
  // computed in another way.
  EXPECT_NEAR(cell->getColor(2)->green, 0.6, 1e-12);
  EXPECT_EQ(cell->getColor(2)->alpha, 1.0);
  // Numbers without a colour give an empty result instead of a default, so callers have to choose
  // their own fallback.
  EXPECT_FALSE(cell->getColor(3).has_value());
  EXPECT_EQ(cell->textLabel()->font().pointSize(), 14);
  EXPECT_EQ(cell->selectionStyle(), platform::TableViewCellSelectionStyle::None);
}

// --- Ready cells ------------------------------------------------------------------------------------

TEST(CvnTableViewCellTest, AFreshSwitchCellTurnedOffRaisesOnceAndMovesTheSwitch) {
  auto cell = CvnTableViewCell::create<CvnTableViewSwitchCell>();
  CellEventLog log;
  log.listenTo(*cell);
  // The switch shows on before the cell was given any value, so the setOn(false) below really
  // moves it.
  ASSERT_TRUE(cell->switchView()->isOn());
  // The cell asks for 80 by 40 when it builds the switch, but the control settles on its own size.
  EXPECT_EQ(cell->switchView()->frame().size, (platform::Size{76, 33}));

  // The call goes to the switch, whose own event hands the new state to setValue, and that in turn
  // raises the cell's event. One entry in the log shows that this loop ends after a single round.
  cell->setOn(false);
  EXPECT_FALSE(cell->switchView()->isOn());
  EXPECT_EQ(log.events, (std::vector<std::string>{"ValueChanged 0"}));

  // Inside a batch the switch follows silently; the switch's echo comes back equal and is ignored.
  cell->beginInit();
  cell->setOn(true);
  cell->endInit();
  EXPECT_TRUE(cell->switchView()->isOn());
  EXPECT_EQ(log.events.size(), 1u);
  // The silent change made in the batch is counted, so the total is 2 although only one event was
  // logged.
  EXPECT_EQ(cell->valueChangedTimes(), 2);

  // The person flips the switch: one change, one ValueChanged.
  cell->setOn(false, true);
  EXPECT_FALSE(cell->on());
  EXPECT_EQ(log.events, (std::vector<std::string>{"ValueChanged 0", "ValueChanged 0"}));
  EXPECT_EQ(cell->valueChangedTimes(), 3);
}

TEST(CvnTableViewCellTest, TextCellShowsTheValueBeforeTheDisclosure) {
  auto cell = CvnTableViewCell::createWithTitle<CvnTableViewTextCell>("Reminder");
  CellEventLog log;
  log.listenTo(*cell);
  cell->setValue(Value("22:30"));
  EXPECT_EQ(cell->valueLabel()->text(), "22:30");
  EXPECT_EQ(cell->valueLabel()->textAlignment(), platform::TextAlignment::Right);
  EXPECT_EQ(log.events, (std::vector<std::string>{"ValueChanged 22:30"}));
  ASSERT_NE(cell->accessoryView(), nullptr);
  // The accessory runs from x 85 to 300, because 85 + 215 = 300.
  EXPECT_EQ(cell->accessoryView()->frame(), platform::Rect(85, 0, 215, 44));
  EXPECT_TRUE(cell->canHightBackground());

  // The background rule: selected shows the dark colour, deselected the clear one.
  cell->setSelected(true);
  // The colour is checked through one channel, which is enough to tell the dark background from
  // the clear one.
  EXPECT_EQ(cell->backgroundColor().red, 38 / 255.0);
  cell->setSelected(false);
  EXPECT_TRUE(cell->backgroundColor().isClear());
}

TEST(CvnTableViewCellTest, ButtonCellTitleIsTheButtonsAndItsTouchesAreTheCells) {
  auto cell = CvnTableViewCell::createWithTitle<CvnTableViewButtonCell>("Restore defaults");
  EXPECT_EQ(cell->title(), "Restore defaults");
  EXPECT_EQ(cell->button()->frame(), platform::Rect(0, 0, 320, 44));
  CellEventLog log;
  log.listenTo(*cell);
  // The actions are sent to the button itself, so this proves that they are forwarded to the
  // cell's own handlers. The cell has no value, hence "(null)" in both entries.
  cell->button()->sendActionsForControlEvents(platform::ControlEvent::kTouchDown);
  cell->button()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(log.events, (std::vector<std::string>{"TouchDown (null)", "TouchUp (null)"}));
}

// --- Collection ---------------------------------------------------------------------------------------

TEST(CvnTableViewCellCollectionTest, HiddenGroupsKeepTheirPlaceInTheIndexes) {
  CvnTableViewCellCollection collection;
  auto hidden = collection.addGroupWithName("hidden");
  auto second = collection.addGroupWithName("second", "Header", {});
  auto third = collection.addGroup();
  // From here the group order is hidden, second, third, while the sections are second at 0 and
  // third at 1.
  hidden->setVisible(false);
  second->addCell(CvnTableViewCell::create(), "a");
  second->addCell(CvnTableViewCell::create());
  EXPECT_EQ(collection.visibleGroupCount(), 2);
  EXPECT_EQ(collection.visibleGroupAtIndex(0), second);
  EXPECT_EQ(collection.visibleGroupAtIndex(1), third);
  EXPECT_EQ(collection.visibleGroupAtIndex(2), nullptr);
  // No visible group stands before the hidden one, so it would take section 0, the number that the
  // second group has at present. The result alone therefore does not tell whether a group is
  // visible.
  EXPECT_EQ(collection.indexOfVisibleGroup(hidden), 0);
  EXPECT_EQ(collection.indexOfVisibleGroupName("second"), 0);
  EXPECT_EQ(collection.indexOfVisibleGroup(third), 1);
  EXPECT_EQ(collection.indexOfVisibleGroup(nullptr), -1);
  EXPECT_EQ(collection.indexOfVisibleGroup(std::make_shared<CvnTableViewCellGroup>()), -1);
  EXPECT_EQ(collection.cellCountOfVisibleGroup(0), 2);
  // A section past the end counts as empty instead of failing.
  EXPECT_EQ(collection.cellCountOfVisibleGroup(5), 0);
  EXPECT_EQ(second->nameText(), std::nullopt);

  // Names: nil finds nothing, a group added whole without a name cannot be found.
  EXPECT_EQ(collection.groupForName(std::nullopt), nullptr);
  auto unnamed = std::make_shared<CvnTableViewCellGroup>();
  collection.addGroup(unnamed);
  // The three groups made above plus the unnamed one: a group without a name still joins the list
  // and can be shown.
  EXPECT_EQ(collection.allGroups().size(), 4u);
  auto named = std::make_shared<CvnTableViewCellGroup>();
  named->setNameText("plans");
  collection.addGroup(named);
  EXPECT_EQ(collection.groupForName("plans"), named);
  collection.removeGroupWithName("hidden");
  EXPECT_EQ(collection.groupForName("hidden"), nullptr);
  // Removing by name takes the group out of the ordered list as well as the name table, so the
  // next group moves to the front.
  EXPECT_EQ(collection.allGroups().front(), second);
}

TEST(CvnTableViewCellCollectionTest, GroupsRemoveAndFindCells) {
  CvnTableViewCellGroup group;
  auto first = CvnTableViewCell::create();
  auto second = CvnTableViewCell::create();
  // The user info is a number, so the lookups below can show that the text "3" does not match it.
  second->setUserInfo(Value(3));
  group.addCell(first, "first");
  // This cell has no name and can only be reached by its row, its user info or a condition.
  group.addCell(second);
  EXPECT_EQ(group.removeCell(nullptr), -1);
  EXPECT_EQ(group.removeCell(CvnTableViewCell::create()), -1);
  // Neither failed removal may disturb the cells already there.
  EXPECT_EQ(group.cellCount(), 2);
  EXPECT_EQ(group.findWithUserInfo(Value(3)), second);
  EXPECT_EQ(group.findWithUserInfo(Value("3")), nullptr);
  EXPECT_EQ(group.find(nullptr), nullptr);
  // The result is the row the cell had before removal, which a caller can use to update the table.
  EXPECT_EQ(group.removeCell(first), 0);
  // The name goes with the cell; a leftover entry would keep the removed cell alive and still
  // findable.
  EXPECT_EQ(group.cellForName("first"), nullptr);
  EXPECT_EQ(group.cellAtIndex(0), second);
  EXPECT_EQ(group.cellAtIndex(1), nullptr);
}

TEST(CvnTableViewCellCollectionTest, HeadersAndFootersComeFromTheGroupTexts) {
  CvnTableViewCellCollection collection;
  auto plain = collection.addGroup();
  auto titled = collection.addGroupWithName("t", "Charging", "Applies at night");
  plain->setFooterHeight(12);
  platform::TableView table;
  EXPECT_EQ(collection.viewForHeaderInSection(table, 0), nullptr);
  EXPECT_EQ(collection.viewForFooterInSection(table, 0), nullptr);
  EXPECT_EQ(collection.heightForFooterInSection(table, 0), 12);
  // The group's own header height is left at its default of 20 here, yet the collection answers 30
  // for the section.
  EXPECT_EQ(collection.heightForHeaderInSection(table, 0), 30);
  // The header view is the label itself, whereas the footer below is a plain view with the label
  // as its only child.
  auto header = std::dynamic_pointer_cast<platform::Label>(collection.viewForHeaderInSection(table, 1));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), "Charging");
  EXPECT_EQ(header->frame(), platform::Rect(0, 0, 120, 40));
  auto footer = collection.viewForFooterInSection(table, 1);
  ASSERT_NE(footer, nullptr);
  ASSERT_EQ(footer->subviews().size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<platform::Label>(footer->subviews()[0])->text(), "Applies at night");
}

// --- A settings screen, end to end -------------------------------------------------------------------

// A settings screen as the application builds one: switches, check boxes (a week-day picker) and a
// disclosure row, refreshed from its model inside batches, told of the person's changes only.
class SettingsScreenFixture : public ::testing::Test {
 protected:
  // Builds the screen in the order the application would: cells with their handlers first, then
  // the table, then the first refresh from the model. Handlers are in place before that refresh,
  // so a refresh that leaked events would show up in heard_.
  void SetUp() override {
    auto general = collection_->addGroupWithName("general", "General", {});
    reminder_ = CvnTableViewCell::createWithTitle<CvnTableViewSwitchCell>("Charge reminder");
    reminder_->addValueChangedTarget(this, [this](CvnTableViewCell& cell) {
      heard_.push_back("reminder " + cell.value().description());
    });
    general->addCell(reminder_, "reminder");
    time_ = CvnTableViewCell::createWithTitle<CvnTableViewTextCell>("Time");
    time_->addTouchUpTarget(this, [this](CvnTableViewCell&) { heard_.push_back("time tapped"); });
    general->addCell(time_);

    auto days = collection_->addGroupWithName("days", "Repeat", {});
    for (int day = 0; day < 7; ++day) {
      auto box = CvnTableViewCell::createWithTitle<CvnTableViewCheckBoxCell>("Day " + std::to_string(day));
      // The day number lets a test find a box without relying on its title or row.
      box->setUserInfo(Value(day));
      box->addTouchDownTarget(this, [this, day](CvnTableViewCell&) { heard_.push_back("down " + std::to_string(day)); });
      // A check box reports only touch down to its listeners. This handler and the next leave a
      // mark that no expectation contains, so a test that compares heard_ would fail if either
      // ran.
      box->addTouchUpTarget(this, [this](CvnTableViewCell&) { heard_.push_back("never"); });
      box->addValueChangedTarget(this, [this](CvnTableViewCell&) { heard_.push_back("never"); });
      days->addCell(box);
    }
    // The table does not keep the collection alive, so the fixture's own pointer has to outlast
    // its use.
    table_->setDataSource(collection_);
    table_->setDelegate(collection_);
    window_->addSubview(table_);
    window_->makeKeyAndVisible();
    refreshFromModel(true, "22:30");
    // Lets pending main-loop work finish, so every test starts from a settled screen.
    platform::RunLoop::main().runUntilIdle();
  }

  void refreshFromModel(bool reminderOn, const std::string& time) {
    // Both batches open before either value changes. The casts give the two cell types one common
    // pointer type, which the braced list needs.
    for (CvnTableViewCell* cell : {static_cast<CvnTableViewCell*>(reminder_.get()), static_cast<CvnTableViewCell*>(time_.get())}) {
      cell->beginInit();
    }
    // The switch moves and passes its state on to the cell while the batch is open, so the change
    // is taken without an event.
    reminder_->setOn(reminderOn);
    time_->setValue(Value(time));
    reminder_->endInit();
    time_->endInit();
  }

  std::shared_ptr<CvnTableViewCellCollection> collection_ = std::make_shared<CvnTableViewCellCollection>();
  std::shared_ptr<platform::TableView> table_ = std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, 480));
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
  std::shared_ptr<CvnTableViewSwitchCell> reminder_;
  std::shared_ptr<CvnTableViewTextCell> time_;
  // What the screen was told, in order; every handler of the fixture writes here.
  std::vector<std::string> heard_;
};

TEST_F(SettingsScreenFixture, TheScreenHearsThePersonAndNotItsOwnRefresh) {
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(table_->numberOfSections(), 2);
  EXPECT_EQ(table_->numberOfRowsInSection(1), 7);
  // The table hands back the very cell that the group holds, not a copy or a reused one.
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 0}), reminder_);
  EXPECT_EQ(time_->valueLabel()->text(), "22:30");

  // Tapping the switch flips it; tapping the disclosure row reports a touch up; no row is selected.
  platform::TouchDispatcher::shared().tap(*reminder_->switchView());
  platform::TouchDispatcher::shared().tap(*time_);
  // The switch was on after the first refresh, so the tap turns it off and the entry reads
  // "reminder 0".
  EXPECT_EQ(heard_, (std::vector<std::string>{"reminder 0", "time tapped"}));
  EXPECT_FALSE(table_->indexPathForSelectedRow().has_value());

  // A refresh from the model moves the switch back without telling the screen.
  refreshFromModel(true, "07:00");
  // The tap had left the switch off, so being on again is the work of the refresh.
  EXPECT_TRUE(reminder_->switchView()->isOn());
  EXPECT_EQ(time_->valueLabel()->text(), "07:00");
  EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(SettingsScreenFixture, ACheckBoxTapFlipsItAndDeselectsTheRowLater) {
  // Days count from 0, so user info 2 is the third box. The cast holds because this group contains
  // nothing but check boxes.
  auto tuesday = std::static_pointer_cast<CvnTableViewCheckBoxCell>(
      collection_->groupForName("days")->findWithUserInfo(Value(2)));
  ASSERT_NE(tuesday, nullptr);
  // Selected by hand, so that the delayed deselection has something visible to undo.
  tuesday->setSelected(true);
  EXPECT_EQ(tuesday->backgroundColor().green, 40 / 255.0);

  platform::TouchDispatcher::shared().tap(*tuesday);
  EXPECT_TRUE(tuesday->on());
  EXPECT_EQ(tuesday->imageViewOfBox()->image(), UIImage_Skin::imageForName(CvnTableViewCheckBoxCell::imageNameFor(true)));
  EXPECT_EQ(heard_, (std::vector<std::string>{"down 2"}));
  // The box flips at once, but the row stays selected until the delay has passed.
  EXPECT_TRUE(tuesday->isSelected());
  // The two steps close in on the delay from both sides: still selected after 0.099 seconds,
  // deselected after 0.101.
  platform::RunLoop::main().advanceBy(0.099);
  EXPECT_TRUE(tuesday->isSelected());
  platform::RunLoop::main().advanceBy(0.002);
  EXPECT_FALSE(tuesday->isSelected());
  EXPECT_TRUE(tuesday->backgroundColor().isClear());

  platform::TouchDispatcher::shared().tap(*tuesday);
  EXPECT_FALSE(tuesday->on());
  // Two taps give two touch-down entries and nothing else, although the box changed its state both
  // times.
  EXPECT_EQ(heard_, (std::vector<std::string>{"down 2", "down 2"}));
}

TEST_F(SettingsScreenFixture, HidingAGroupRemovesItsSectionAfterAReload) {
  collection_->groupForName("general")->setVisible(false);
  // Hiding a group only changes the collection; the table has to be told to ask for its sections
  // again.
  table_->reloadData();
  EXPECT_EQ(table_->numberOfSections(), 1);
  EXPECT_EQ(collection_->indexOfVisibleGroupName("days"), 0);
  // The hidden group reports the section it would take, which is now the one that "days" occupies.
  EXPECT_EQ(collection_->indexOfVisibleGroupName("general"), 0);
  EXPECT_EQ(table_->numberOfRowsInSection(0), 7);
}

}  // namespace
