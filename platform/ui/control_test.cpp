/*
 * Checks controls from three sides. The ControlTracking fixture feeds touches through the shared
 * dispatcher to a button and compares the full log of events, in order. The ControlTargets tests
 * leave touches out and call the registration methods of a bare Control directly. The gallery lays
 * out many controls in two columns, holds fingers down on some in the right one, renders the
 * window to a picture and probes a few pixels. Time is advanced by hand, so double taps and
 * animations don't depend on how fast the machine runs.
 */
#include "platform/ui/control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/switch.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

struct EventName {
  ControlEvents event;
  const char* name;
};

// The order matters: SetUp registers actions in this order and a send calls them in registration
// order. When one send carries two events, the log therefore reads "down", "repeat" or "outside",
// "exit", whatever order the control set the bits in. No log expected in this fixture contains
// "value", so a stray value-changed send would fail a test.
constexpr EventName kEventNames[] = {
    {ControlEvent::kTouchDown, "down"},          {ControlEvent::kTouchDownRepeat, "repeat"},
    {ControlEvent::kTouchDragInside, "inside"},  {ControlEvent::kTouchDragOutside, "outside"},
    {ControlEvent::kTouchDragEnter, "enter"},    {ControlEvent::kTouchDragExit, "exit"},
    {ControlEvent::kTouchUpInside, "up-inside"}, {ControlEvent::kTouchUpOutside, "up-outside"},
    {ControlEvent::kTouchCancel, "cancel"},      {ControlEvent::kValueChanged, "value"},
};

// A shown window with a button at (20, 100, 100, 40) that logs every touch event by name.
class ControlTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    button_->setFrame(Rect(20, 100, 100, 40));
    window_->addSubview(button_);
    for (const EventName& entry : kEventNames) {
      // Each entry has its own name, so these stay ten separate registrations instead of merging
      // into one. The target is a raw pointer, which always counts as alive.
      button_->addTarget(
          this, entry.name, [this, name = entry.name](Control&) { log_.push_back(name); }, entry.event);
    }
  }

  TouchDispatcher& touches() { return TouchDispatcher::shared(); }

  std::vector<std::string> log_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<Button> button_ = Button::make(ButtonType::Custom);
};

using Log = std::vector<std::string>;

TEST_F(ControlTracking, ATapSendsTouchDownThenOneUpInside) {
  // tap returns the view that took the touch, so this also proves that hit-testing found the
  // button.
  EXPECT_EQ(touches().tap(*button_), button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside"}));
  EXPECT_FALSE(button_->isHighlighted());
  EXPECT_FALSE(button_->isTracking());
}

TEST_F(ControlTracking, DraggingOutAndReleasingSendsUpOutside) {
  touches().touch({70, 120}, TouchPhase::Began);
  EXPECT_TRUE(button_->isHighlighted());
  // The button's right and bottom edges lie at 120 and 140, so with the slop a finger counts as
  // inside up to about 190 across and 210 down. This point is well within that.
  touches().touch({100, 130}, TouchPhase::Moved);
  touches().touch({300, 400}, TouchPhase::Moved);  // beyond the 70-point slop
  EXPECT_FALSE(button_->isHighlighted());
  // Already outside, so this move logs "outside" without a second "exit".
  touches().touch({300, 410}, TouchPhase::Moved);
  touches().touch({300, 420}, TouchPhase::Ended);
  EXPECT_EQ(log_, (Log{"down", "inside", "outside", "exit", "outside", "up-outside"}));
}

TEST_F(ControlTracking, AFingerSlippingWithinTheSlopStillCountsAsInside) {
  touches().touch({70, 120}, TouchPhase::Began);
  // Past the bounds but short of the 190 and 210 where the slop ends, so the move logs a plain
  // "inside" with no "exit".
  touches().touch({185, 205}, TouchPhase::Moved);  // 65 points past the right edge and the bottom
  touches().touch({70, 300}, TouchPhase::Moved);   // 160 points below: out
  // The finger is 10 points below the button, not on it; coming back within the slop is enough for
  // "enter", and for "up-inside" on release.
  touches().touch({70, 150}, TouchPhase::Moved);   // back in
  touches().touch({70, 150}, TouchPhase::Ended);
  EXPECT_EQ(log_, (Log{"down", "inside", "outside", "exit", "inside", "enter", "up-inside"}));
}

TEST_F(ControlTracking, CancelledTouchesSendCancelAndUnhighlight) {
  touches().touch({70, 120}, TouchPhase::Began);
  // Ends the touch without a lift, so neither "up-inside" nor "up-outside" may appear in the log.
  touches().cancelAll();
  EXPECT_EQ(log_, (Log{"down", "cancel"}));
  EXPECT_FALSE(button_->isHighlighted());
}

TEST_F(ControlTracking, ASecondQuickTapAlsoSendsTouchDownRepeat) {
  touches().tap(*button_);
  // Close enough to the first tap for the second to arrive with a tap count above one, which is
  // what adds "repeat".
  testing::clock().advance(0.1);
  touches().tap(*button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside", "down", "repeat", "up-inside"}));
}

TEST_F(ControlTracking, DisabledControlsSendNothingAndLetTheTouchThrough) {
  button_->setEnabled(false);
  EXPECT_EQ(button_->state(), ControlState::kDisabled);
  // The disabled button's hitTest returns null, so the search goes on to what lies behind it, here
  // the window itself.
  EXPECT_EQ(touches().tap(*button_), window_);
  EXPECT_TRUE(log_.empty());
  button_->setEnabled(true);
  testing::clock().advance(1);  // not a double tap
  touches().tap(*button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside"}));
}

TEST_F(ControlTracking, TheApplicationWideIgnoreCounterBlocksTaps) {
  touches().beginIgnoringInteractionEvents();
  // Begun twice on purpose: ignoring is counted, so a single end must not let taps through yet.
  touches().beginIgnoringInteractionEvents();
  EXPECT_EQ(touches().tap(*button_), nullptr);
  touches().endIgnoringInteractionEvents();
  EXPECT_EQ(touches().tap(*button_), nullptr);  // still counted once
  EXPECT_TRUE(log_.empty());
  touches().endIgnoringInteractionEvents();
  touches().tap(*button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside"}));
}

TEST(ControlTargets, AddingAndRemovingByTargetAndActionName) {
  // On the stack, with no shared pointer owning it; sending has to work for such a control too.
  Control control;
  std::vector<std::string> calls;
  // Only the addresses of a and b matter. They serve as target identities and are never read
  // through.
  int a = 0;
  int b = 0;
  auto record = [&](std::string name) { return [&calls, name](Control&) { calls.push_back(name); }; };
  control.addTarget(&a, "first", record("a.first"), ControlEvent::kTouchUpInside);
  control.addTarget(&a, "second", record("a.second"), ControlEvent::kTouchUpInside | ControlEvent::kValueChanged);
  control.addTarget(&b, "first", record("b.first"), ControlEvent::kTouchUpInside);
  // The same target and name again joins the events to one registration.
  control.addTarget(&a, "first", record("a.first"), ControlEvent::kTouchDown);

  control.sendActionsForControlEvents(ControlEvent::kTouchUpInside);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.first", "a.second", "b.first"}));
  EXPECT_EQ(control.actionsForTarget(&a, ControlEvent::kTouchDown), (std::vector<std::string>{"first"}));
  EXPECT_EQ(control.allTargets(), (std::vector<const void*>{&a, &b}));

  struct Case {
    const void* target;
    std::string action;
    ControlEvents events;
    std::vector<std::string> left;  // what a send of up-inside and value-changed calls after it
  };
  // The cases build on each other, each starting from what the one before left. The first takes
  // value-changed off "second", which still has up inside. The next takes that too, so the entry
  // goes. The last has a null target and so matches "first" of both a and b: b's entry goes, while
  // a's survives on touch down, which the send in the loop doesn't include.
  const std::vector<Case> removals = {
      {&a, "second", ControlEvent::kValueChanged, {"a.first", "a.second", "b.first"}},
      {&a, "second", ControlEvent::kTouchUpInside, {"a.first", "b.first"}},
      {nullptr, "first", ControlEvent::kTouchUpInside, {}},
  };
  for (const Case& removal : removals) {
    control.removeTarget(removal.target, removal.action, removal.events);
    // Cleared each round, so the comparison sees only the calls made after this removal.
    calls.clear();
    control.sendActionsForControlEvents(ControlEvent::kTouchUpInside | ControlEvent::kValueChanged);
    EXPECT_EQ(calls, removal.left) << removal.action;
  }
  // "a.first" still listens to touch down; removing every action of every target empties it.
  EXPECT_EQ(control.allControlEvents(), ControlEvent::kTouchDown);
  control.removeTarget(nullptr, "", ControlEvent::kAllEvents);
  EXPECT_EQ(control.allControlEvents(), 0u);
  EXPECT_TRUE(control.allTargets().empty());
}

TEST(ControlTargets, ATargetHeldBySharedPointerIsNotKeptAliveAndIsSkippedOnceGone) {
  Control control;
  int calls = 0;
  auto owner = std::make_shared<int>(0);
  control.addTarget(
      owner, "tap", [&](Control&) { ++calls; }, ControlEvent::kTouchUpInside);
  control.sendActionsForControlEvents(ControlEvent::kTouchUpInside);
  // The registration holds the target weakly, so the local pointer is still the only owner after a
  // send. The lambda doesn't touch owner, which keeps the count meaningful.
  EXPECT_EQ(owner.use_count(), 1);
  owner.reset();
  // The registration is still stored, but its target has expired, so the send skips it and the
  // count stays at one.
  control.sendActionsForControlEvents(ControlEvent::kTouchUpInside);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(control.allTargets().empty());
}

TEST(ControlTargets, AnActionMayRemoveItselfAndDropTheLastReferenceToTheControl) {
  auto control = std::make_shared<Control>();
  std::weak_ptr<Control> weak = control;
  int calls = 0;
  // A null raw target is allowed and counts as alive, because only targets given as shared
  // pointers can expire. The lambda captures control by reference, not by value; a copy stored
  // inside the control would make it own itself and never be freed.
  control->addTarget(
      nullptr, "once",
      [&](Control& sender) {
        ++calls;
        // Erases the stored entry of the very callable that is running. It runs from the copy made
        // by the send, so its captures stay valid for the lines after this one.
        sender.removeTarget(nullptr, "once", ControlEvent::kAllEvents);
        control.reset();
      },
      ControlEvent::kValueChanged);
  // Taken beforehand because the action resets control in the middle of the call. The send's own
  // strong reference keeps the object alive until it returns, and only then does weak expire.
  Control* raw = control.get();
  raw->sendActionsForControlEvents(ControlEvent::kValueChanged);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(weak.expired());
}

// --- Gallery ------------------------------------------------------------------------------------------

std::shared_ptr<const Image> drawn(Size size, const std::function<void(GraphicsContext&)>& draw) {
  // Drawn at the main screen's scale, so size is in points and the picture has as many pixels as
  // the screen would need.
  GraphicsContext context(size, kMainScreenScale);
  draw(context);
  return context.makeImage();
}

// Feeds the right column's picker with two wheels of five rows each. The counts returned here must
// match the dimensions of kTitles, which is indexed by component and row without a range check.
class GalleryWheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(const PickerView&) override { return 2; }
  int pickerViewNumberOfRowsInComponent(const PickerView&, int) override { return 5; }
  std::string pickerViewTitleForRow(const PickerView&, int row, int component) override {
    static const char* const kTitles[2][5] = {{"1 分钟", "5 分钟", "10 min", "30 min", "永不"},
                                              {"Cyan", "绿色", "Blue", "橙色", "Pink"}};
    return kTitles[component][row];
  }
};

// Every control twice, side by side: as it rests on the left, pressed, selected, on or editing on
// the right. Written to gallery/controls.png under the folder the tests run in (the build folder
// under ctest) for a person to look at.
TEST(ControlGallery, EveryControlRestingAndPressedWithChineseAndLatinText) {
  // Two columns of 320 points each; the pixel checks at the end rely on that offset.
  auto window = std::make_shared<Window>(Rect(0, 0, 640, 760));
  window->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  window->makeKeyAndVisible();
  auto place = [&](std::shared_ptr<View> view, double x, double y) {
    // Shifts the view by the column offset but keeps the size it has by now, which matters for
    // views created with a zero width or height. A frame at (10, 10) placed with x = 320 ends up
    // at (330, 10).
    view->setFrame(Rect(Point{x + view->frame().origin.x, y + view->frame().origin.y}, view->frame().size));
    window->addSubview(view);
  };
  std::vector<std::shared_ptr<View>> held;  // the right column's controls that a finger presses
  auto green = drawn({40, 30}, [](GraphicsContext& c) {
    c.setFillColor(Color::fromRGB255(117, 191, 2));
    c.addRoundedRect(Rect(0, 0, 40, 30), 8);
    c.fillPath();
  });
  auto icon = drawn({20, 20}, [](GraphicsContext& c) {
    c.setFillColor(Color::whiteColor());
    c.fillEllipse(Rect(2, 2, 16, 16));
  });
  // Created outside the column loop, so the picker's data outlives the rendering below whether or
  // not the picker itself keeps a reference.
  auto wheels = std::make_shared<GalleryWheels>();

  for (int column = 0; column < 2; ++column) {
    double x = column * 320;
    bool pressed = column == 1;
    auto title = std::make_shared<Label>(Rect(10, 10, 300, 24));
    title->setText("Charge 充电完成 100%");
    title->setFont(Font::boldSystemFont(18));
    title->setTextColor(Color::whiteColor());
    title->setHighlightedTextColor(Color::fromRGB255(161, 227, 1));
    title->setShadowColor(Color::fromWhite(0, 0.6));
    title->setShadowOffset({0, 1});
    title->setHighlighted(pressed);
    place(title, x, 0);
    auto shrunk = std::make_shared<Label>(Rect(10, 40, 300, 22));
    shrunk->setText("Time left 剩余时间 3 hours 12 minutes, shrunk to fit 缩小字体");
    shrunk->setTextColor(Color::lightGrayColor());
    // Both columns have the same overlong text, but only the right one may shrink it, so the two
    // ways of fitting can be compared side by side.
    shrunk->setAdjustsFontSizeToFitWidth(pressed);
    shrunk->setMinimumFontSize(9);
    place(shrunk, x, 0);

    auto rounded = Button::make(ButtonType::RoundedRect);
    rounded->setFrame(Rect(10, 80, 120, 37));
    rounded->setTitle("Cancel 取消", ControlState::kNormal);
    place(rounded, x, 0);
    auto download = Button::make(ButtonType::Custom);
    download->setFrame(Rect(150, 80, 150, 37));
    // The corners of the green image have a radius of 8, well within the 15 points given here, so
    // stretching to 150 points leaves them round.
    download->setBackgroundImage(green->stretchable(15, 15), ControlState::kNormal);
    download->setImage(icon, ControlState::kNormal);
    download->setTitle(" 下载 Download", ControlState::kNormal);
    download->setShowsTouchWhenHighlighted(true);
    place(download, x, 0);

    auto toggle = std::make_shared<Switch>(Rect(10, 135, 0, 0));
    toggle->setOn(pressed);
    place(toggle, x, 0);
    auto pages = std::make_shared<PageControl>(Rect(110, 130, 200, 36));
    pages->setNumberOfPages(5);
    pages->setCurrentPage(pressed ? 3 : 0);
    place(pages, x, 0);

    auto segments = std::make_shared<SegmentedControl>(std::vector<SegmentItem>{"日 Day", "Week", "月 Month"});
    segments->setFrame(Rect(10, 180, 300, 29));
    segments->setSelectedSegmentIndex(0);
    place(segments, x, 0);

    auto light = std::make_shared<View>(Rect(10, 220, 300, 45));
    light->setBackgroundColor(Color::fromWhite(0.9));
    place(light, x, 0);
    struct Spinner {
      ActivityIndicatorStyle style;
      double x;
    };
    for (Spinner spinner : {Spinner{ActivityIndicatorStyle::WhiteLarge, 40},
                            Spinner{ActivityIndicatorStyle::White, 100}, Spinner{ActivityIndicatorStyle::Gray, 250}}) {
      auto view = std::make_shared<ActivityIndicatorView>(spinner.style);
      // Keeps the left column's spinners visible, since they are never started.
      view->setHidesWhenStopped(false);
      // Positioned by centre and added directly, not through place, so the column offset is added
      // here. 242 is about the middle of the light panel, which spans 220 to 265.
      view->setCenter({x + spinner.x, 242});
      window->addSubview(view);
      if (pressed) view->startAnimating();
    }
    auto progress = std::make_shared<ProgressView>(Rect(10, 280, 300, 9));
    progress->setProgress(pressed ? 0.8 : 0.3);
    place(progress, x, 0);

    auto field = std::make_shared<TextField>(Rect(10, 300, 300, 31));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("搜索城市 Search a city");
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setLeftView(std::make_shared<ImageView>(drawn({24, 20}, [](GraphicsContext& c) {
      c.setFillColor(Color::grayColor());
      c.fillEllipse(Rect(8, 4, 12, 12));
    })));
    field->setLeftViewMode(TextFieldViewMode::Always);
    place(field, x, 0);
    auto bar = std::make_shared<SearchBar>(Rect(0, 340, 320, 0));
    bar->setPlaceholder("应用 Apps");
    place(bar, x, 0);
    auto text = std::make_shared<TextView>(Rect(10, 392, 300, 90));
    text->setText(
        "夜间充电提醒 Night charging reminder: unplug when the battery is full to keep it healthy. 充满后请拔下电源。");
    text->setFont(Font::systemFont(14));
    place(text, x, 0);

    if (pressed) {
      auto picker = std::make_shared<PickerView>(Rect(0, 500, 320, 216));
      picker->setDataSource(wheels);
      picker->setDelegate(wheels);
      picker->setShowsSelectionIndicator(true);
      picker->selectRow(2, 0);
      picker->selectRow(1, 1);
      place(picker, x, 0);
      field->setText("充电 charge");
      // Only the right column's field starts editing, which brings up the keyboard for the
      // picture.
      field->becomeFirstResponder();
      bar->setText("北京 Beijing");
      bar->setShowsCancelButton(true);
      // Only collected here; the fingers go down after both columns are built.
      held.insert(held.end(), {rounded, download});
    } else {
      auto clock = std::make_shared<DatePicker>(Rect(0, 500, 320, 216));
      // Locale, time zone and date are all fixed, so the picture doesn't change with the machine's
      // settings or the time of the run.
      clock->setLocale(Locale("zh_CN"));
      clock->setTimeZone(TimeZone::gmt());
      clock->setDate(Date::fromSince1970(1700000000));
      place(clock, x, 0);
    }
    if (pressed) {
      // The second segment is pressed too.
      Point onSegment = segments->convertPointToView(segments->segmentRects()[2].center(), nullptr);
      // Finger 10 stays clear of the numbers 0 and 1 given to the held buttons below; each finger
      // down at once needs its own number.
      TouchDispatcher::shared().touch(onSegment, TouchPhase::Began, 10);
    }
  }
  int finger = 0;
  for (const std::shared_ptr<View>& control : held) {
    Point middle = control->convertPointToView(control->bounds().center(), nullptr);
    // Began with no matching Ended: the buttons must still be pressed when the window is rendered.
    TouchDispatcher::shared().touch(middle, TouchPhase::Began, finger++);
  }
  RunLoop::main().advanceBy(0.3);  // spinners turn, the keyboard is up

  // The folder has to exist before the picture is written. The path is relative, so it lands under
  // the current folder, the same one used to build path below.
  std::filesystem::create_directories("gallery");
  std::string path = (std::filesystem::current_path() / "gallery" / "controls.png").string();
  ASSERT_TRUE(renderToPNG(*window, path));
  Snapshot shot = snapshot(*window);
  // Two pixels per point: 640 by 760 points give 1280 by 1520 pixels. The probes below are given
  // in points.
  EXPECT_EQ(shot.width(), 1280);
  EXPECT_EQ(shot.height(), 1520);
  // The rounded button's box: white at rest, blue while pressed.
  EXPECT_EQ(shot.at({14, 98}).red, 255);
  // The same spot as the probe above, one column over: 14 + 320 = 334. It lies 4 points in from
  // the button's left edge, clear of the centred title.
  EXPECT_LT(shot.at({334, 98}).red, 30);
  EXPECT_GT(shot.at({334, 98}).blue, 200);
  // The switch's track is blue on the left once on.
  EXPECT_GT(shot.at({334, 148}).blue, 200);
  EXPECT_LT(shot.at({334, 148}).red, 30);
  // Text was drawn: light ink on the dark background in the title label.
  int ink = 0;
  // Half-point steps visit each pixel of the area once: 580 across by 40 down, 23200 samples. The
  // background's red is 48, so only the white title passes the limit of 200, and a little over 200
  // such samples are enough.
  for (double px = 10; px < 300; px += 0.5) {
    for (double py = 12; py < 32; py += 0.5) {
      if (shot.at({px, py}).red > 200) ++ink;
    }
  }
  EXPECT_GT(ink, 200);
  // The dispatcher is shared between tests, so the three fingers still down are cancelled here, or
  // they would carry over into whatever test runs next.
  TouchDispatcher::shared().cancelAll();
}

}  // namespace
}  // namespace platform
