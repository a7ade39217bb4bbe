#pragma once
// The links of the screens built below the application delegate: each subsystem that could not
// include what it calls (the home tab, the charging tab, the history screens, the night screen, the
// device tools) gets it here, the one place that sees every subsystem. Each link reaches the
// application delegate through CorvaneAppDelegate::sharedInstance() at the time of the call, so a
// call made with no delegate does the least thing its links header names.
//
// The program installs them before the delegate's launch makes any page. Main thread only.

#include <memory>

class CvnTabBarController;

// The delegate's tab bar; null without a delegate or before the launch made the tabs.
std::shared_ptr<CvnTabBarController> appTabBar();

// All of the below, in this order.
void installAppLinks();

void installHomeLinks();
void installChargingScreenLinks();
void installHistoryLinks();
void installNightScreenLinks();
void installToolsLinks();
