#pragma once
// Two small controls of the power-mode family. StateSwitch is a view that swallows every touch, so
// nothing under it or behind it in the responder chain hears one. StateButton steps through its
// pictures, one a tap, and tells its delegate. Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/button.h"

namespace platform {
class Image;
}

class StateSwitch : public platform::View {
 public:
  using platform::View::View;
  void touchesBegan(const platform::TouchSet&, const platform::Event&) override {}
  void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
  void touchesEnded(const platform::TouchSet&, const platform::Event&) override {}
  void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {}
};

class StateButton;

class StateButtonDelegate {
 public:
  virtual ~StateButtonDelegate() = default;
  virtual void stateButtonDidPressed(StateButton&) {}
};

class StateButton : public platform::Button {
 public:
  using Images = std::vector<std::shared_ptr<const platform::Image>>;
  // A button of that frame showing picture 0; a tap (touch-up inside) steps to the next picture,
  // however the button was made.
  static std::shared_ptr<StateButton> buttonWithStates(Images images, const platform::Rect& frame);
  StateButton(Images images, const platform::Rect& frame);

  // The next picture (after the last, the first) and the delegate told.
  void action();
  void invokeAction() { action(); }
  // Shows that picture; an index past the last does nothing.
  void setIndex(std::uint32_t index);
  void resetState() { setIndex(0); }
  std::uint32_t index() const { return index_; }
  const Images& images() const { return images_; }
  void setDelegate(std::weak_ptr<StateButtonDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void showImage();

  Images images_;
  std::uint32_t index_ = 0;
  std::weak_ptr<StateButtonDelegate> delegate_;
};
