// The old alarm page's sound choice with its preview, its snooze switch and its hour-and-minute
// picker source: none of them has a row on the page.

#include <cstdio>

#include "common/widgets/k_switch.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/audio_player.h"
#include "platform/ui/navigation_controller.h"
#include "plans/ring/alarm_clock_manager.h"
#include "plans/screens/screen_safe_setting_alarm_clock_view_controller.h"

namespace {

// Stands in until the user has stored a choice.
constexpr const char* kDefaultAlarmAudio = "audio0.caf";

std::string storedAlarmAudio() {
  return platform::UserDefaults::standard().stringForKey(kAlarmClockAudioKey).value_or(kDefaultAlarmAudio);
}

}  // namespace

// Any stored name other than the first two gets the third title, so an unknown file still has a
// text to show.
std::string ScreenSafeSettingAlarmClockViewController::onAction_getAlarmClockAudio() {
  const std::string audio = storedAlarmAudio();
  if (audio == "audio0.caf") return platform::localizedString("screen_saver_alarm_clock_alarm_audio0");
  if (audio == "audio1.caf") return platform::localizedString("screen_saver_alarm_clock_alarm_audio1");
  return platform::localizedString("screen_saver_alarm_clock_alarm_audio2");
}

void ScreenSafeSettingAlarmClockViewController::onAction_getAlarmClockSelectedAudio() {
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  list->setTitle(platform::localizedString("screen_saver_alarm_clock_alarm_audio"));
  list->setStrTag(kAudioListTag);
  list->setBIsSingSelected(true);
  // The list offers a single sound and marks the stored one as chosen. If another file is stored,
  // its key does not match the entry on offer.
  list->setdataSourceArray(
      {{kDefaultAlarmAudio, platform::localizedString("screen_saver_alarm_clock_alarm_audio0"), std::nullopt}},
      {storedAlarmAudio()});
  list->setDelegate(std::static_pointer_cast<ScreenSafeSettingAlarmClockViewController>(shared_from_this()));
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  // Set only when a push really follows, and before it, so code that runs during the push already
  // sees it.
  bIsPushView_ = true;
  navigation->pushViewController(list, true);
}

// Handles two cases for the sound list and ignores lists with another tag. With isSave the key is
// stored and no sound is played; without it the sound is only previewed and nothing is stored.
void ScreenSafeSettingAlarmClockViewController::tableControllerUserSelectedKey(
    ScreenSafeSettingSelectTableViewController& list, const std::string& key, bool isSave) {
  if (list.strTag() != kAudioListTag) return;
  if (isSave) {
    platform::UserDefaults::standard().setObject(platform::Value(key), kAlarmClockAudioKey);
    bIsChangeConfig_ = true;
    return;
  }
  // The running preview is stopped before its player is replaced, so two sounds do not overlap.
  // The new player is a member because it has to outlive this call to be heard; if creating it
  // fails, it is null and the next choice has nothing to stop.
  if (audioPlayer_) audioPlayer_->stop();
  std::string error;
  audioPlayer_ = platform::AudioPlayer::create(platform::Resources::pathForResource(key, ""), &error);
  if (!audioPlayer_) {
    platform::log("plans", "no preview of " + key + ": " + error);
    return;
  }
  audioPlayer_->setNumberOfLoops(0);
  audioPlayer_->play();
}

// With initialise the stored value goes to the switch; otherwise the switch goes to the store.
// Only the second way marks the configuration as changed, so filling in the control does not count
// as an edit.
void ScreenSafeSettingAlarmClockViewController::onAction_bLittleSleep(ListUI_Switch& sender, bool initialise) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (initialise) {
    sender.setOn(defaults.boolForKey(kLittleSleepKey), false);
    return;
  }
  defaults.setBool(sender.on(), kLittleSleepKey);
  bIsChangeConfig_ = true;
}

// Component 0 holds the hours, 0 to 23, and any other component the minutes, 0 to 59.
int ScreenSafeSettingAlarmClockViewController::pickerViewNumberOfRowsInComponent(const platform::PickerView&,
                                                                                 int component) {
  return component == 0 ? 24 : 60;
}

std::string ScreenSafeSettingAlarmClockViewController::pickerViewTitleForRow(const platform::PickerView&, int row,
                                                                             int) {
  // Row 7 becomes "07". Two digits and the terminator fit easily in 8 bytes, and snprintf would
  // cut off a longer number instead of writing past the end.
  char title[8];
  std::snprintf(title, sizeof title, "%02d", row);
  return title;
}
