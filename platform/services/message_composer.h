#pragma once
// The system's short-message composer: recipients and a body, presented, with the result from its
// delegate. No message leaves the machine; whether the device can send text is configuration
// (false by default: this machine is no phone), and the host or a test gives the person's result.
// Calls are recorded (service "sms"). Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class MessageComposer;

// The phone's numbering.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposerDelegate {
 public:
  virtual ~MessageComposerDelegate() = default;
  virtual void messageComposerDidFinish(MessageComposer&, MessageComposeResult) {}
};

class MessageComposer : public std::enable_shared_from_this<MessageComposer> {
 public:
  static bool canSendText();
  static void setCanSendText(bool can);

  static std::shared_ptr<MessageComposer> create();

  // Not owned: clear it before the delegate goes away.
  void setDelegate(MessageComposerDelegate* delegate) { delegate_ = delegate; }
  MessageComposerDelegate* delegate() const { return delegate_; }

  void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
  void setBody(std::string body) { body_ = std::move(body); }
  const std::vector<std::string>& recipients() const { return recipients_; }
  const std::string& body() const { return body_; }

  void present(const void* presenter, bool animated);
  void dismiss(bool animated);
  bool isPresented() const;
  static std::shared_ptr<MessageComposer> presented();

  // The person ends the composer: the delegate hears the result on a later turn of the main loop.
  void finish(MessageComposeResult result);

  MessageComposer(const MessageComposer&) = delete;
  MessageComposer& operator=(const MessageComposer&) = delete;

 private:
  MessageComposer() = default;

  MessageComposerDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  std::vector<std::string> recipients_;
  std::string body_;
};

}  // namespace platform
