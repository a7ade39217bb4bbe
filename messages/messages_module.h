#pragma once
// The message center's start-up: the night screen's host (the window, the tab bar, the charge-plan list and the titled messages of its
// ticker) and the push handler's registration client.

void installMessagesModule();
