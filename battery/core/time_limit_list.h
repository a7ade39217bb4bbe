#pragma once
// The activities of the usable-time list (talk, web over Wi-Fi or the mobile network, video,
// music, navigation, the flashlight...), each with the minutes a full battery lasts for it on the
// device's model, and the user's choice of which are shown and in which order.
//
// Three property lists: "device" among the resources (model id -> {"BatteryTimeLimit": items, each
// {"Id", "FullTime" minutes, ...}}), "timedetail" among the resources (Id -> further keys shared by
// every model: "Name", "Image"), and the user's "timesetting.plist" in Documents ([{"Id",
// "Visible"}] in display order), for which the resource "timesetting" serves until the user saves.
//
// It keeps nothing: every call reads the lists again. A missing or unreadable list reads as empty.
// Main thread only.

#include <string>

#include "platform/foundation/value.h"

class TimeLimitList {
 public:
  static TimeLimitList& sharedInstance();

  // Documents/timesetting.plist when that is a file, else the resource copy.
  std::string getSettingPath() const;
  // The model's items as listed; a model without an entry takes the "iPhone3,1" one.
  platform::Array getDeviceSpecialData() const;
  // The activities this device has, each completed with its detail keys. Talk time is never
  // listed, and the flashlight only with a camera flash.
  platform::Array getDeviceSpecialItems() const;
  // The activities shown, in the user's order.
  platform::Array getListForShow() const;
  // Every activity with "Visible" (a bool): the user's order first, then the others hidden.
  platform::Array getListForSetting() const;
  // Keeps order and visibility: one {"Id", "Visible"} for each entry with an "Id", written whole to
  // Documents/timesetting.plist. A failed write is logged and leaves the old choice.
  void setSetting(const platform::Array& entries) const;
  // The activity's name in the person's language; the detail file's "Name" (English in every
  // language) only for an activity the string tables do not know.
  static std::string displayName(const platform::Value& item);

 private:
  TimeLimitList() = default;
};
