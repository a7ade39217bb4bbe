#include "medals/screens/medal_item_view.h"

#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/net/image_cache.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Rect;

MedalItemView::MedalItemView(std::shared_ptr<platform::Image> image, std::string name, int index)
    : View(Rect((index % kColumns) * kWidth, (index / kColumns) * kHeight, kWidth, kHeight)), image_(std::move(image)) {
  setBackgroundColor(platform::Color::clearColor());
  ivMain_ = std::make_shared<platform::ImageView>(image_);
  ivMain_->setFrame(Rect(7.5, 5, kPictureSide, kPictureSide));
  addSubview(ivMain_);
  btnImage_ = std::make_shared<platform::Button>(Rect(7.5, 5, kPictureSide, kPictureSide));
  btnImage_->setBackgroundImage(image_, platform::ControlState::kNormal);
  btnImage_->addTarget(this, "onSelfPressed:", [this](platform::Control&) { press(); },
                       platform::ControlEvent::kTouchUpInside);
  addSubview(btnImage_);
  lblTitle_ = std::make_shared<platform::Label>(Rect(5, kTitleY, kTitleWidth, kTitleLineHeight));
  lblTitle_->setFont(platform::Font::boldSystemFont(11));
  lblTitle_->setTextColor(platform::Color::whiteColor());
  lblTitle_->setTextAlignment(platform::TextAlignment::Center);
  lblTitle_->setBackgroundColor(platform::Color::clearColor());
  lblTitle_->setText(std::move(name));
  fitTitle();
  addSubview(lblTitle_);
  btnMain_ = std::make_shared<platform::Button>(bounds());
  btnMain_->addTarget(this, "onSelfPressed:", [this](platform::Control&) { press(); },
                      platform::ControlEvent::kTouchUpInside);
  addSubview(btnMain_);
}

platform::PixelSides MedalItemView::pictureDrawn() {
  return platform::ImageCache::pixelsDrawn({kPictureSide, kPictureSide}, platform::Screen::main().scale());
}

// A name wider than the line keeps its size beside its neighbours and takes a second line, the rest of
// the tile under the picture; only a name too long for two lines is made smaller.
void MedalItemView::fitTitle() {
  const double oneLineWidth = lblTitle_->sizeThatFits({1e6, kTitleLineHeight}).width;
  if (oneLineWidth <= kTitleWidth) return;
  lblTitle_->setNumberOfLines(2);
  lblTitle_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  lblTitle_->setFrame(Rect(5, kTitleY, kTitleWidth, kHeight - kTitleY));
  if (lblTitle_->sizeThatFits({kTitleWidth, 1e6}).height > kHeight - kTitleY) lblTitle_->setAdjustsFontSizeToFitWidth(true);
}

void MedalItemView::press() {
  if (onPressed_) onPressed_();
}

void MedalItemView::setImage(std::shared_ptr<platform::Image> image) {
  image_ = std::move(image);
  ivMain_->setImage(image_);
  btnImage_->setBackgroundImage(gray_ ? grayscale(image_, 1) : image_, platform::ControlState::kNormal);
}

void MedalItemView::setGray() {
  gray_ = true;
  btnImage_->setBackgroundImage(grayscale(image_, 1), platform::ControlState::kNormal);
}

std::shared_ptr<platform::Image> MedalItemView::grayscale(const std::shared_ptr<platform::Image>& image, int type) {
  if (!image) return nullptr;
  platform::PixelBuffer pixels = image->pixels();
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = pixels.bytes.data() + static_cast<std::size_t>(y) * pixels.stride;
    for (int x = 0; x < pixels.width; ++x) {
      std::uint8_t* b = row + x * 4;
      if (type == 1) {
        const auto grey = static_cast<std::uint8_t>((77 * b[0] + 28 * b[1] + 151 * b[2]) >> 8);
        b[0] = b[1] = b[2] = grey;
      } else if (type == 2) {
        b[1] = static_cast<std::uint8_t>(0.7 * b[1]);
        b[2] = static_cast<std::uint8_t>(0.4 * b[2]);
      } else if (type == 3) {
        b[0] = 255 - b[0];
        b[1] = 255 - b[1];
        b[2] = 255 - b[2];
      }
    }
  }
  return platform::Image::fromPixels(pixels, image->scale());
}
