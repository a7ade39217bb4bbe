#include "messages/messages_module.h"

#include <memory>
#include <optional>
#include <string>

#include "messages/center/local_message_checkers.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/center/push_message_data_source.h"
#include "net/ports/manifest_list_check_ports.h"
#include "plans/night/night_messages_port.h"
#include "shell/delegate/corvane_app_delegate.h"

namespace {

// The night screen's message button and ticker read the message store.
class MessagesNightMessages final : public NightMessagesPort {
 public:
  int messageCount() override { return MessagesManage::sharedSingleton().messageCount(); }
  platform::Array messagesWithTitle() override { return MessagesManage::sharedSingleton().getMessagesWithTitle(); }
  std::optional<std::string> messageTitle(const platform::Value& message) override {
    return MessagesItem::title(message);
  }
};

// The push-message list checks its key in each version manifest.
class PushMessageListCheck final : public PushMessageListCheckPort {
 public:
  void checkIsNeedUpdate() override { pushMessageDataSource::checkIsNeedUpdate(); }
};

}  // namespace

void installMessagesModule() {
  CorvaneAppDelegate::addLaunchAppControlObserver(&PowerConsumptionChecker::sharedInstance());
  CorvaneAppDelegate::addLaunchAppControlObserver(&PostMessageChecker::sharedInstance());
  nightMessagesPort().install(std::make_shared<MessagesNightMessages>());
  pushMessageListCheckPort().install(std::make_shared<PushMessageListCheck>());
}
