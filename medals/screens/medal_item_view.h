#pragma once
// One 80 x 101 tile of the medal list: the medal's picture (65 x 65 at (7.5, 5)) and its name
// under it, on two lines when one is too narrow for it. A tile of a medal to earn shows the picture in grey. A tap on the tile tells the page
// with the tile's medal. MedalItemView::grayscale also tints the pop-up's picture.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
struct PixelSides;
}  // namespace platform

class MedalItemView final : public platform::View {
 public:
  static constexpr double kWidth = 80;
  static constexpr double kHeight = 101;
  static constexpr int kColumns = 4;
  static constexpr double kPictureSide = 65;

  // The pixels a tile draws its medal's picture at on the main screen: what the picture is decoded
  // for. A server's picture may be far larger, and the page makes a tile for every medal held.
  static platform::PixelSides pictureDrawn();

  // The tile's medal as the page knows it: its picture and name, and what a tap does.
  MedalItemView(std::shared_ptr<platform::Image> image, std::string name, int index);

  // The picture, when the tile comes in sight: a page of many medals decodes only those it shows.
  void setImage(std::shared_ptr<platform::Image> image);
  void setGray();
  void setOnPressed(std::function<void()> pressed) { onPressed_ = std::move(pressed); }
  void press();

  const platform::Label& titleLabel() const { return *lblTitle_; }
  const std::shared_ptr<platform::Image>& image() const { return image_; }

  // A copy of the image's pixels changed by type: 1 grey, 2 a warm tint, 3 inverted, others kept.
  static std::shared_ptr<platform::Image> grayscale(const std::shared_ptr<platform::Image>& image, int type);

 private:
  static constexpr double kTitleY = 75;
  static constexpr double kTitleWidth = 70;
  static constexpr double kTitleLineHeight = 13;

  void fitTitle();

  std::shared_ptr<platform::Image> image_;
  // The picture in colour, under the button that carries it too (in grey on a tile to earn).
  std::shared_ptr<platform::ImageView> ivMain_;
  std::shared_ptr<platform::Button> btnImage_;
  std::shared_ptr<platform::Label> lblTitle_;
  std::shared_ptr<platform::Button> btnMain_;
  std::function<void()> onPressed_;
  bool gray_ = false;
};
