#pragma once
// The message center's screens: registers the message center page and the in-app browser with the
// page directory and links the top tip's hiding into the message bus.

void installMessagesScreensModule();
