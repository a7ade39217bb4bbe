#include "platform/host/window_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/keyboard.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Writes each touch phase it gets with the point in its own coordinates.
class TouchRecorder : public View {
 public:
  using View::View;
  std::vector<std::string> seen;

  void touchesBegan(const TouchSet& touches, const Event&) override { note("began", touches); }
  void touchesMoved(const TouchSet& touches, const Event&) override { note("moved", touches); }
  void touchesEnded(const TouchSet& touches, const Event&) override { note("ended", touches); }
  void touchesCancelled(const TouchSet& touches, const Event&) override { note("cancelled", touches); }

 private:
  void note(const char* phase, const TouchSet& touches) {
    Point at = touches.front()->locationInView(this);
    seen.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(at.x)) + "," +
                   std::to_string(static_cast<int>(at.y)));
  }
};

// Keeps what is typed into it.
class TypedText : public TextInput {
 public:
  std::string typed;
  void insertText(std::string_view text) override { typed += text; }
  void deleteBackward() override {
    if (!typed.empty()) typed.pop_back();
  }
  bool hasText() const override { return !typed.empty(); }
};

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->addSubview(view);
    window->makeKeyAndVisible();
  }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  // Offset inside the window, so that points in the view differ from points on the screen.
  std::shared_ptr<TouchRecorder> view = std::make_shared<TouchRecorder>(Rect(20, 100, 280, 300));
  std::vector<HostAction> actions;
};

TEST_F(WindowInputTest, TheLeftButtonIsAFingerAtTheZoomedPoint) {
  WindowInput input(2, [this](HostAction action) { actions.push_back(action); });
  input.mouseMoved(100, 300);  // hovering is no touch
  input.mouseUp(100, 300);
  input.mouseDown(100, 300);
  input.mouseMoved(120, 340);
  input.mouseUp(140, 1000);  // released below the view: still its touch
  input.mouseMoved(150, 350);
  input.mouseDown(200, 400);
  input.cancelTouch();
  input.mouseUp(200, 400);
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began 30,50", "moved 40,70", "ended 50,400", "began 80,100",
                                                  "cancelled 80,100"}));

  WindowInput unzoomed(1, [](HostAction) {});
  view->seen.clear();
  unzoomed.mouseDown(100, 300);
  unzoomed.mouseUp(100, 300);
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began 80,200", "ended 80,200"}));
  EXPECT_TRUE(actions.empty());
}

TEST_F(WindowInputTest, LettersAreTheHostsKeysUnlessTextIsBeingTyped) {
  struct Case {
    char letter;
    bool control;
    bool typing;
    std::optional<HostAction> action;
  };
  const std::vector<Case> cases = {
      {'b', false, false, HostAction::ToggleBackground}, {'B', false, false, HostAction::ToggleBackground},
      {'f', false, false, HostAction::OpenFetchWindow},  {'p', false, false, HostAction::Snapshot},
      {'q', false, false, HostAction::Quit},             {'x', false, false, std::nullopt},
      {'q', false, true, std::nullopt},                  {'q', true, true, HostAction::Quit},
      {'f', true, true, HostAction::OpenFetchWindow},    {'x', true, true, std::nullopt},
      {'n', false, false, HostAction::FireNextNotification}, {'N', false, true, std::nullopt},
      {'L', false, false, HostAction::ToggleLock},       {'l', false, true, std::nullopt},
  };
  WindowInput input(1, [this](HostAction action) { actions.push_back(action); });
  TypedText field;
  for (const Case& c : cases) {
    actions.clear();
    if (c.typing) {
      Keyboard::shared().inputDidBeginEditing(field);
    } else {
      Keyboard::shared().inputDidEndEditing(field);
    }
    EXPECT_EQ(input.key(c.letter, c.control), c.action.has_value()) << c.letter;
    std::vector<HostAction> expected;
    if (c.action) expected.push_back(*c.action);
    EXPECT_EQ(actions, expected) << c.letter << " control " << c.control << " typing " << c.typing;
  }
}

TEST_F(WindowInputTest, TypingGoesToTheTextInputBeingEdited) {
  WindowInput input(1, [this](HostAction action) { actions.push_back(action); });
  TypedText field;
  input.text("lost");
  input.backspace();
  Keyboard::shared().inputDidBeginEditing(field);
  input.text("电池");
  input.text("ok");
  input.backspace();
  input.returnKey();
  EXPECT_EQ(field.typed, "电池o\n");
  Keyboard::shared().inputDidEndEditing(field);
  input.text("after");
  EXPECT_EQ(field.typed, "电池o\n") << "nothing reaches an input no longer edited";
  EXPECT_TRUE(actions.empty());
}

}  // namespace
}  // namespace platform
