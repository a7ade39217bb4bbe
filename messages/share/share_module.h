#pragma once
// The share kit's module: the open platforms' credentials, stored logins moved to the keychain, and
// the shell's share port. Every screen that shares calls the kit directly.

void installShareModule();
