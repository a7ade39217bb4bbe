/*
 * Simulates the system's mail composer. A composer collects the message, present records it and
 * puts up a sheet, and send or finish reports a result that reaches the delegate on a later turn
 * of the main loop. Finishing does not take the sheet away; that needs a call to dismiss. All
 * composers share one state, which holds the device's settings and a weak reference to the
 * composer presented last.
 */
#include "platform/services/mail_composer.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/mail_composer_sheet.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kMailComposerService = "mail";

struct MailState {
  bool canSend = false;
  bool sendsSucceed = true;
  std::string sendError;
  std::weak_ptr<MailComposer> presented;
};

MailState& mailState() {
  // Created on first use and never deleted, so the pointer captured by the reset stays valid. The
  // reset assigns a fresh state, which brings back the defaults and forgets the presented
  // composer.
  static MailState* instance = [] {
    auto* created = new MailState;
    registerReset("services.mail", [created] { *created = {}; });
    return created;
  }();
  return *instance;
}

const char* resultName(MailComposeResult result) {
  switch (result) {
    case MailComposeResult::Cancelled: return "cancelled";
    case MailComposeResult::Saved: return "saved";
    case MailComposeResult::Sent: return "sent";
    case MailComposeResult::Failed: return "failed";
  }
  return "";
}

Array describeAttachments(const std::vector<MailAttachment>& attachments) {
  Array described;
  for (const MailAttachment& a : attachments) {
    described.push_back(Value::dictionary({{"data", a.data}, {"mimeType", a.mimeType}, {"fileName", a.fileName}}));
  }
  return described;
}

}  // namespace

bool MailComposer::canSendMail() { return mailState().canSend; }

void MailComposer::setCanSendMail(bool can) { mailState().canSend = can; }

void MailComposer::setSendsSucceed(bool succeed, std::string error) {
  mailState().sendsSucceed = succeed;
  mailState().sendError = std::move(error);
}

// The constructor is private, so make_shared cannot reach it. Composers must be owned by a
// shared_ptr, because present and finish take pointers from this.
std::shared_ptr<MailComposer> MailComposer::create() { return std::shared_ptr<MailComposer>(new MailComposer); }

void MailComposer::setMessageBody(std::string body, bool isHTML) {
  body_ = std::move(body);
  isHTML_ = isHTML;
}

void MailComposer::present(const void* presenter, bool animated) {
  recordServiceCall(kMailComposerService, "present",
                    {{"to", textArray(to_)},
                     {"cc", textArray(cc_)},
                     {"bcc", textArray(bcc_)},
                     {"subject", subject_},
                     {"body", body_},
                     {"isHTML", isHTML_},
                     {"attachments", describeAttachments(attachments_)},
                     {"presenter", presenter != nullptr},
                     {"animated", animated}});
  // Set even when no sheet can be shown, so isPresented does not depend on a window.
  mailState().presented = weak_from_this();
  // Presenting again is recorded, but a sheet already up is kept and no second one is made.
  if (sheet_) return;
  auto sheet = std::make_shared<MailComposerSheet>(shared_from_this());
  if (sheet->presentOverKeyWindow(animated)) sheet_ = std::move(sheet);
}

void MailComposer::dismiss(bool animated) {
  recordServiceCall(kMailComposerService, "dismiss", {{"animated", animated}});
  // Dismissing an older composer must not clear a newer one that was presented after it.
  if (isPresented()) mailState().presented.reset();
  // The move empties sheet_ before the sheet is dismissed, and the local pointer keeps the sheet
  // alive during that call.
  if (std::shared_ptr<MailComposerSheet> sheet = std::move(sheet_)) sheet->dismissSheet(animated);
}

bool MailComposer::isPresented() const { return mailState().presented.lock().get() == this; }

std::shared_ptr<MailComposer> MailComposer::presented() { return mailState().presented.lock(); }

void MailComposer::send() {
  const MailState& state = mailState();
  if (state.sendsSucceed) {
    finish(MailComposeResult::Sent);
  } else {
    finish(MailComposeResult::Failed, state.sendError);
  }
}

void MailComposer::finish(MailComposeResult result, std::string error) {
  recordServiceCall(kMailComposerService, "finish", {{"result", resultName(result)}, {"error", error}});
  std::weak_ptr<MailComposer> weak = weak_from_this();
  // The weak pointer lets the composer go away before the turn comes, in which case nothing is
  // called. The delegate is read only then, so one cleared in the meantime is not called either.
  RunLoop::main().post([weak, result, error = std::move(error)] {
    auto composer = weak.lock();
    if (composer && composer->delegate_) composer->delegate_->mailComposerDidFinish(*composer, result, error);
  });
}

}  // namespace platform
