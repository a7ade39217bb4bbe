#pragma once
// A decoration for the night screen: a speaker that switches the alarm sound on and off. A touch
// that ends on it (or within 20 points around it) flips it, says so for 1.5 s on the night screen's
// prompt line and hands the new value to the settings store. The store keeps the alarm sound always
// on, so any change of the user defaults shows the speaker on again.
//
// Nothing places it on the night screen by default; it is an optional part. Main thread only.

#include <memory>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class SoundSwitchView : public platform::View {
 public:
  static constexpr double kTouchMargin = 20;
  static constexpr double kPromptSeconds = 1.5;

  explicit SoundSwitchView(const platform::Rect& frame);
  ~SoundSwitchView() override;

  // Reads the setting again and shows its image.
  void refreshLock();

  bool pointInside(platform::Point point, const platform::Event* event) const override;
  void touchesBegan(const platform::TouchSet&, const platform::Event&) override {}
  void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
  void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {}
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

  bool isOn() const { return isOn_; }
  platform::ImageView& imageView() const { return *imageView_; }

 private:
  void showImage();

  bool isOn_ = true;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::Image> on_, off_;
  std::vector<platform::ScopedObservation> observations_;
};
