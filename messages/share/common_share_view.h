#pragma once
// A full-screen share overlay for the application window: a dimmed background, the turning-light
// picture, an icon, a title and description, and three targets (Sina Weibo, the chat and the
// moments) whose selections do nothing. No screen opens it; the share panels are what the screens
// use. One process-wide instance. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
class ViewController;
}  // namespace platform

class CommonShareView : public platform::View {
 public:
  static std::shared_ptr<CommonShareView> sharedSingleton();
  // The other way of making it, which answers the one instance too: framed over the screen from its
  // origin, with an icon of the named skin picture at its own size, centred across at 100 points.
  static std::shared_ptr<CommonShareView> initWithImageName(const std::string& imageName, const std::string& text);
  const std::shared_ptr<platform::ImageView>& ivIcon() const { return ivIcon_; }

  void showWithImageName(const std::string& imageName, const std::string& text, platform::ViewController* controller);
  void hide() { setHidden(true); }
  void configLabelsWithTitle(const std::string& title, const std::string& description);

  const std::vector<std::shared_ptr<platform::View>>& aryShareItems() const { return aryShareItems_; }
  void onSinaWeiboSelected() {}
  void onWeixinSelected() {}
  void onWXFSelected() {}

  CommonShareView();

 private:
  void addShareTargets();

  std::shared_ptr<platform::ImageView> ivIcon_;
  std::shared_ptr<platform::ImageView> ivLight_;
  std::shared_ptr<platform::Label> lblTitle_;
  std::shared_ptr<platform::Label> lblDescription_;
  std::shared_ptr<platform::Label> lblShare_;
  std::vector<std::shared_ptr<platform::View>> aryShareItems_;
};
