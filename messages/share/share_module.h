#pragma once
// The share kit's module: sets the open platforms' credentials and moves stored logins to the
// keychain. Every screen that shares calls the kit directly.

void installShareModule();
