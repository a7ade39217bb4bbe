#pragma once
// The page "more" at launch: registers the module grid and the WeChat item's screen with the page
// directory, gives the message center the module list and the version manifest the list's check.
// Main thread, once, with the other modules.

void installModuleGridModule();
