/*
 * Turns touches and value assignments into named events and runs the handlers stored under each
 * name. The touch overrides and setValue call overridable hooks whose defaults raise the matching
 * event, so a subclass that replaces a hook without calling the base silences that event's
 * handlers. All raises meet in raiseEvent, which applies the batch rule and skips dead targets.
 */
#include "common/widgets/cvn_table_view_cell.h"

#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Value;

CvnTableViewCell::CvnTableViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

CvnTableViewCell::~CvnTableViewCell() = default;

// Runs once the constructor has finished, so the virtual onInitControls reaches the subclass. It
// comes last, which lets a subclass change the defaults set here.
void CvnTableViewCell::initCell() {
  canHightBackground_ = false;
  std::shared_ptr<platform::Label> label = textLabel();
  label->setBackgroundColor(Color::clearColor());
  label->setFont(platform::Font::named("Arial", 14));
  label->setTextColor(getColor(1).value_or(Color::whiteColor()));
  setAccessoryType(platform::TableViewCellAccessoryType::None);
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  onInitControls();
}

std::string CvnTableViewCell::title() { return textLabel()->text(); }

void CvnTableViewCell::setTitle(std::string_view title) { textLabel()->setText(std::string(title)); }

// For example, on a new cell 5 is accepted (count 1), a second 5 is ignored, and then nil twice is
// accepted both times (count 3).
void CvnTableViewCell::setValue(Value value) {
  // A nil value equals nothing; an equal value counts only once a change has been accepted.
  if (!value.isNil() && value == value_ && valueChangedTimes_ > 0) return;
  // Stored and counted before the hook runs, so handlers already see the new value. This also
  // happens inside a batch, so assigning the same non-nil value again after endInit raises
  // nothing.
  value_ = std::move(value);
  ++valueChangedTimes_;
  onValueChanged(value_);
}

void CvnTableViewCell::addTarget(platform::ActionTarget target, CvnTableViewCellAction action, std::string_view event) {
  auto found = eventDict_.find(event);
  if (found == eventDict_.end()) found = eventDict_.emplace(std::string(event), std::vector<CvnTableViewCellEvent>{}).first;
  found->second.emplace_back(std::move(target), std::move(action), std::string(event));
}

void CvnTableViewCell::addValueChangedTarget(platform::ActionTarget target, CvnTableViewCellAction action) {
  addTarget(std::move(target), std::move(action), kValueChanged);
}
void CvnTableViewCell::addTouchDownTarget(platform::ActionTarget target, CvnTableViewCellAction action) {
  addTarget(std::move(target), std::move(action), kTouchDown);
}
void CvnTableViewCell::addTouchUpTarget(platform::ActionTarget target, CvnTableViewCellAction action) {
  addTarget(std::move(target), std::move(action), kTouchUp);
}
void CvnTableViewCell::addTouchCancelTarget(platform::ActionTarget target, CvnTableViewCellAction action) {
  addTarget(std::move(target), std::move(action), kTouchCancel);
}

void CvnTableViewCell::raiseEvent(std::string_view event) {
  // The event is dropped, not queued: endInit does not replay it.
  if (initDeep_ > 0 && event == kValueChanged) return;
  auto found = eventDict_.find(event);
  if (found == eventDict_.end()) return;
  // A copy: a handler may add handlers while the list is walked.
  std::vector<CvnTableViewCellEvent> handlers = found->second;
  for (const CvnTableViewCellEvent& handler : handlers) {
    // Checked just before each call, so a handler that releases a later handler's target stops
    // that one too. An empty action is skipped because calling an empty std::function throws.
    if (!handler.target().isAlive() || !handler.action()) continue;
    // Waiting for completion is what allows the capture by reference, since the handlers copy
    // lives only as long as this call.
    platform::RunLoop::main().performOnMain([this, &handler] { handler.action()(*this); }, true);
  }
}

std::optional<Color> CvnTableViewCell::getColor(int number) {
  if (auto cached = colorDict_.find(number); cached != colorDict_.end()) return cached->second;
  std::optional<Color> color;
  if (number == 1) color = Color::whiteColor();
  if (number == 2) color = Color::fromRGB(0.6, 0.6, 0.6);
  if (color) colorDict_.emplace(number, *color);
  return color;
}

void CvnTableViewCell::onValueChanged(const Value&) { raiseValueChanged(); }
void CvnTableViewCell::onTouchDown() { raiseTouchDown(); }
void CvnTableViewCell::onTouchUp() { raiseTouchUp(); }
void CvnTableViewCell::onTouchCancel() { raiseTouchCancel(); }

void CvnTableViewCell::touchesBegan(const platform::TouchSet&, const platform::Event&) { onTouchDown(); }
void CvnTableViewCell::touchesMoved(const platform::TouchSet&, const platform::Event&) {}
void CvnTableViewCell::touchesEnded(const platform::TouchSet&, const platform::Event&) { onTouchUp(); }
void CvnTableViewCell::touchesCancelled(const platform::TouchSet&, const platform::Event&) { onTouchCancel(); }
