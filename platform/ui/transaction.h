#pragma once
// Groups of layer changes and how standalone layers animate them. Outside begin/commit the
// settings belong to the run-loop turn's own transaction and return to the defaults at the end
// of the turn; inside, to the innermost begun one. Main thread only.
//
//   Transaction::begin();
//   Transaction::setDisableActions(true);
//   shape->setStrokeEnd(0.5);  // shown at once, no implicit animation
//   Transaction::commit();

namespace platform {

class Transaction {
 public:
  static void begin();
  // Ends the innermost begun transaction; nothing when none is open.
  static void commit();

  // How long implicit animations take (0.25 s by default).
  static double animationDuration();
  static void setAnimationDuration(double seconds);
  // Whether property changes of standalone layers skip their implicit animation.
  static bool disableActions();
  static void setDisableActions(bool disable);

 private:
  friend class UpdateCycle;
  // The turn's own transaction goes back to the defaults.
  static void endTurn();
};

}  // namespace platform
