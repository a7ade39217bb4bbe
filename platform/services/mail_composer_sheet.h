#pragma once
// What the person sees of the mail composer: the recipients, the subject and the body the
// application filled in, under a bar with Cancel and Send. Send ends the composer as sent, or as
// failed when the simulated device's sends fail (MailComposer::setSendsSucceed); Cancel ends it
// as cancelled. The application dismisses the composer, which takes the sheet away. Main thread only.

#include <memory>

#include "platform/ui/sheet_controller.h"

namespace platform {

class MailComposer;
class TextView;

class MailComposerSheet : public SheetController {
 public:
  explicit MailComposerSheet(const std::shared_ptr<MailComposer>& composer);

  const std::shared_ptr<TextView>& bodyView() const { return bodyView_; }

 protected:
  void buildContent() override;
  void leftButtonTapped() override;
  void rightButtonTapped() override;

 private:
  std::weak_ptr<MailComposer> composer_;
  std::shared_ptr<TextView> bodyView_;
};

}  // namespace platform
