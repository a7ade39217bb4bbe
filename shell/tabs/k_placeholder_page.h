#pragma once
// The empty page that stands for a page whose subsystem has not registered it yet: the page
// background, the page's title in the navigation bar, its tab item and its router name.
// Main thread only.

#include <memory>
#include <string>

#include "platform/ui/view_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_view_controller_protocol.h"

class KPlaceholderPage : public platform::ViewController, public KViewControllerProtocol {
 public:
  explicit KPlaceholderPage(const KPageDescription& description);

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return name_; }
  const std::string& pageClass() const { return pageClass_; }

  void viewDidLoad() override;

 private:
  std::string pageClass_;
  std::string name_;
  std::string iconName_;
  std::string selectedIconName_;
  std::shared_ptr<KTabBarItem> item_;
};
