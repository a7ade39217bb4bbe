/*
 * Builds the labels for large storage figures and turns megabyte counts into short texts. Each
 * layout function lists character positions with their x offsets and hands them to addDigits,
 * which gets one label per position from getDigitImageView and adds it to the container. The
 * gigabyte layouts leave out the position of the decimal point and add a separate label for it.
 * Layouts only add views, so a container that already shows a figure must go through resetDigits
 * first.
 */
#include "common/widgets/digit_helper.h"

#include <cmath>
#include <initializer_list>

#include "common/helpers/common.h"
#include "platform/foundation/format.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kDigitWidth = 110;
constexpr double kDigitHeight = 141;
constexpr double kTallScreenLift = 15;

struct DigitPlace {
  int index;
  double x;
};

// Subtracted from the y origin of digit and point labels alike, so the two stay aligned; unit
// labels keep the frame they are given.
double digitLift() { return common::isIphone5orTouch5() ? kTallScreenLift : 0; }

void addDigits(platform::View& container, std::string_view value, double fontSize, std::optional<Color> color,
               std::initializer_list<DigitPlace> places) {
  platform::Font font = platform::Font::named(DigitHelper::kFontName, fontSize);
  // The layouts list their places from the last character to the first, and subviews are added in
  // that order. Where the 110-point frames overlap, the digit further left therefore lies on top.
  for (const DigitPlace& place : places) {
    container.addSubview(DigitHelper::getDigitImageView(value, place.index, Rect(place.x, 0, kDigitWidth, kDigitHeight),
                                                        font, color));
  }
}

void addDigitPoint(platform::View& container, const Rect& frame, double fontSize) {
  container.addSubview(DigitHelper::getDotImageView(frame, platform::Font::named(DigitHelper::kFontName, fontSize)));
}

}  // namespace

void DigitHelper::layoutMBOneDigitView(platform::View& container, std::string_view value, std::optional<Color> color) {
  addDigits(container, value, 130, color, {{0, 94}});
}

void DigitHelper::layoutMBTwoDigitsView(platform::View& container, std::string_view value, std::optional<Color> color) {
  addDigits(container, value, 130, color, {{1, 124}, {0, 49}});
}

void DigitHelper::layoutMBThreeDigitsView(platform::View& container, std::string_view value,
                                          std::optional<Color> color) {
  addDigits(container, value, 115, color, {{2, 163}, {1, 93}, {0, 23}});
}

void DigitHelper::layoutGBTwoDigitsView(platform::View& container, std::string_view value) {
  // In "7.5" index 1 is the point, so the digits come from indexes 2 and 0 and the point gets its
  // own frame.
  addDigits(container, value, 130, std::nullopt, {{2, 150}, {0, 60}});
  addDigitPoint(container, Rect(152, 40, 40, 75), 130);
}

void DigitHelper::layoutGBThreeDigitsView(platform::View& container, std::string_view value) {
  addDigits(container, value, 115, std::nullopt, {{3, 151}, {1, 71}, {0, 6}});
  addDigitPoint(container, Rect(156, 35, 40, 75), 115);
}

void DigitHelper::layoutGBFourDigitsView(platform::View& container, std::string_view value) {
  // The tenths start 70 points after the units, while the other digits are 55 apart, which leaves
  // room for the point. In "128.4" the skipped index is 3.
  addDigits(container, value, 100, std::nullopt, {{4, 175.5}, {2, 105.5}, {1, 50.5}, {0, -4.5}});
  addDigitPoint(container, Rect(185, 35, 40, 75), 100);
}

void DigitHelper::resetDigits(platform::View& view) {
  // The loop runs over its own copy of the list, because each removal changes the container's.
  // Every subview goes, including a unit label if one was put in the same container.
  std::vector<std::shared_ptr<platform::View>> subviews = view.subviews();
  for (const auto& subview : subviews) subview->removeFromSuperview();
}

std::shared_ptr<platform::Label> DigitHelper::getDigitImageView(std::string_view text, int index, const Rect& frame,
                                                                const platform::Font& font,
                                                                std::optional<Color> textColor) {
  Rect placed = frame;
  placed.origin.y -= digitLift();
  auto label = std::make_shared<platform::Label>(placed);
  // Neighbouring frames overlap, so an opaque background would cover part of the next digit.
  label->setBackgroundColor(Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  // A text shorter than the layout expects leaves the place empty rather than reading past it.
  if (index >= 0 && static_cast<std::size_t>(index) < text.size()) label->setText(std::string(1, text[index]));
  label->setFont(font);
  label->setTextColor(textColor.value_or(defaultDigitColor()));
  return label;
}

std::shared_ptr<platform::Label> DigitHelper::getDotImageView(const Rect& frame, const platform::Font&) {
  Rect placed = frame;
  placed.origin.y -= digitLift();
  auto label = std::make_shared<platform::Label>(placed);
  label->setText(".");
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setFont(platform::Font::named(kFontName, 100));
  label->setTextColor(defaultDigitColor());
  label->setBackgroundColor(Color::clearColor());
  return label;
}

std::shared_ptr<platform::Label> DigitHelper::getUnitLabel(const Rect& frame, std::string_view text) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(Color::clearColor());
  label->setFont(platform::Font::named(kFontName, 36));
  label->setTextColor(Color::fromRGB255(128, 128, 128));
  label->setText(std::string(text));
  return label;
}

std::shared_ptr<platform::ImageView> DigitHelper::getUnitImageView(const Rect& frame, std::string_view imageName) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->setBackgroundColor(Color::clearColor());
  view->setImage(platform::Image::named(imageName));
  view->setContentMode(platform::ContentMode::Left);
  return view;
}

std::shared_ptr<platform::Image> DigitHelper::getDigitImage(char character) {
  // The character becomes the file name: '7' asks for "7.png".
  return platform::Image::named(platform::format("%c.png", {static_cast<int>(character)}));
}

std::string DigitHelper::getTextWithMB(int megabytes) {
  // The limits are tested on whole megabytes before any rounding, so 1048575 is still under the
  // terabyte limit and prints as "1024.0G". Dividing by a float keeps the fraction: 1536 / 1024
  // gives "1.5G".
  if (megabytes < 1024) return platform::format("%dM", {megabytes});
  if (megabytes < 1048576) return platform::format("%.1fG", {megabytes / 1024.0f});
  return platform::format("%.2fT", {megabytes / 1048576.0f});
}

std::string DigitHelper::getEstimatedCount(int megabytes, float unit) {
  // Rounds up, so a remainder counts as one more: 1024 / 3 is about 341.3 and gives "342". The
  // unit is a divisor and must not be zero. Results of 1000 or more all read "999+", as with 1536
  // / 1.5 = 1024.
  int estimate = static_cast<int>(std::ceil(static_cast<float>(megabytes) / unit));
  if (estimate < 1000) return platform::format("%d", {estimate});
  return platform::format("%d+", {999});
}
