#pragma once
// The home status tab's start-up: its page in the page directory.

void installHomeModule();
