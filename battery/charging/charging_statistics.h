#pragma once
// The charging screens' statistics: one occasion goes to up to three sinks, the runtime context's
// analytics event, the Google Analytics wrapper and the statistics recorder. An empty name or
// action leaves its sink out. Main thread.

#include <string>

struct ChargingStatistics {
  std::string logEvent;    // CvnApp::logEvent
  std::string category;    // kGATracker::trackEvent, with the action, label and value 1
  std::string action;
  std::string label;
  std::string funcUsing;   // TqmStat::trackFuncUsingOnlyV5

  void record() const;
};
