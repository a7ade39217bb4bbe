#include "plans/ring/cvn_charge_plan_ring_manager.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/system_sounds.h"
#include "platform/ui/alert_view.h"

namespace {

// The alert of one ring: its own delegate, holding the ring's callback and reaching the ring manager
// only while that still exists.
class PlanRingAlert final : public platform::AlertView, public platform::AlertViewDelegate {
 public:
  PlanRingAlert(const std::string& message, const std::string& buttonText,
                std::weak_ptr<CvnChargePlanRingManager> manager, CvnChargePlanRingManager::RingCallback callback)
      : AlertView("", message, nullptr, buttonText),
        manager_(std::move(manager)),
        callback_(std::move(callback)) {
    setDelegate(this);
  }

  void clickedButtonAtIndex(platform::AlertView& alert, int) override {
    const bool closedByUser = alert.tag() != 1;
    if (auto manager = manager_.lock()) {
      manager->_doCallback(callback_, 0, closedByUser);
    } else if (callback_) {
      callback_(0, closedByUser);
    }
  }

 private:
  std::weak_ptr<CvnChargePlanRingManager> manager_;
  CvnChargePlanRingManager::RingCallback callback_;
};

}  // namespace

std::shared_ptr<CvnChargePlanRingManager> CvnChargePlanRingManager::initWithDefaultRingName(
    std::optional<std::string> name) {
  return std::shared_ptr<CvnChargePlanRingManager>(new CvnChargePlanRingManager(name.value_or(kDefaultRingName)));
}

std::shared_ptr<CvnChargePlanRingManager> CvnChargePlanRingManager::createDefault() {
  return initWithDefaultRingName(std::nullopt);
}

CvnChargePlanRingManager::~CvnChargePlanRingManager() { stopRing(); }

void CvnChargePlanRingManager::ringWithMessage(const std::string& message, const std::string& buttonText,
                                               const std::string&, bool shake, RingCallback callback) {
  stopRing();
  startTime_ = platform::nowSince1970();
  chargePlanRingCallback_ = callback;
  showAlert(message, buttonText, std::move(callback));
  if (shake) {
    shakeTimer_.start(kShakeSeconds, true, [weak = weak_from_this()](platform::Timer&) {
      if (auto self = weak.lock()) self->_shakeTime_callback();
    });
  }
  playRing();
}

void CvnChargePlanRingManager::showAlert(const std::string& message, const std::string& buttonText,
                                         RingCallback callback) {
  auto alert = std::make_shared<PlanRingAlert>(message, buttonText, weak_from_this(), std::move(callback));
  alert->setTag(0);
  alert->show();
  alertView_ = alert;
}

void CvnChargePlanRingManager::playRing() {
  const std::string path = _getRingFilePath(std::nullopt);
  std::string error;
  audioPlayer_ = path.empty() ? nullptr : platform::AudioPlayer::create(path, &error);
  if (!audioPlayer_) {
    // The alert and the vibration still work; the ring then ends only by the user's press.
    platform::log("plans", "the ring \"" + defaultRingName_ + "\" cannot be played" +
                               (error.empty() ? std::string(": not among the resources") : ": " + error));
    return;
  }
  audioPlayer_->setDelegate(this);
  audioPlayer_->setNumberOfLoops(0);
  audioPlayer_->play();
}

void CvnChargePlanRingManager::stopRing() {
  shakeTimer_.stop();
  RingCallback callback = std::move(chargePlanRingCallback_);
  chargePlanRingCallback_ = nullptr;
  if (alertView_) {
    alertView_->setTag(1);
    if (callback) callback(0, false);
  }
  alertView_.reset();
  if (audioPlayer_) {
    audioPlayer_->setDelegate(nullptr);
    audioPlayer_->stop();
    audioPlayer_.reset();
  }
  startTime_.reset();
}

void CvnChargePlanRingManager::_doCallback(const RingCallback& callback, int tag, bool closeByUser) {
  // A copy: stopRing may end the ring whose callback this is.
  RingCallback call = callback;
  stopRing();
  if (call) call(tag, closeByUser);
}

std::string CvnChargePlanRingManager::_getRingFilePath(const std::optional<std::string>& name) const {
  return platform::Resources::pathForResource(name.value_or(defaultRingName_), "");
}

void CvnChargePlanRingManager::_shakeTime_callback() {
  platform::SystemSounds::shared().play(platform::kSystemSoundVibrate);
}

void CvnChargePlanRingManager::audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool) {
  if (!startTime_ || audioPlayer_.get() != &player) return;
  if (platform::nowSince1970() - *startTime_ >= kMinimumRingSeconds) {
    stopRing();
  } else {
    player.play();
  }
}
