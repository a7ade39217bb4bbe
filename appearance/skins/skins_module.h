#pragma once
// The skin screens' module: registers the skin list page with the page directory, so that the
// router and the settings page can make it by name.

void installSkinsModule();
