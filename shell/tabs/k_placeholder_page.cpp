#include "shell/tabs/k_placeholder_page.h"

#include "platform/foundation/string_table.h"
#include "platform/ui/view.h"
#include "shell/tabs/k_tab_bar_item.h"

KPlaceholderPage::KPlaceholderPage(const KPageDescription& description)
    : pageClass_(description.pageClass),
      name_(description.name),
      iconName_(description.iconName),
      selectedIconName_(description.selectedIconName) {
  setTitle(platform::localizedString(description.titleKey));
}

std::shared_ptr<KTabBarItem> KPlaceholderPage::customTabBarItem() {
  if (!item_) item_ = KTabBarItem::createWithTitle(title(), iconName_, selectedIconName_);
  return item_;
}

void KPlaceholderPage::viewDidLoad() {
  // The dark page background of the application's pages, so the tab looks like a page waiting for
  // its content rather than a hole.
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
}
