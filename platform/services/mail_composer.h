#pragma once
// The system's mail composer: the application fills in the fields, presents it, and hears the
// result from its delegate. Presented, it shows its sheet over the key window (mail_composer_sheet.h),
// where the person sends or cancels; the application's dismissal takes the sheet away. No mail
// leaves the machine: a send succeeds unless the simulated device's sends are made to fail.
// Whether the device can send mail is configuration (false by default: this machine has no mail
// account set up). Calls are recorded (service "mail"). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

class MailComposer;
class MailComposerSheet;

// The phone's numbering.
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposerDelegate {
 public:
  virtual ~MailComposerDelegate() = default;
  virtual void mailComposerDidFinish(MailComposer&, MailComposeResult, const std::string& /*error*/) {}
};

struct MailAttachment {
  Data data;
  std::string mimeType;
  std::string fileName;
};

class MailComposer : public std::enable_shared_from_this<MailComposer> {
 public:
  static bool canSendMail();
  static void setCanSendMail(bool can);
  // Whether sends succeed (true by default), and the error of a failing one.
  static void setSendsSucceed(bool succeed, std::string error = "the mail server did not answer");

  static std::shared_ptr<MailComposer> create();

  // Not owned: clear it before the delegate goes away.
  void setDelegate(MailComposerDelegate* delegate) { delegate_ = delegate; }
  MailComposerDelegate* delegate() const { return delegate_; }

  void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
  void setCcRecipients(std::vector<std::string> recipients) { cc_ = std::move(recipients); }
  void setBccRecipients(std::vector<std::string> recipients) { bcc_ = std::move(recipients); }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  void setMessageBody(std::string body, bool isHTML);
  void addAttachment(MailAttachment attachment) { attachments_.push_back(std::move(attachment)); }

  const std::vector<std::string>& toRecipients() const { return to_; }
  const std::vector<std::string>& ccRecipients() const { return cc_; }
  const std::vector<std::string>& bccRecipients() const { return bcc_; }
  const std::string& subject() const { return subject_; }
  const std::string& messageBody() const { return body_; }
  bool isHTML() const { return isHTML_; }
  const std::vector<MailAttachment>& attachments() const { return attachments_; }

  // Records the composer with every field; the controller is only compared.
  void present(const void* presenter, bool animated);
  void dismiss(bool animated);
  bool isPresented() const;
  static std::shared_ptr<MailComposer> presented();

  // The person ends the composer: the delegate hears the result on a later turn of the main loop.
  void finish(MailComposeResult result, std::string error = {});
  // The person sends the mail: finished as sent, or as failed when sends fail.
  void send();
  // The sheet shown while presented over a window; null otherwise.
  const std::shared_ptr<MailComposerSheet>& sheet() const { return sheet_; }

  MailComposer(const MailComposer&) = delete;
  MailComposer& operator=(const MailComposer&) = delete;

 private:
  MailComposer() = default;

  MailComposerDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  std::vector<std::string> to_, cc_, bcc_;
  std::string subject_;
  std::string body_;
  bool isHTML_ = false;
  std::vector<MailAttachment> attachments_;
  std::shared_ptr<MailComposerSheet> sheet_;
};

}  // namespace platform
