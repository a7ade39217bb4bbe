#pragma once
// The links of the screens built below the application delegate: each subsystem that could not
// include what it calls (the home tab, the charging tab, the history screens, the night screen, the
// device tools) gets it here, the one place that sees every subsystem. Each link reaches the
// application delegate through CorvaneAppDelegate::sharedInstance() at the time of the call, so a
// call made with no delegate does the least thing its links header names.
//
// The program installs them before the delegate's launch makes any page. Main thread only.

// All of the below, in this order.
void installAppLinks();

void installHomeLinks();
void installChargingScreenLinks();
void installHistoryLinks();
void installNightScreenLinks();
void installToolsLinks();
