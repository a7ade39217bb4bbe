#pragma once
// The share kit's module: installs the delegate's share services (the chat app's registration, the
// share of the web pages, the chat app's share page) and sets the open platforms' credentials.
// Every screen above the kit calls it directly.

void installShareModule();
