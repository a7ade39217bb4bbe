#pragma once
// Two views of the storage clean page: the scanning band (five still app icons; while a clean runs,
// app icons roll through it and a light sweeps across it) and the storage-full explanation shown
// before a clean at most once per 7 calendar days, whose button starts the clean. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"
#include "tools/ports/installed_apps_port.h"

namespace platform {
class ImageView;
}  // namespace platform

class ScanningAppView;

class ScanningView : public platform::View {
 public:
  static constexpr std::size_t kBandEntries = 180;
  static constexpr double kBandHeight = 118;

  // The apps shuffled and repeated to 180 entries; none for an empty list.
  static std::vector<MBAppInfo> bandApps(std::vector<MBAppInfo> apps);

  explicit ScanningView(const platform::Rect& frame);
  // Ignored while it runs.
  void startScanning();
  void stopScanning();
  bool isAnimating() const { return animating_; }
  const std::vector<MBAppInfo>& apps() const { return apps_; }
  // The rolling icons, one per band entry, waiting right of the band until a roll (scanning_view_roll.cpp).
  const std::vector<std::shared_ptr<ScanningAppView>>& cyclingAppViews() const { return cyclingAppViews_; }
  // The five still icons, hidden while icons roll.
  const std::vector<std::shared_ptr<ScanningAppView>>& picArray() const { return picArray_; }
  static constexpr double kRollStepSeconds = 0.7;
  static constexpr double kRollStartSeconds = 0.4375;

 private:
  void buildRollingViews();
  void rollIcons();
  void stopRoll();

  std::vector<MBAppInfo> apps_;
  std::vector<std::shared_ptr<ScanningAppView>> cyclingAppViews_;
  std::vector<std::shared_ptr<ScanningAppView>> picArray_;
  platform::MemberTimer showStillIcons_;
  std::shared_ptr<platform::ImageView> scanningLightView_;
  bool animating_ = false;
};

class StorageFullAlertView : public platform::View {
 public:
  explicit StorageFullAlertView(const platform::Rect& frame);
  // Called when the user confirmed; the alert then leaves its superview.
  void setOnUnderstood(std::function<void()> understood) { understood_ = std::move(understood); }
  void pressKnowButton();

 private:
  std::function<void()> understood_;
};
