/*
 * Sends one occasion to each sink whose field is filled; category or label without an action sends
 * nothing to the tracker.
 */
#include "battery/charging/charging_statistics.h"

#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "shell/context/cvn_app.h"

void ChargingStatistics::record() const {
  if (!logEvent.empty()) CvnApp::currentApp().logEvent(logEvent);
  if (!action.empty()) kGATracker::sharedTracker().trackEvent(category, action, label, 1);
  if (!funcUsing.empty()) {
    if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(funcUsing);
  }
}
