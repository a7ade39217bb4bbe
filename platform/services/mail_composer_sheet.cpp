/*
 * Lays out a read-only preview of a mail composer and turns its two bar buttons into calls on that
 * composer. The constructor works out the bar's texts, and buildContent later reads the
 * recipients, subject and body to fill the sheet. The sheet holds the composer weakly, so each
 * method locks it first and does nothing once the composer is gone.
 */
#include "platform/services/mail_composer_sheet.h"

#include <string>
#include <vector>

#include "platform/foundation/string_table.h"
#include "platform/services/mail_composer.h"
#include "platform/ui/label.h"
#include "platform/ui/text_view.h"

namespace platform {

namespace {

constexpr double kFieldHeight = 44;

// Puts ", " before each address except while the text is still empty: "a@x" and "b@x" give "a@x,
// b@x", and an empty list gives "".
std::string joined(const std::vector<std::string>& addresses) {
  std::string text;
  for (const std::string& address : addresses) text += (text.empty() ? "" : ", ") + address;
  return text;
}

// Accepts a null composer, which gets the same default title as an empty subject. The title is
// worked out once, during construction.
std::string sheetTitle(const std::shared_ptr<MailComposer>& composer) {
  if (composer && !composer->subject().empty()) return composer->subject();
  return localizedString("mail_sheet_title", "New Message");
}

// One field of the heading: its name in grey, then its value, over a hairline.
void addField(View& sheet, double y, const std::string& name, const std::string& value) {
  const double width = sheet.bounds().width();
  auto label = std::make_shared<Label>(Rect(15, y, width - 30, kFieldHeight));
  label->setFont(Font::systemFont(15));
  label->setTextColor(Color::fromRGB255(142, 142, 147));
  label->setBackgroundColor(Color::clearColor());
  label->setText(name + " " + value);
  label->setLineBreakMode(LineBreakMode::TruncateTail);
  sheet.addSubview(label);
  // The hairline fills the last half point of the field: with y = 0 it covers 43.5 to 44, so the
  // next field can start at 44 without overlap. It begins at 15 like the label but runs on to the
  // right edge.
  auto line = std::make_shared<View>(Rect(15, y + kFieldHeight - 0.5, width - 15, 0.5));
  line->setBackgroundColor(Color::fromRGB255(200, 199, 204));
  sheet.addSubview(line);
}

}  // namespace

MailComposerSheet::MailComposerSheet(const std::shared_ptr<MailComposer>& composer)
    : SheetController(sheetTitle(composer), localizedString("mail_sheet_cancel", "Cancel"),
                      localizedString("mail_sheet_send", "Send")),
      composer_(composer) {}

void MailComposerSheet::buildContent() {
  std::shared_ptr<MailComposer> composer = composer_.lock();
  if (!composer) return;
  std::shared_ptr<View> root = view();
  root->setBackgroundColor(Color::whiteColor());
  const Rect area = contentFrame();
  addField(*root, area.minY(), localizedString("mail_sheet_to", "To:"), joined(composer->toRecipients()));
  addField(*root, area.minY() + kFieldHeight, localizedString("mail_sheet_subject", "Subject:"), composer->subject());
  // The body starts below the two fields, 88 points under the top of the content area, and takes
  // the height that is left.
  const double bodyTop = area.minY() + 2 * kFieldHeight;
  bodyView_ = std::make_shared<TextView>(Rect(10, bodyTop, area.width() - 20, area.maxY() - bodyTop));
  bodyView_->setFont(Font::systemFont(15));
  bodyView_->setText(composer->messageBody());
  bodyView_->setEditable(false);
  bodyView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  root->addSubview(bodyView_);
}

void MailComposerSheet::leftButtonTapped() {
  if (auto composer = composer_.lock()) composer->finish(MailComposeResult::Cancelled);
}

void MailComposerSheet::rightButtonTapped() {
  if (auto composer = composer_.lock()) composer->send();
}

}  // namespace platform
