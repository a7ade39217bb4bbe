#pragma once
// The application's subsystems come up through their modules: each registers its pages with the
// page directory, installs the ports it provides and adds its application-control observers for
// the deferred launch. The program installs them, in the launch's order, before the delegate's
// launch makes any page. Main thread only.

void installApplicationModules();
