#pragma once
// The share panel as the weather screens reach it, until the share kit is below them: the data to
// share and the panel that shows it. Unlinked, nothing shows; tests install a recording panel.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
class ViewController;
}  // namespace platform

struct WeatherShareData {
  std::string body;
  std::shared_ptr<platform::Image> image;
  std::string siteName;
  std::string siteUrl;
  std::string title;
  std::string url;
  std::shared_ptr<platform::Image> thumbnail;
};

class WeatherSharePanel {
 public:
  virtual ~WeatherSharePanel() = default;
  // Shows the panel over the controller with the panel type; `afterShare` runs after each attempt.
  virtual void show(const WeatherShareData& data, platform::ViewController& controller, int panelType,
                    std::function<void()> afterShare) = 0;

  // The installed panel, or null; the test reset drops it.
  static std::shared_ptr<WeatherSharePanel> installed();
  static void install(std::shared_ptr<WeatherSharePanel> panel);
};
