#include "plans/night/night_screen_weather_line.h"

#include <string>

#include "plans/night/night_weather_port.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/graphics/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

NightScreenWeatherLine::NightScreenWeatherLine(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  auto icon = std::make_shared<platform::ImageView>(platform::Rect(1, 6, 28, 28));
  auto text = std::make_shared<platform::Label>(platform::Rect(41, 3, frame.size.width - 41, 32));
  text->setFont(platform::Font::systemFont(16));
  text->setBackgroundColor(platform::Color::clearColor());
  text->setShadowColor(platform::Color::fromWhite(0, 0.09));
  text->setShadowOffset({1, 1});
  addSubview(icon);
  addSubview(text);
  icon_ = icon;
  text_ = text;
}

void NightScreenWeatherLine::refreshImageAndColor() {
  const std::string range = nightWeatherPort().get()->currentTemperatureRange();
  std::static_pointer_cast<platform::Label>(text_)->setText(range);
  setHidden(range.empty());
  checkColor();
}

void NightScreenWeatherLine::checkColor() {
  std::static_pointer_cast<platform::Label>(text_)->setTextColor(ScreenSaverMode::lookColor());
  std::static_pointer_cast<platform::ImageView>(icon_)->setImage(
      ScreenSafeColor::sharedInstance().getImageWithName(ScreenSaverMode::lookImageName("screensafe_weather") + ".png"));
}
