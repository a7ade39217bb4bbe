#pragma once
// The home status tab's start-up: its page, and its links to what it reads below it (the device
// readers and cleaners of the tools, the tab bar, the page directory and the delegate).

void installHomeModule();
