/*
 * Shows a battery level by changing the height of a cover laid over the picture of a full battery:
 * the shorter the cover, the more fill is seen. setBatteryLevel stores the level and draws it only
 * while the charging loop is off. The loop queues delayed drawing steps plus its own next pass,
 * all under this object, so that one cancel call ends them on stop or destruction.
 */
#include "battery/charging/chargeing_power_view.h"

#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"

namespace {

using platform::Rect;

constexpr double kPowerWidth = 100;
constexpr double kPowerHeight = 126;
// Indexed by filled tenths: entry 0 covers the whole picture and entry 10 nothing.
constexpr double kPowerCoverHeights[] = {126, 104, 90, 83, 73, 63, 53, 43, 33, 22, 0};
constexpr int kPowerFillSteps = 11;
// Eleven steps of 0.3 s. A shorter loop would mix the first steps of the next pass with the last
// ones of this pass.
constexpr double kPowerLoopSeconds = 3.3;

}  // namespace

ChargeingPowerView::ChargeingPowerView(const Rect& frame) : platform::View(frame) {
  imageViewPower_ = std::make_shared<platform::ImageView>(platform::Image::named("charge_power.png"));
  imageViewPower_->setContentMode(platform::ContentMode::Bottom);
  viewPowerBk_ = std::make_shared<platform::Control>();
  if (auto pattern = platform::Image::named("charge_power_bk.png")) {
    viewPowerBk_->setBackgroundColor(platform::Color::fromPatternImage(pattern));
  }
  viewPowerBk_->setContentMode(platform::ContentMode::BottomLeft);
  viewPowerBk_->setClipsToBounds(true);
  imageViewLightning_ = std::make_shared<platform::ImageView>(platform::Image::named("new_charging_lightning.png"));
  imageViewLightningGray_ = std::make_shared<platform::ImageView>(platform::Image::named("dark_new_charging_lightning"));
  addSubview(imageViewPower_);
  addSubview(viewPowerBk_);
  addSubview(imageViewLightning_);
  addSubview(imageViewLightningGray_);
  // Comes last because it sets the frame of all four views.
  resizeWithFrame(frame);
}

// The queued steps capture this, so none may outlive the view.
ChargeingPowerView::~ChargeingPowerView() { platform::cancelPerformRequests(this); }

void ChargeingPowerView::resizeWithFrame(const Rect& frame) {
  const Rect shared((frame.size.width - kPowerWidth) / 2, (frame.size.height - kPowerHeight) / 2, kPowerWidth,
                    kPowerHeight);
  for (platform::View* view : {static_cast<platform::View*>(imageViewPower_.get()), viewPowerBk_.get(),
                               static_cast<platform::View*>(imageViewLightning_.get()),
                               static_cast<platform::View*>(imageViewLightningGray_.get())}) {
    // The cover gets the full height too, which reads as empty until a level is drawn again.
    view->setFrame(shared);
  }
}

void ChargeingPowerView::setChargeingPowerViewStatus(int status) {
  platform::View::beginAnimations("setChargeingPowerViewStatus");
  imageViewLightning_->setAlpha(status == 0 ? 1 : 0);
  imageViewLightningGray_->setAlpha(status == 0 ? 0 : 1);
  platform::View::commitAnimations();
}

void ChargeingPowerView::setBatteryLevel(float level, bool animation) {
  batteryLevel_ = level;
  if (!chargeingAnimation_) drawBatteryLevel(level, animation);
}

double ChargeingPowerView::coverHeightForLevel(float level) {
  const int percent = static_cast<int>(level * 100);
  // Rounds a started tenth up: 0.35 is 35 percent, 3 tenths and a rest, so entry 4 and a height of
  // 73.
  const int tenth = percent / 10 + (percent % 10 != 0 ? 1 : 0);
  // Keeps the index inside the table; 1.1 gives 11 and shows a full battery.
  if (tenth < 0 || tenth > 10) return 0;
  return kPowerCoverHeights[tenth];
}

void ChargeingPowerView::drawBatteryLevel(float level, bool animation) {
  Rect cover = viewPowerBk_->frame();
  cover.size.height = coverHeightForLevel(level);
  if (animation) platform::View::beginAnimations("drawBatteryLevel");
  // Only the height changes, so the top edge stays and the fill appears from the bottom.
  viewPowerBk_->setFrame(cover);
  if (animation) platform::View::commitAnimations();
}

void ChargeingPowerView::setChargeingAnimation(bool on) {
  if (on) {
    // A second start would queue another chain of steps beside the first.
    if (chargeingAnimation_) return;
    chargeingAnimation_ = true;
    startChargeingAnimation();
    return;
  }
  chargeingAnimation_ = false;
  platform::cancelPerformRequests(this);
  drawBatteryLevel(batteryLevel_, false);
}

void ChargeingPowerView::startChargeingAnimation() {
  if (!chargeingAnimation_) return;
  float value = 0;
  for (int step = 0; step < kPowerFillSteps; ++step, value += 0.1f) {
    // Step 5 draws 0.5 after 1.5 s. The float sum ends a trace above 1, which the cut to whole
    // percent drops.
    platform::performAfterDelay(weakSelf_.get(), "drawBatteryLevelAnimation:", platform::Value(value),
                                step * kFillStepSeconds, [this, value] {
                                  if (chargeingAnimation_) drawBatteryLevel(value, false);
                                });
  }
  platform::performAfterDelay(weakSelf_.get(), "startChargeingAnimation", {}, kPowerLoopSeconds,
                              [this] { startChargeingAnimation(); });
}
