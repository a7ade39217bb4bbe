#pragma once
// What the medal screens give the launch: the medals page, registered under its class name so
// that the page names "medals" and "medals1" open it.
//
// The page router and the home tab's new-medal button share the newest medal of a pushed medals
// page through MedalTableListViewController::shareFirstMedal (shareMedalListFirstMedal below).
//
// Main thread only.

namespace platform {
class ViewController;
}

void installMedalScreensModule();
// At the start of the deferred launch: the banner starts listening for new medals.
void medalScreensDeferredLaunch();
// 2 s after every activation: the banner shows the medals won while the application was away.
void medalScreensDidBecomeActive();
// Shares the first owned medal of a medals page 0.3 s from now; any other page is left alone.
void shareMedalListFirstMedal(platform::ViewController& page);
