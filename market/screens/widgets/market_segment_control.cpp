/*
 * Lays out three equal buttons that act as one selection. A button's tag carries its index, and
 * btnClicked turns it back, so touches and setSelectionIndex take the same path: report a second
 * touch, or repaint the buttons and report the change. Instances come from create, since the
 * constructor alone makes no buttons.
 */
#include "market/screens/widgets/market_segment_control.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::ControlState::kHighlighted;
using platform::ControlState::kNormal;

namespace {

// The fallback is used when the skin yields no colour for the key.
Color segmentSkinColor(const char* key, const Color& fallback) {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(key)).value_or(fallback);
}

}  // namespace

std::shared_ptr<MarketSegmentControl> MarketSegmentControl::create(const platform::Rect& frame) {
  return create(frame, {platform::localizedString("limitfree"), platform::localizedString("hot"),
                        platform::localizedString("nessary")});
}

std::shared_ptr<MarketSegmentControl> MarketSegmentControl::create(const platform::Rect& frame,
                                                                   const std::vector<std::string>& titles) {
  auto control = std::make_shared<MarketSegmentControl>(frame);
  control->build(titles);
  return control;
}

// The skin colours are read once here, so a bar keeps them for its whole life.
MarketSegmentControl::MarketSegmentControl(const platform::Rect& frame)
    : platform::View(frame),
      unselectedColor_(segmentSkinColor("KEY_TEXT_SEGMENT_UNSELECTED", Color::whiteColor())),
      selectedColor_(segmentSkinColor("KEY_TEXT_SEGMENT_SELECTED", Color::fromRGB255(117, 191, 2))) {}

// Makes three buttons whatever the list's length: missing titles become empty and extra ones are
// ignored. The first is painted as selected to match currentSelection_, which starts at 0.
void MarketSegmentControl::build(const std::vector<std::string>& titles) {
  const double width = bounds().size.width / 3;
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_shared<platform::Button>(platform::Rect(width * i, 0, width, bounds().size.height));
    button->setTag(kFirstButtonTag + i);
    const bool selected = i == 0;
    button->setBackgroundImage(platform::Image::named(selected ? "segment_select.png" : "segment_unSelect.png"), kNormal);
    // The highlighted look is the same for every button, so it is set once; btnClicked changes
    // only the normal state.
    button->setBackgroundImage(platform::Image::named("segment_select.png"), kHighlighted);
    button->titleLabel().setFont(platform::Font::systemFont(14));
    button->setTitle(i < static_cast<int>(titles.size()) ? titles[static_cast<std::size_t>(i)] : std::string(), kNormal);
    button->setTitleColor(selected ? selectedColor_ : unselectedColor_, kNormal);
    button->setTitleColor(selectedColor_, kHighlighted);
    // A raw pointer, because a shared one captured in the button's own action would make the
    // button keep itself alive.
    platform::Button* raw = button.get();
    button->addTarget(this, "btnClicked", [this, raw](platform::Control&) { btnClicked(*raw); },
                      platform::ControlEvent::kTouchDown);
    addSubview(button);
    buttons_.push_back(button);
  }
}

// Null for an index out of range, which setSelectionIndex relies on to do nothing.
platform::Button* MarketSegmentControl::button(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<std::size_t>(index)].get();
}

void MarketSegmentControl::setSelectionIndex(int index) {
  if (platform::Button* touched = button(index)) btnClicked(*touched);
}

void MarketSegmentControl::btnClicked(platform::Button& touched) {
  // Tag 10001 with currentSelection_ 1 is a second touch: it is reported and nothing is repainted.
  // setSelectionIndex with the current index ends here too.
  if (touched.tag() == kFirstButtonTag + currentSelection_) {
    if (auto listener = delegate()) listener->MarketSegmentControlDoubleClicked(*this);
    return;
  }
  // Stored before the delegate is called, so currentSelection() already gives the new index there.
  currentSelection_ = touched.tag() - kFirstButtonTag;
  for (const auto& each : buttons_) {
    const bool selected = each.get() == &touched;
    each->setBackgroundImage(platform::Image::named(selected ? "segment_select.png" : "segment_unSelect.png"), kNormal);
    each->setTitleColor(selected ? selectedColor_ : unselectedColor_, kNormal);
  }
  if (auto listener = delegate()) listener->MarketSegmentControlClicked(*this);
}
