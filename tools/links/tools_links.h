#pragma once
// What the device tools call of subsystems built above them or beside them: the tab bar's jump to
// a page by name (through the application delegate's switchTo), and the medal event source's
// count of a system function's use. The application fills these at start-up; until then a jump is
// refused and a use is not counted. Main thread only.

#include <functional>
#include <string_view>

struct ToolsLinks {
  // Asks the tab bar whether it may jump to the page and jumps there; YES when it did.
  std::function<bool(std::string_view pageName)> switchTo;
  // Counts the use of a device tool's screen ("deviceinfo", "clear", "storage") for the medals.
  std::function<void(std::string_view pageName)> onUseSystemFunction;

  static ToolsLinks& shared();
  // The calls themselves, each doing the least when its link is missing.
  static bool callSwitchTo(std::string_view pageName);
  static void callOnUseSystemFunction(std::string_view pageName);
};
