#include "tools/power/state_controls.h"

#include "platform/graphics/image.h"

std::shared_ptr<StateButton> StateButton::buttonWithStates(Images images, const platform::Rect& frame) {
  auto button = std::make_shared<StateButton>(std::move(images), frame);
  StateButton* self = button.get();
  button->addTarget(button, "action", [self](platform::Control&) { self->action(); },
                    platform::ControlEvent::kTouchUpInside);
  return button;
}

StateButton::StateButton(Images images, const platform::Rect& frame)
    : platform::Button(frame), images_(std::move(images)) {
  showImage();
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
