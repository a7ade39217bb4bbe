/*
 * Feeds the web-market switch from the hub's notification, passing on the notification's userInfo.
 */
#include "market/data/market_data_module.h"

#include "market/data/hub/medal_network.h"
#include "market/data/newer/function_state_market_data.h"
#include "platform/foundation/notification_center.h"

void installMarketDataModule() {
  // Only its address is used: a static keeps one address, so repeated installs name the same
  // observer.
  static const int kWebMarketObserver = 0;
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  // Removing first keeps a repeated install from running the handler twice.
  center.removeObserver(&kWebMarketObserver);
  center.addObserver(&kWebMarketObserver, medal_network::kCheckWhichViewDisplayNotification, nullptr,
                     [](const platform::Notification& notification) {
                       WebMarketSwitch::checkWhichViewWillDisplay(notification.userInfo);
                     });
}
