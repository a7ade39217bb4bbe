#pragma once
// The device and application state that server rules read under "info". Nothing is kept: every
// value is worked out when it is read. Rules may read only the keys below; any other key is
// undefined and fails the whole rule.
//
//   localTime          seconds since 1970, whole
//   noDisturbing       1 while the status bar shows the quiet-mode item, else 0
//   remoteType         the mask of enabled remote-notification types (badge 1, sound 2, alert 4,
//                      newsstand 8)
//   backgroundRefresh  from system 7 on the background-refresh status (0 restricted, 1 denied,
//                      2 available); -1 before
//   _isInstall_<scheme>  YES when an installed application answers "<scheme>://"

#include <cstdint>
#include <string_view>

#include "platform/foundation/value.h"

class CommonJudgeInfo final : public platform::ValueObject {
 public:
  static constexpr std::string_view kInstallKeyPrefix = "_isInstall_";

  std::int64_t localTime() const;
  int noDisturbing() const;
  int remoteType() const;
  int backgroundRefresh() const;
  static bool isInstalled(std::string_view scheme);

  platform::Value valueForKey(std::string_view key) const override;
  bool readKey(std::string_view key, platform::Value& out) const override;
};
