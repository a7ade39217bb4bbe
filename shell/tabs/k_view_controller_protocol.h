#pragma once
// What every tab root and every page opened by name answers: the item its tab shows and the name
// the router knows it by ("charge", "history", "chargeplan" and the rest).

#include <memory>
#include <string>

class KTabBarItem;

class KViewControllerProtocol {
 public:
  virtual ~KViewControllerProtocol() = default;
  virtual std::shared_ptr<KTabBarItem> customTabBarItem() = 0;
  virtual std::string name() const = 0;
};
