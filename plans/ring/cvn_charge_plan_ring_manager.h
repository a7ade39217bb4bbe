#pragma once
// Rings a charge plan that fires while the application is in the foreground: a one-button alert
// with the plan's text, the ring sound played whole until the first end of a play at or after 30 s,
// and a vibration every 2 s when the plan asks for it. The sound and the vibration go through the
// platform's audio stand-ins on the main run loop's clock.
//
// The completion callback takes (tag, closed by user). It runs with (0, NO) whenever a ring ends
// while its alert is held (a press, the 30 s end, a new ring), and once more with (0, closed by
// user) when the alert's button is pressed: YES only while that ring was still sounding.
//
// The scheduler owns the one instance (shared, so the alert can find it without keeping it alive).
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/member_timer.h"
#include "platform/services/audio_player.h"

namespace platform {
class AlertView;
class Timer;
}  // namespace platform

class CvnChargePlanRingManager : public platform::AudioPlayerDelegate,
                                 public std::enable_shared_from_this<CvnChargePlanRingManager> {
 public:
  using RingCallback = std::function<void(int tag, bool closedByUser)>;

  static constexpr const char* kDefaultRingName = "audio0.caf";
  static constexpr double kMinimumRingSeconds = 30.0;
  static constexpr double kShakeSeconds = 2.0;

  // "audio0.caf" when made without a name.
  static std::shared_ptr<CvnChargePlanRingManager> initWithDefaultRingName(std::optional<std::string> name);
  static std::shared_ptr<CvnChargePlanRingManager> createDefault();
  ~CvnChargePlanRingManager() override;

  // Ends a ring in progress, then starts this one. The audio name is not used: the default ring
  // always plays.
  void ringWithMessage(const std::string& message, const std::string& buttonText, const std::string& audioName,
                       bool shake, RingCallback callback);
  void stopRing();
  void _doCallback(const RingCallback& callback, int tag, bool closeByUser);
  // The path of the named sound among the resources (the default ring for none); empty when missing.
  std::string _getRingFilePath(const std::optional<std::string>& name) const;
  void _shakeTime_callback();

  void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;

  const std::string& defaultRingName() const { return defaultRingName_; }
  void setDefaultRingName(std::string name) { defaultRingName_ = std::move(name); }
  // The alert of the ring in progress, null between rings.
  const std::shared_ptr<platform::AlertView>& alertView() const { return alertView_; }
  bool isRinging() const { return startTime_.has_value(); }

 private:
  explicit CvnChargePlanRingManager(std::string defaultRingName) : defaultRingName_(std::move(defaultRingName)) {}
  void showAlert(const std::string& message, const std::string& buttonText, RingCallback callback);
  void playRing();

  std::string defaultRingName_;
  RingCallback chargePlanRingCallback_;
  std::shared_ptr<platform::AlertView> alertView_;
  platform::MemberTimer shakeTimer_;
  std::shared_ptr<platform::AudioPlayer> audioPlayer_;
  std::optional<double> startTime_;  // seconds since 1970
};
