#include "plans/night/screen_saver_choice_view.h"

#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/context/cvn_app.h"

namespace {

void countPictureChoice(const char* usage, const char* label) {
  CvnApp::sharedInstance().logEvent(usage);
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", label, 1);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(usage);
}

}  // namespace

ScreenSaverChoiceView::ScreenSaverChoiceView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  configUI();
  updateSelectedView();
}

// The colourful mark stretches its picture from the caps; the goddess mark scales it whole.
std::shared_ptr<platform::ImageView> ScreenSaverChoiceView::selectionFrame(double y, bool stretchable) {
  const double width = bounds().size.width;
  auto frame = std::make_shared<platform::ImageView>(platform::Rect(-12, y, width + 17, 97));
  auto image = platform::Image::named("ScreenSaver_selected.png");
  frame->setImage(image && stretchable ? image->stretchable(145, 45) : image);
  frame->setBackgroundColor(platform::Color::clearColor());
  return frame;
}

void ScreenSaverChoiceView::configUI() {
  const double width = bounds().size.width;
  auto title = std::make_shared<platform::Label>(platform::Rect(0, 10, width, 20));
  title->setText(platform::localizedString("ScreenSaverChoice"));
  title->setTextColor(platform::Color::whiteColor());
  title->setFont(platform::Font::systemFont(14));
  title->setBackgroundColor(platform::Color::clearColor());
  addSubview(title);
  const struct {
    const char* image;
    double y;
    void (ScreenSaverChoiceView::*action)();
  } pictures[] = {{"ScreenSaverSetting_colorful.png", 40, &ScreenSaverChoiceView::buttonColorfulClicked},
                  {"ScreenSaverSetting_goddess.png", 130, &ScreenSaverChoiceView::buttonGoddessClicked}};
  for (const auto& picture : pictures) {
    auto image = std::make_shared<platform::ImageView>(platform::Rect(1, picture.y, width - 2, 84));
    image->setImage(platform::Image::named(picture.image));
    image->setBackgroundColor(platform::Color::clearColor());
    addSubview(image);
    auto button = std::make_shared<platform::Button>(platform::Rect(1, picture.y, width - 2, 84));
    auto action = picture.action;
    button->addTarget(this, picture.image, [this, action](platform::Control&) { (this->*action)(); },
                      platform::ControlEvent::kTouchUpInside);
    addSubview(button);
  }
  colorfulSelectedView_ = selectionFrame(32, true);
  goddessSelectedView_ = selectionFrame(121, false);
  addSubview(colorfulSelectedView_);
  addSubview(goddessSelectedView_);
}

void ScreenSaverChoiceView::updateSelectedView() {
  const bool goddess = ScreenSaverMode::isGoddessMode();
  colorfulSelectedView_->setHidden(goddess);
  goddessSelectedView_->setHidden(!goddess);
}

void ScreenSaverChoiceView::buttonColorfulClicked() {
  countPictureChoice("ScreenSaverSetting.ColorfulModeButtonClick", "屏保.屏幕保护设置.屏保设置选择第1款屏保点击数");
  colorfulSelectedView_->setHidden(false);
  goddessSelectedView_->setHidden(true);
  ScreenSaverMode::setColorfulMode();
}

void ScreenSaverChoiceView::buttonGoddessClicked() {
  countPictureChoice("ScreenSaverSetting.OceanModeButtonClick", "屏保.屏幕保护设置.屏保设置选择第2款屏保点击数");
  colorfulSelectedView_->setHidden(true);
  goddessSelectedView_->setHidden(false);
  ScreenSaverMode::setGoddessMode();
}

void ScreenSaverChoiceView::viewWillHide() {
  colorfulSelectedView_->removeFromSuperview();
  goddessSelectedView_->removeFromSuperview();
}
