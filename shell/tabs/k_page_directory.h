#pragma once
// Where the shell finds the pages of the other subsystems. The tab set and the page router make
// pages by class name ("ChargingViewController", "HistoryViewController", ...); each subsystem
// registers a maker for its pages at start-up. A page whose subsystem registered none is an empty
// page that still answers its page name, title and tab icon, so the tab bar and every route work
// before the page itself exists.
//
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ViewController;
}

// What the shell knows of a page class without the page: its router name, the string-table key of
// its title and its tab icons (empty for pages that are never a tab).
struct KPageDescription {
  std::string_view pageClass;
  std::string_view name;
  std::string_view titleKey;
  std::string_view iconName;
  std::string_view selectedIconName;
};

class KPageDirectory {
 public:
  using Maker = std::function<std::shared_ptr<platform::ViewController>()>;

  static KPageDirectory& shared();

  // A later registration for the same class replaces the earlier one.
  void registerPage(std::string pageClass, Maker maker);
  bool hasPage(std::string_view pageClass) const;
  // The registered page, else the empty stand-in of a described class; null for a class that is
  // neither registered nor described.
  std::shared_ptr<platform::ViewController> makePage(std::string_view pageClass) const;

  // Null for a class the shell does not know.
  static const KPageDescription* describe(std::string_view pageClass);
  // Every page class the tab set or the router makes, in the directory's order.
  static std::vector<KPageDescription> knownPages();

 private:
  std::map<std::string, Maker, std::less<>> makers_;
};
