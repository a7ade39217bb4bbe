/*
 * Links three ports to the message center's own singletons through small adapters that keep no
 * state, so code elsewhere can count messages, check the push list or register for pushes without
 * including this module's classes. Each adapter passes its call straight on. The adapters are
 * reachable only through the port slots, so installMessagesModule has to run before a port call
 * can arrive here.
 */
#include "messages/messages_module.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "messages/center/apns_helper.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/center/push_message_data_source.h"
#include "net/ports/manifest_list_check_ports.h"
#include "plans/night/night_messages_port.h"
#include "platform/net/http_request.h"
#include "shell/ports/shell_ports.h"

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

// The push handler's registration with the push server.
class PushRegistration final : public PushRegistrationPort {
 public:
  void requestActiveAPNS(platform::Dictionary fields, std::function<void(bool)> ended) override {
    // Builds both callbacks from the one `ended`: each keeps its own copy, ignores the request it
    // is given and reports its fixed result, so answer(false) ends in ended(false). `ended` must
    // hold a callable, since calling an empty std::function throws.
    auto answer = [ended](bool took) { return [ended, took](platform::HttpRequest&) { ended(took); }; };
    APNSHelper::Instance().requestActiveAPNS(nullptr, nullptr, answer(true), answer(false), fields);
  }
  void requestDeactiveAPNS(platform::Dictionary fields) override {
    // With null passed for the callbacks, the port's caller gets no word of the outcome.
    APNSHelper::Instance().requestDeactiveAPNS(nullptr, nullptr, nullptr, fields);
  }
};

}  // namespace

void installMessagesModule() {
  nightMessagesPort().install(std::make_shared<MessagesNightMessages>());
  pushMessageListCheckPort().install(std::make_shared<PushMessageListCheck>());
  pushRegistrationPort().install(std::make_shared<PushRegistration>());
}
