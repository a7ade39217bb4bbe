#include "plans/night/night_screen_links.h"

#include "common/ports/ports.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/foundation/reset_registry.h"
#include "platform/graphics/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace {

std::shared_ptr<NightScreenHost>& installedNightScreenHost() {
  static std::shared_ptr<NightScreenHost>* host = new std::shared_ptr<NightScreenHost>();
  return *host;
}

}  // namespace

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
  const std::string range = NightScreenLinks::host().currentTemperatureRange();
  std::static_pointer_cast<platform::Label>(text_)->setText(range);
  setHidden(range.empty());
  checkColor();
}

void NightScreenWeatherLine::checkColor() {
  std::static_pointer_cast<platform::Label>(text_)->setTextColor(ScreenSaverMode::lookColor());
  std::static_pointer_cast<platform::ImageView>(icon_)->setImage(
      ScreenSafeColor::sharedInstance().getImageWithName(ScreenSaverMode::lookImageName("screensafe_weather") + ".png"));
}

std::shared_ptr<platform::Window> NightScreenHost::applicationWindow() { return platform::Window::keyWindow(); }

std::shared_ptr<NightScreenWeatherLine> NightScreenHost::makeWeatherLine(const platform::Rect& frame) {
  return std::make_shared<NightScreenWeatherLine>(frame);
}

void NightScreenLinks::install(std::shared_ptr<NightScreenHost> host) {
  installedNightScreenHost() = std::move(host);
  platform::registerReset("plans.NightScreenLinks", [] { installedNightScreenHost().reset(); });
}

std::shared_ptr<NightScreenHost> NightScreenLinks::installed() { return installedNightScreenHost(); }

NightScreenHost& NightScreenLinks::host() {
  static NightScreenHost* fallback = new NightScreenHost();
  std::shared_ptr<NightScreenHost>& host = installedNightScreenHost();
  return host ? *host : *fallback;
}

namespace {

std::vector<ports::Item> nightScreenLinksItems() {
  return {{"NightScreenLinks::install", installedNightScreenHost() != nullptr}};
}

[[maybe_unused]] const bool kNightScreenLinksDeclared = ports::declare("NightScreenLinks", nightScreenLinksItems);

}  // namespace
