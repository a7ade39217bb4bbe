#pragma once
// The message center's start-up: the delegate's messages port, the local checkers among the
// deferred launch's application-control observers, and the night screen's host (the window, the
// tab bar, the charge-plan list and the titled messages of its ticker).

void installMessagesModule();
