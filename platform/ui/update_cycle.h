#pragma once
// The work done at the end of a run-loop turn in which something changed, as the phone commits
// its changes: the turn's own transaction settings go back to the defaults; every visible window
// lays out what was marked for layout and redraws what was marked for display; and the layers of
// visible windows count as having been on screen (from then on standalone layers animate their
// changes implicitly); then the animations the turn added without a begin time begin, all at one
// time (see Animator). An application in the background lays out but draws nothing: what it
// marks for display waits until it comes back. Neither draws a program whose screen nothing shows
// (headless): a snapshot's renderer draws what it needs when it is taken.

namespace platform {

class Layer;

class UpdateCycle {
 public:
  // Asks for a pass at the end of this turn (once, however often asked). Main thread only.
  static void schedule();
  // The pass itself.
  static void run();
  // Whether anything shows the screen as it changes (a window, or a test reading the layers);
  // true until the host of a headless program says otherwise, and again after a reset. Animations
  // tick at frame rate only while it is shown (see Animator).
  static void setScreenShown(bool shown);
  static bool isScreenShown();

 private:
  static void displayTree(Layer& layer, bool draw);
};

}  // namespace platform
