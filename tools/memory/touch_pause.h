#pragma once
// The device tools' pauses of every touch of the application, over the touch dispatcher's counted
// ignore: a share panel that opens, a warning whose app opens or closes. A pause ends when its last
// holder lets it go, so a pause handed to a step that never runs (its owner went first) still ends
// and cannot leave the whole application deaf. Main thread only.

#include <memory>

// Touches are dropped until the last copy of the answer is gone.
std::shared_ptr<const void> pauseTouches();
// Touches are dropped for the time given, whatever becomes of the caller.
void pauseTouchesFor(double seconds);
