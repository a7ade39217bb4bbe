#pragma once
// A medal event source for tests: it writes down every use and feedback reported to it.

#include <memory>
#include <string>
#include <vector>

#include "battery/ports/medal_events_port.h"

class RecordingMedalEvents final : public MedalEventsPort {
 public:
  void onUseSystemFuction(int function) override { functions.push_back(function); }
  void onFeedBackByChannel(const std::string& channel) override { channels.push_back(channel); }

  std::vector<int> functions;
  std::vector<std::string> channels;
};

// Installs a recording event source in the medals' place and answers it.
inline std::shared_ptr<RecordingMedalEvents> recordMedalEvents() {
  auto recording = std::make_shared<RecordingMedalEvents>();
  medalEventsPort().install(recording);
  return recording;
}
