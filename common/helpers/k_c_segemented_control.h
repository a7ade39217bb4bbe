#pragma once
// Segmented controls of the widget kit: kCSegementedControl, a row of text items with a thumb the
// user drags or taps onto an item, and kCSegementedControlEx, the same mechanism in a smaller
// skinned form with icons for two states. A release always snaps the thumb onto an item (an
// animation "segementSwitch" of 0.3 s) and sends value changed when the item differs.
//
// The thumb is a clipped window over the selected item; inside it a strip of dark titles moves
// the opposite way, so the title under the thumb shows dark on the thumb's picture.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/image_view.h"

class kCSegementedControl : public platform::Control {
 public:
  explicit kCSegementedControl(const std::vector<std::string>& itemStrings);

  std::uint32_t currentSelection() const { return currentSelection_; }
  void setCurrentSelection(std::uint32_t selection) { currentSelection_ = selection; }
  std::uint32_t previousSelection() const { return previousSelection_; }
  void setPreviousSelection(std::uint32_t selection) { previousSelection_ = selection; }

  const std::vector<std::string>& items() const { return items_; }
  double itemsWidth() const { return itemsWidth_; }
  bool isMoving() const { return move_; }
  platform::ImageView& segementedBackgroundImageView() const { return *background_; }
  platform::View& segementedSwitchView() const { return *thumb_; }
  platform::View& segementedSwitchMaskView() const { return *strip_; }

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {}

 protected:
  // What the two controls differ in.
  struct Look {
    double itemWidth;
    double extraWidth;     // beyond n items
    double cappedWidth;    // the frame when the items would pass 300 points
    double height;         // thumb, labels and drag zone
    double labelTop;       // of the plain titles
    double stripLabelTop;  // of the dark titles
  };
  kCSegementedControl(const std::vector<std::string>& itemStrings, const Look& look);

  // Steps 3 to 5 of a release: the item under the reference x, the event, the snap.
  void finishAt(double referenceX);
  platform::ImageView& thumbPicture() const { return *thumbPicture_; }

 private:
  void build(const Look& look);

  std::vector<std::string> items_;
  double itemsWidth_ = 0;
  double height_ = 0;
  std::shared_ptr<platform::ImageView> background_;
  std::shared_ptr<platform::View> thumb_;
  std::shared_ptr<platform::ImageView> thumbPicture_;
  std::shared_ptr<platform::View> strip_;
  bool move_ = false;
  std::uint32_t currentSelection_ = 0;
  std::uint32_t previousSelection_ = 0;
};

class kCSegementedControlEx : public kCSegementedControl {
 public:
  explicit kCSegementedControlEx(const std::vector<std::string>& itemStrings);

  // 0 selects the first item, any other value the last, as a tap there would.
  void setSelection(std::uint32_t selection);
};
