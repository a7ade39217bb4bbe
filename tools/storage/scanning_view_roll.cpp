// The scanning band's roll: one small icon view per band entry waits right of the band; a roll
// sends them through it from right to left, a new one every 0.7 s, each growing to full size in the
// middle and shrinking on its way out, while the five still icons stay hidden.

#include <algorithm>

#include "platform/ui/animation.h"
#include "tools/storage/scanning_app_view.h"
#include "tools/storage/storage_scan_views.h"

namespace {

constexpr double kRollCentreY = 57;
// The band's places by index, from the left edge's outside to the right edge's outside.
constexpr double kRollPositions[] = {-33, 27, 87, 155, 226, 284, 338};
constexpr double kRollScales[] = {0.6, 0.733, 1, 0.733, 0.6};
constexpr int kRollTag = 98;
constexpr const char* kRollMove = "roll.position";
constexpr const char* kRollScale = "roll.scale";

double rollPosition(std::size_t index) { return kRollPositions[std::min<std::size_t>(index, 6)]; }

}  // namespace

void ScanningView::buildRollingViews() {
  for (const auto& view : cyclingAppViews_) view->removeFromSuperview();
  cyclingAppViews_.clear();
  for (const MBAppInfo& app : apps_) {
    auto view = std::make_shared<ScanningAppView>(platform::Rect(320, 0, 36, 52), app);
    view->configIconAlpha(1, 1);
    view->setTag(kRollTag);
    addSubview(view);
    cyclingAppViews_.push_back(view);
  }
}

void ScanningView::rollIcons() {
  const double now = platform::mediaTime();
  for (std::size_t i = 0; i < cyclingAppViews_.size(); ++i) {
    ScanningAppView& view = *cyclingAppViews_[i];
    view.setFrame(platform::Rect(340, 57, 60, 78));
    const std::size_t steps = std::min<std::size_t>(i, 5);
    if (steps == 0) continue;  // the first entry has no way to go
    const double begin = now + kRollStartSeconds + (i > 5 ? (i - 5) * kRollStepSeconds : 0);
    auto move = platform::KeyframeAnimation::make("position");
    for (std::size_t k = std::min<std::size_t>(i + 1, 6) + 1; k-- > 0;) {
      move->values.emplace_back(platform::Point(rollPosition(k), kRollCentreY));
    }
    auto scale = platform::KeyframeAnimation::make("transform.scale");
    for (std::size_t k = steps; k-- > 0;) scale->values.emplace_back(kRollScales[k]);
    for (const auto& animation : {move, scale}) {
      animation->beginTime = begin;
      animation->duration = steps * kRollStepSeconds;
    }
    view.layer().addAnimation(*move, kRollMove);
    view.layer().addAnimation(*scale, kRollScale);
  }
  for (const auto& still : picArray_) still->setHidden(true);
  const double stillAgain = cyclingAppViews_.empty() ? 0 : (cyclingAppViews_.size() - 1) * kRollStepSeconds;
  showStillIcons_.start(stillAgain, false, [this](platform::Timer&) {
    for (const auto& still : picArray_) still->setHidden(false);
  });
}

void ScanningView::stopRoll() {
  showStillIcons_.stop();
  for (const auto& still : picArray_) still->setHidden(false);
  for (const auto& view : cyclingAppViews_) {
    view->layer().removeAnimationForKey(kRollMove);
    view->layer().removeAnimationForKey(kRollScale);
  }
}
