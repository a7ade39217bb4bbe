/*
 * Keeps one process-wide state for text messaging, whether it is allowed and which composer is
 * presented, and records presenting, dismissing and finishing in the service journal. Presenting
 * takes the single slot and dismissing frees it, while finish leaves the slot alone and only posts
 * the result to the delegate.
 */
#include "platform/services/message_composer.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kMessageComposerService = "sms";

struct MessageState {
  bool canSend = false;
  std::weak_ptr<MessageComposer> presented;
};

// Built on first use and never deleted. The reset assigns fresh values into the same object, so
// the pointer it captured stays valid.
MessageState& messageState() {
  static MessageState* instance = [] {
    auto* created = new MessageState;
    registerReset("services.sms", [created] { *created = {}; });
    return created;
  }();
  return *instance;
}

const char* resultName(MessageComposeResult result) {
  switch (result) {
    case MessageComposeResult::Cancelled: return "cancelled";
    case MessageComposeResult::Sent: return "sent";
    case MessageComposeResult::Failed: return "failed";
  }
  // Reached only by a value outside the three enumerators, for instance one cast from another
  // integer.
  return "";
}

}  // namespace

bool MessageComposer::canSendText() { return messageState().canSend; }

void MessageComposer::setCanSendText(bool can) { messageState().canSend = can; }

std::shared_ptr<MessageComposer> MessageComposer::create() {
  return std::shared_ptr<MessageComposer>(new MessageComposer);
}

void MessageComposer::present(const void* presenter, bool animated) {
  recordServiceCall(kMessageComposerService, "present",
                    {{"recipients", textArray(recipients_)},
                     {"body", body_},
                     {"presenter", presenter != nullptr},
                     {"animated", animated}});
  // A weak reference: presenting does not keep the composer alive, and a destroyed one reads as
  // not presented. A second present simply replaces the first.
  messageState().presented = weak_from_this();
}

void MessageComposer::dismiss(bool animated) {
  recordServiceCall(kMessageComposerService, "dismiss", {{"animated", animated}});
  // Dismissing a composer that another has already replaced must not clear the newer one's slot.
  if (isPresented()) messageState().presented.reset();
}

bool MessageComposer::isPresented() const { return messageState().presented.lock().get() == this; }

std::shared_ptr<MessageComposer> MessageComposer::presented() { return messageState().presented.lock(); }

void MessageComposer::finish(MessageComposeResult result) {
  recordServiceCall(kMessageComposerService, "finish", {{"result", resultName(result)}});
  // The posted task neither prolongs the composer's life nor fixes the delegate. Both are looked
  // up when it runs, so a delegate cleared in the meantime is not called.
  std::weak_ptr<MessageComposer> weak = weak_from_this();
  RunLoop::main().post([weak, result] {
    auto composer = weak.lock();
    if (composer && composer->delegate_) composer->delegate_->messageComposerDidFinish(*composer, result);
  });
}

}  // namespace platform
