#pragma once
// The launch pictures' and the first-run introduction's start-up: the delegate's port for them, and
// the answer to whether either covers the window, which the home and charging tabs wait for.

void installIntroModule();
