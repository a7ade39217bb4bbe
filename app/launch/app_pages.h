#pragma once
// Registers every page built so far with the shell's page directory, so that the tab set and the
// page router make the real pages; a page not registered here stays the shell's titled stand-in.
// Called by the application at its launch, before the tab set is made.

void registerApplicationPages();
