/*
 * Lays out a bar of equally wide buttons, with optional separator images, and keeps at most one of
 * them selected. After create has built it, a tap goes through buttonClicked, which moves the
 * selection and tells the delegate, while setSelectButtonAtIndex moves it without telling. The
 * selection has no field of its own: it lives in the buttons' selected flags, which
 * changeSelectedButton writes and selectedIndex reads.
 */
#include "appearance/wallpapers/wallpaper_segment_control.h"

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Rect;

std::shared_ptr<WallpaperSegmentControl> WallpaperSegmentControl::create(
    const Rect& frame, const std::vector<std::string>& titles, std::shared_ptr<const platform::Image> normalImage,
    std::shared_ptr<const platform::Image> selectImage, std::shared_ptr<const platform::Image> separateImage) {
  auto bar = std::make_shared<WallpaperSegmentControl>(frame);
  // Kept out of the constructor because weak_from_this is empty until a shared_ptr owns the bar,
  // and the tap handlers would then find no bar.
  bar->build(titles, std::move(normalImage), std::move(selectImage), std::move(separateImage));
  return bar;
}

WallpaperSegmentControl::WallpaperSegmentControl(const Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
}

void WallpaperSegmentControl::build(const std::vector<std::string>& titles,
                                    std::shared_ptr<const platform::Image> normalImage,
                                    std::shared_ptr<const platform::Image> selectImage,
                                    std::shared_ptr<const platform::Image> separateImage) {
  // Also keeps the width below from being divided by a count of zero.
  if (titles.empty()) return;
  const double count = static_cast<double>(titles.size());
  const double separatorWidth = separateImage ? separateImage->size().width : 0;
  const double height = bounds().size.height;
  // For a width of 320, three titles and a separator 1 wide: (320 - 2) / 3 = 106, with buttons at
  // 0, 107 and 214, the last ending at 320.
  const double buttonWidth = (bounds().size.width - separatorWidth * (count - 1)) / count;
  std::weak_ptr<platform::View> weakBar = weak_from_this();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const double x = (separatorWidth + buttonWidth) * static_cast<double>(i);
    auto button = std::make_shared<platform::Button>(Rect(x, 0, buttonWidth, height));
    button->setBackgroundColor(platform::Color::clearColor());
    button->setBackgroundImage(normalImage, platform::ControlState::kNormal);
    button->setBackgroundImage(selectImage, platform::ControlState::kSelected);
    button->setTitle(titles[i], platform::ControlState::kNormal);
    button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
    button->setTitleColor(platform::Color::fromRGB255(117, 191, 2), platform::ControlState::kSelected);
    button->titleLabel().setFont(platform::Font::named("Arial", 16));
    button->setTitleShadowColor(platform::Color::blackColor(), platform::ControlState::kNormal);
    button->titleLabel().setShadowOffset({0, 1});
    platform::Button* raw = button.get();
    // The bar owns the button and the button holds this handler, so an owning pointer to either
    // would form a cycle and keep them alive.
    button->addTarget(this, "buttonClicked:", [weakBar, raw](platform::Control&) {
      if (auto bar = weakBar.lock()) std::static_pointer_cast<WallpaperSegmentControl>(bar)->buttonClicked(*raw);
    }, platform::ControlEvent::kTouchUpInside);
    addSubview(button);
    buttons_.push_back(button);
    if (separateImage && i + 1 < titles.size()) {
      auto separator = std::make_shared<platform::ImageView>(separateImage);
      separator->setFrame(Rect(x + buttonWidth, 0, separatorWidth, height));
      addSubview(separator);
    }
  }
}

// An index out of range is ignored and the selection stays as it was.
void WallpaperSegmentControl::setSelectButtonAtIndex(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < buttons_.size()) changeSelectedButton(*buttons_[static_cast<std::size_t>(index)]);
}

void WallpaperSegmentControl::buttonClicked(platform::Button& button) {
  // Done before the delegate is called, so that it already reads the new selectedIndex. A tap on
  // the button already selected is reported too.
  changeSelectedButton(button);
  int index = 0;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].get() == &button) index = static_cast<int>(i);
  }
  if (auto delegate = delegate_.lock()) delegate->segmentControlDidSelectIndex(*this, index);
}

void WallpaperSegmentControl::changeSelectedButton(platform::Button& button) {
  for (const auto& each : buttons_) each->setSelected(each.get() == &button);
}

int WallpaperSegmentControl::selectedIndex() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isSelected()) return static_cast<int>(i);
  }
  // The answer after build, which selects nothing, until a tap or setSelectButtonAtIndex.
  return -1;
}
