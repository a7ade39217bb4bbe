#include "tools/power/state_controls.h"

#include "platform/graphics/image.h"

std::shared_ptr<StateButton> StateButton::buttonWithStates(Images images, const platform::Rect& frame) {
  return std::make_shared<StateButton>(std::move(images), frame);
}

StateButton::StateButton(Images images, const platform::Rect& frame)
    : platform::Button(frame), images_(std::move(images)) {
  showImage();
  // The button is its own target: its registration lives and goes with it.
  addTarget(this, "action", [this](platform::Control&) { action(); }, platform::ControlEvent::kTouchUpInside);
}

void StateButton::action() {
  if (!images_.empty()) index_ = static_cast<std::uint32_t>((index_ + 1) % images_.size());
  showImage();
  if (auto delegate = delegate_.lock()) delegate->stateButtonDidPressed(*this);
}

void StateButton::setIndex(std::uint32_t index) {
  if (index >= images_.size()) return;
  index_ = index;
  showImage();
}

void StateButton::showImage() {
  setImage(index_ < images_.size() ? images_[index_] : nullptr, platform::ControlState::kNormal);
}
