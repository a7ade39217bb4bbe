/*
 * Implements a segmented switch whose thumb slides over a row of titles. Every title exists twice:
 * a plain copy on the background, and a highlighted one on a strip inside the clipped thumb, which
 * moves against the thumb so that both copies stay aligned. Touches set move_ at the start, drag
 * the thumb while it is set, and end in finishAt, which picks the item, reports a change and
 * animates the thumb into place. The Ex form reuses all of this with skinned pictures and icons.
 */
#include "common/helpers/k_c_segemented_control.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "platform/graphics/image.h"
#include "platform/ui/label.h"

namespace {

using platform::Rect;

constexpr double kSegmentedMaxWidth = 300;

std::shared_ptr<platform::Label> segmentedTitle(const std::string& text, const Rect& frame, const platform::Font& font,
                                                const platform::Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setText(text);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

std::shared_ptr<platform::ImageView> segmentedIcon(const char* name, const Rect& frame) {
  auto icon = std::make_shared<platform::ImageView>(frame);
  icon->setImage(UIImage_Skin::imageForName(name));
  return icon;
}

// The skinned pictures of the Ex control, resizable with the insets where the picture allows.
std::shared_ptr<const platform::Image> segmentedResizable(const char* name, const platform::EdgeInsets& insets) {
  // A picture missing from the skin stays null instead of being dereferenced for its insets.
  std::shared_ptr<platform::Image> image = UIImage_Skin::imageForName(name);
  return image ? image->resizable(insets) : nullptr;
}

}  // namespace

kCSegementedControl::kCSegementedControl(const std::vector<std::string>& itemStrings)
    : kCSegementedControl(itemStrings, {100, 2, 302, 28, 1, 0}) {
  background_->setImage(platform::Image::named("kAppMarketSelectorBackground.png")->stretchable(14, 1));
  thumbPicture_->setImage(platform::Image::named("kAppMarketSelectorItem.png")->stretchable(12, 1));
  // The plain titles are shifted one point to the right because the thumb, and the strip in it,
  // start at x = 1. With that shift the two copies cover each other.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    background_->addSubview(segmentedTitle(items_[i], Rect(i * itemsWidth_ + 1, 1, itemsWidth_, 28),
                                           platform::Font::systemFont(15), platform::Color::whiteColor()));
    strip_->addSubview(segmentedTitle(items_[i], Rect(i * itemsWidth_, 0, itemsWidth_, 28),
                                      platform::Font::systemFont(15), platform::Color::fromRGB255(4, 26, 50)));
  }
  // The thumb lies over the plain titles.
  background_->bringSubviewToFront(thumb_.get());
}

kCSegementedControl::kCSegementedControl(const std::vector<std::string>& itemStrings, const Look& look)
    : items_(itemStrings) {
  build(look);
}

void kCSegementedControl::build(const Look& look) {
  const double n = static_cast<double>(items_.size());
  itemsWidth_ = look.itemWidth;
  height_ = look.height;
  double width = n * look.itemWidth + look.extraWidth;
  // Three items of width 100 make exactly 300 and keep their width; four would make 400 and get
  // 300 / 4 = 75 each. The division is in whole numbers, so seven items get 42. With no items the
  // test is false and nothing is divided by zero.
  if (n * look.itemWidth > kSegmentedMaxWidth) {
    itemsWidth_ = static_cast<double>(static_cast<int>(kSegmentedMaxWidth) / static_cast<int>(items_.size()));
    width = look.cappedWidth;
  }
  setFrame(Rect(0, 0, width, 30));
  setBackgroundColor(platform::Color::clearColor());

  background_ = std::make_shared<platform::ImageView>(Rect(0, 0, width, 30));
  background_->setClipsToBounds(true);
  thumb_ = std::make_shared<platform::View>(Rect(1, 1, itemsWidth_, look.height));
  // Clipping is what makes the highlight work: of the whole strip, only the part under the thumb
  // may be seen.
  thumb_->setClipsToBounds(true);
  thumb_->setBackgroundColor(platform::Color::clearColor());
  thumbPicture_ = std::make_shared<platform::ImageView>(Rect(0, 0, itemsWidth_, look.height));
  thumbPicture_->setClipsToBounds(true);
  strip_ = std::make_shared<platform::View>(Rect(0, 0, width - 2, look.height));
  strip_->setBackgroundColor(platform::Color::clearColor());
  strip_->setUserInteractionEnabled(false);

  thumbPicture_->addSubview(strip_);
  thumb_->addSubview(thumbPicture_);
  background_->addSubview(thumb_);
  addSubview(background_);
}

void kCSegementedControl::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
  if (touches.empty()) return;
  const platform::Point at = touches.front()->locationInView(thumb_.get());
  // Only a touch that starts strictly inside the thumb becomes a drag. Anywhere else it counts as
  // a tap, which is settled when it ends.
  move_ = at.x > 0 && at.x < itemsWidth_ && at.y > 0 && at.y < height_;
}

void kCSegementedControl::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
  if (!move_ || touches.empty()) return;
  const double dx = touches.front()->locationInView(background_.get()).x -
                    touches.front()->previousLocationInView(background_.get()).x;
  Rect thumb = thumb_->frame();
  double x = thumb.origin.x + dx;
  // Keeps a margin of one point at both ends. For a control 302 wide with items of 100, x stays
  // between 1 and 201.
  if (x < 1) x = 1;
  const double width = frame().size.width;
  if (x + itemsWidth_ + 1 > width) x = width - 1 - itemsWidth_;
  thumb.origin.x = x;
  thumb_->setFrame(thumb);
  // Cancels the thumb's own shift: with the thumb at 101 the strip sits at -100, so the
  // highlighted titles keep their place on screen while the thumb passes over them.
  strip_->setFrame(Rect(1 - x, 0, strip_->frame().size.width, thumb.size.height));
}

void kCSegementedControl::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  double x = 0;
  if (move_) {
    // After a drag the middle of the thumb decides and not the finger, so the item covered by more
    // than half is chosen. A tap goes by the finger's own position.
    x = thumb_->frame().origin.x + itemsWidth_ / 2;
  } else if (!touches.empty()) {
    x = touches.front()->locationInView(background_.get()).x;
  }
  finishAt(x);
}

void kCSegementedControl::finishAt(double referenceX) {
  const int count = static_cast<int>(items_.size());
  // The margin comes off first, then the fraction is dropped. With items of 100, a thumb left at
  // 160 has its middle at 210, and 209 / 100 gives item 2.
  int index = static_cast<int>(static_cast<int>(referenceX - 1) / itemsWidth_);
  if (index < 0) index = 0;
  // A position past the right end selects the last item. With no items the index stays 0 rather
  // than becoming -1.
  if (index >= count) index = std::max(0, count - 1);
  // The event goes out only on a real change, and after both fields are set, so a handler can read
  // the new and the previous selection.
  if (static_cast<std::uint32_t>(index) != currentSelection_) {
    previousSelection_ = currentSelection_;
    currentSelection_ = static_cast<std::uint32_t>(index);
    sendActionsForControlEvents(platform::ControlEvent::kValueChanged);
  }
  // Runs even when the selection is unchanged, since a thumb dragged only a little has to slide
  // back to its slot. The strip moves in the same animation to stay aligned.
  View::beginAnimations("segementSwitch");
  View::setAnimationCurve(platform::AnimationCurve::EaseInOut);
  View::setAnimationDuration(0.3);
  Rect thumb = thumb_->frame();
  thumb.origin.x = index * itemsWidth_ + 1;
  thumb_->setFrame(thumb);
  Rect strip = strip_->frame();
  strip.origin.x = 1 - thumb.origin.x;
  strip_->setFrame(strip);
  View::commitAnimations();
  move_ = false;
}

// --- The skinned form -----------------------------------------------------------------------------

kCSegementedControlEx::kCSegementedControlEx(const std::vector<std::string>& itemStrings)
    : kCSegementedControl(itemStrings, {52, 0, 300, 30, 0, -1}) {
  segementedBackgroundImageView().setImage(segmentedResizable("state_switcher_bg.png", {0, 15, 0, 15}));
  // Replaces the frame set by build; the strip is a child of this picture and moves up the half
  // point with it.
  thumbPicture().setFrame(Rect(0, -0.5, itemsWidth(), 29));
  thumbPicture().setImage(segmentedResizable("state_switcher_mask.png", {12, 12, 12, 12}));
  const double w = itemsWidth();
  for (std::size_t i = 0; i < items().size(); ++i) {
    segementedBackgroundImageView().addSubview(segmentedTitle(items()[i], Rect(i * w + 1, 0, w, 30),
                                                              platform::Font::boldSystemFont(12),
                                                              platform::Color::blackColor()));
    // Set one point higher than the plain title to make up for the thumb lying one point down. The
    // highlighted icons below are offset by one point in both directions for the same reason.
    segementedSwitchMaskView().addSubview(segmentedTitle(items()[i], Rect(i * w, -1, w, 30),
                                                         platform::Font::boldSystemFont(12),
                                                         platform::Color::fromRGB255(244, 92, 0)));
  }
  // Icons for the first two positions, whatever the number of items.
  segementedBackgroundImageView().addSubview(segmentedIcon("state_switcher_1_2.png", Rect(14, 4, 22, 22)));
  segementedBackgroundImageView().addSubview(segmentedIcon("state_switcher_2_2.png", Rect(w + 14, 4, 22, 22)));
  segementedSwitchMaskView().addSubview(segmentedIcon("state_switcher_1_1.png", Rect(13, 3, 22, 22)));
  segementedSwitchMaskView().addSubview(segmentedIcon("state_switcher_2_1.png", Rect(w + 13, 3, 22, 22)));
  // The thumb stays above the plain titles and icons.
  segementedBackgroundImageView().bringSubviewToFront(&segementedSwitchView());
}

void kCSegementedControlEx::setSelection(std::uint32_t selection) {
  // Uses the same path as a touch, so a change also sends the event and animates. With two items
  // of 52 the far end is 104, and 103 / 52 gives item 1.
  finishAt(selection == 0 ? 0 : segementedBackgroundImageView().frame().size.width);
}
