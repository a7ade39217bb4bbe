#pragma once
// A stage ring with a title in its middle, built from layered pictures over the progress ring:
// background, halo, the ring, a rim and the middle disc, and the title label (its colour set, its
// font and text left to the user). Part of the charging screens' kit; no screen places one yet.
//
// Main thread only.

#include <memory>

#include "battery/charging/sub_progress_halo.h"
#include "platform/ui/control.h"

namespace platform {
class Label;
}

class OrbixCircularProgressView;

class StageProgressControl final : public platform::Control {
 public:
  explicit StageProgressControl(const platform::Rect& frame);

  float progress() const;
  void setProgress(float progress) { setProgress(progress, false); }
  // Animated over twice the distance in seconds.
  void setProgress(float progress, bool animated);
  void beginGreenAnimation() {}

  OrbixCircularProgressView& progressView() const { return *progressView_; }
  // The turning halo behind the ring, hidden until begun.
  void beginSubProgressAnimation() { subProgressView_->beginSubProgressAnimation(); }
  void stopSubProgressAnimation() { subProgressView_->stopSubProgressAnimation(); }
  SubProgressHalo& subProgressView() const { return *subProgressView_; }
  platform::Label& progressTitleLabel() const { return *progressTitleLabel_; }

 private:
  void addCentredImage(const char* name);

  std::shared_ptr<SubProgressHalo> subProgressView_;
  std::shared_ptr<OrbixCircularProgressView> progressView_;
  std::shared_ptr<platform::Label> progressTitleLabel_;
};
