/*
 * Turns a text into a list of swipe directions and plays the list as touches on the shared
 * dispatcher. A single timer carries the whole run: it waits out the first delay, then repeats for
 * the steps of a swipe, then waits once more before the next. next_ picks the swipe and step_ the
 * place within it, and both move only in the timer's calls once a run has started.
 */
#include "platform/host/scripted_swipes.h"

#include <charconv>
#include <string>

#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"

namespace platform {

namespace {

constexpr int kMostRepeats = 1000;

std::optional<SwipeDirection> directionNamed(std::string_view name) {
  if (name == "up") return SwipeDirection::Up;
  if (name == "down") return SwipeDirection::Down;
  if (name == "left") return SwipeDirection::Left;
  if (name == "right") return SwipeDirection::Right;
  return std::nullopt;
}

// "up" or "up*20" into the direction and its count; nothing for anything else.
std::optional<std::pair<SwipeDirection, int>> parseItem(std::string_view item) {
  const std::size_t star = item.find('*');
  // Without a star the substring runs to the item's end, so the whole item has to be a direction's
  // name.
  std::optional<SwipeDirection> direction = directionNamed(item.substr(0, star));
  if (!direction) return std::nullopt;
  if (star == std::string_view::npos) return std::pair{*direction, 1};
  const std::string_view digits = item.substr(star + 1);
  int count = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // from_chars reports an error for no digits ("up*") or a number too big for int, and the end
  // check turns away trailing characters, as in "up*20x".
  if (error != std::errc() || end != digits.data() + digits.size() || count < 1 || count > kMostRepeats) {
    return std::nullopt;
  }
  return std::pair{*direction, count};
}

// y grows down the screen, so a finger moving up has a negative offset.
Point offsetOf(SwipeDirection direction) {
  const double distance = ScriptedSwipes::kSwipeDistance;
  switch (direction) {
    case SwipeDirection::Up: return {0, -distance};
    case SwipeDirection::Down: return {0, distance};
    case SwipeDirection::Left: return {-distance, 0};
    case SwipeDirection::Right: return {distance, 0};
  }
  return {};
}

}  // namespace

std::optional<std::vector<SwipeDirection>> parseSwipes(std::string_view text) {
  std::vector<SwipeDirection> swipes;
  std::size_t start = 0;
  while (true) {
    // An empty text or a trailing comma yields an empty item, which no direction matches, so the
    // whole text is refused.
    const std::size_t comma = text.find(',', start);
    const std::string_view item =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    std::optional<std::pair<SwipeDirection, int>> parsed = parseItem(item);
    if (!parsed) return std::nullopt;
    swipes.insert(swipes.end(), static_cast<std::size_t>(parsed->second), parsed->first);
    if (comma == std::string_view::npos) return swipes;
    start = comma + 1;
  }
}

ScriptedSwipes::ScriptedSwipes(std::vector<SwipeDirection> swipes) : swipes_(std::move(swipes)) {}

void ScriptedSwipes::start(double delay) {
  // An empty list is finished from the outset; beginSwipe would otherwise index past its end.
  if (isFinished()) return;
  timer_.start(delay, false, [this](Timer&) { beginSwipe(); });
}

// The finger starts half its way before the screen's middle, so that the swipe is centred on it.
void ScriptedSwipes::beginSwipe() {
  const Rect screen = Screen::main().bounds();
  offset_ = offsetOf(swipes_[next_]);
  // For "up" the offset is -240, so the finger starts 120 points below the middle and ends 120
  // above it.
  from_ = {screen.midX() - offset_.x / 2, screen.midY() - offset_.y / 2};
  step_ = 0;
  TouchDispatcher::shared().touch(from_, TouchPhase::Began);
  timer_.start(kSwipeSeconds / kSwipeSteps, true, [this](Timer&) { moveFinger(); });
}

void ScriptedSwipes::moveFinger() {
  ++step_;
  // Shares of 0.25, 0.5, 0.75 and 1 are taken from the starting point, so the last step lands on
  // the full distance.
  const double share = static_cast<double>(step_) / kSwipeSteps;
  const Point at{from_.x + offset_.x * share, from_.y + offset_.y * share};
  TouchDispatcher& touches = TouchDispatcher::shared();
  touches.touch(at, TouchPhase::Moved);
  if (step_ < kSwipeSteps) return;
  touches.touch(at, TouchPhase::Ended);
  // Counted before isFinished is asked, which then tells whether another swipe is left.
  ++next_;
  timer_.stop();
  if (!isFinished()) timer_.start(kSwipeInterval, false, [this](Timer&) { beginSwipe(); });
}

}  // namespace platform
