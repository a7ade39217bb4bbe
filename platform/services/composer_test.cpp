/*
 * Exercises the mail and message composers from creation to the results their delegates hear.
 * Presenting is checked through the service journal, which holds the fields as recorded, and
 * results through small delegates that collect them in order. The first and third tests call
 * finish directly and then drain the main run loop, since a result waits there until the loop
 * runs. The second test reaches the same delegate through taps on the sheet in a real window.
 */
#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/services/mail_composer.h"
#include "platform/services/mail_composer_sheet.h"
#include "platform/services/message_composer.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Keeps the results in the order they arrive and drops the error text, which the sheet test checks
// with its own delegate.
struct MailLog : MailComposerDelegate {
  std::vector<MailComposeResult> results;
  void mailComposerDidFinish(MailComposer&, MailComposeResult result, const std::string&) override {
    results.push_back(result);
  }
};

struct MessageLog : MessageComposerDelegate {
  std::vector<MessageComposeResult> results;
  void messageComposerDidFinish(MessageComposer&, MessageComposeResult result) override { results.push_back(result); }
};

TEST(MailComposer, PresentRecordsEveryFieldAndResultsArriveOnTheMainLoop) {
  // The flag has to read false before it is set, so this check depends on no earlier code in the
  // same environment having turned mail on.
  EXPECT_FALSE(MailComposer::canSendMail());
  MailComposer::setCanSendMail(true);
  EXPECT_TRUE(MailComposer::canSendMail());

  MailLog log;
  auto mail = MailComposer::create();
  mail->setDelegate(&log);
  mail->setToRecipients({"support@example.test"});
  mail->setCcRecipients({"cc@example.test"});
  mail->setBccRecipients({"bcc1@example.test", "bcc2@example.test"});
  mail->setSubject("A question on 4.2");
  mail->setMessageBody("<b>body</b>", true);
  mail->addAttachment({Data{1, 2, 3, 4}, "image/png", "shot.png"});
  // Used for its address alone: present takes it as the presenter, and this test makes no window
  // for a sheet to slide over.
  int controller = 0;
  mail->present(&controller, true);
  EXPECT_EQ(MailComposer::presented(), mail);

  const auto presented = ServiceJournal::shared().calls("mail", "present");
  // An assertion that stops the test, because presented[0] below would read past the end of an
  // empty list.
  ASSERT_EQ(presented.size(), 1u);
  const Dictionary& fields = presented[0].arguments;
  EXPECT_EQ(valueFor(fields, "to"), Value::array({"support@example.test"}));
  EXPECT_EQ(valueFor(fields, "bcc").count(), 2u);
  EXPECT_EQ(valueFor(fields, "subject"), Value("A question on 4.2"));
  EXPECT_EQ(valueFor(fields, "isHTML"), Value(true));
  const Value attachment = valueFor(fields, "attachments")[0];
  EXPECT_EQ(attachment["mimeType"], Value("image/png"));
  EXPECT_EQ(attachment["fileName"], Value("shot.png"));
  EXPECT_EQ(attachment["data"], Value(Data{1, 2, 3, 4}));

  // One composer may finish several times before it is dismissed; each call queues its own result,
  // and none replaces an earlier one.
  for (MailComposeResult result :
       {MailComposeResult::Cancelled, MailComposeResult::Saved, MailComposeResult::Sent, MailComposeResult::Failed}) {
    mail->finish(result);
  }
  // Still empty here because finish only queues. A delegate called directly from finish would
  // already hold four results and fail this check.
  EXPECT_TRUE(log.results.empty());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log.results, (std::vector<MailComposeResult>{MailComposeResult::Cancelled, MailComposeResult::Saved,
                                                          MailComposeResult::Sent, MailComposeResult::Failed}));
  mail->dismiss(true);
  EXPECT_FALSE(MailComposer::presented());
}

// Presented over a window, the composer shows its sheet with what the application filled in; the
// person's Send ends it as sent, or as failed with the error while sends fail, Cancel as cancelled,
// and the application's dismissal takes the sheet away.
TEST(MailComposer, ItsSheetShowsTheMailAndSendsOrCancelsAsThePersonTaps) {
  // One window serves all the cases, so each pass must take its sheet away again or the next would
  // find the old text still showing.
  auto window = std::make_shared<Window>();
  window->setRootViewController(std::make_shared<ViewController>());
  window->makeKeyAndVisible();
  testing::UserPath person;
  struct Case {
    bool sendsSucceed;
    const char* button;
    MailComposeResult result;
    const char* error;
  };
  const Case cases[] = {{true, "Send", MailComposeResult::Sent, ""},
                        {false, "Send", MailComposeResult::Failed, "the mail server did not answer"},
                        {true, "Cancel", MailComposeResult::Cancelled, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.sendsSucceed ? "" : ", failing"));
    // Set on every pass because the flag outlives the composer: without it the failing second case
    // would carry over into the third.
    MailComposer::setSendsSucceed(c.sendsSucceed);
    // Dismisses from inside the callback, as an application would. Being local to the loop body,
    // it starts each case with no results, which the count of one below relies on.
    struct Heard : MailComposerDelegate {
      std::vector<std::pair<MailComposeResult, std::string>> results;
      void mailComposerDidFinish(MailComposer& mail, MailComposeResult result, const std::string& error) override {
        results.emplace_back(result, error);
        mail.dismiss(true);
      }
    } heard;
    auto mail = MailComposer::create();
    mail->setDelegate(&heard);
    mail->setToRecipients({"support@example.test", "help@example.test"});
    mail->setSubject("Feedback");
    mail->setMessageBody("\n\nModel: iPhone5,2", false);
    mail->present(window->rootViewController().get(), true);
    // Text and buttons are looked up on screen, so the sheet must have finished moving before the
    // checks and the tap.
    ASSERT_TRUE(testing::settleFor(1));  // it has slid up
    ASSERT_TRUE(mail->sheet());
    EXPECT_TRUE(person.shows("To: support@example.test, help@example.test"));
    EXPECT_TRUE(person.shows("Subject: Feedback"));
    EXPECT_EQ(mail->sheet()->bodyView()->text(), "\n\nModel: iPhone5,2");
    person.tap(c.button);
    // Gives the tap time to reach the delegate, and the dismissal made there time to finish,
    // before the sheet is expected gone.
    ASSERT_TRUE(testing::settleFor(1));
    ASSERT_EQ(heard.results.size(), 1u);
    EXPECT_EQ(heard.results[0], std::make_pair(c.result, std::string(c.error)));
    // The test still holds the composer, so it is the dismissal that clears the sheet, not the
    // composer's release.
    EXPECT_FALSE(mail->sheet());
    EXPECT_FALSE(person.shows("Subject: Feedback")) << "the sheet went with the dismissal";
  }
}

TEST(MessageComposer, RecipientsBodyAndResults) {
  EXPECT_FALSE(MessageComposer::canSendText());
  MessageComposer::setCanSendText(true);
  MessageLog log;
  auto sms = MessageComposer::create();
  sms->setDelegate(&log);
  sms->setRecipients({"10086"});
  sms->setBody("Charged to 100%");
  // A null presenter is accepted: the composer still becomes the presented one and the call is
  // still recorded.
  sms->present(nullptr, true);
  ASSERT_EQ(MessageComposer::presented(), sms);
  const auto presented = ServiceJournal::shared().calls("sms", "present");
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(valueFor(presented[0].arguments, "body"), Value("Charged to 100%"));
  EXPECT_EQ(valueFor(presented[0].arguments, "recipients"), Value::array({"10086"}));

  sms->finish(MessageComposeResult::Sent);
  // This composer queues a result and is released before the loop runs. Its delegate is still
  // alive, so a result missing from the log shows that the release cancelled the delivery; sms,
  // still held, delivers its own.
  auto gone = MessageComposer::create();
  gone->setDelegate(&log);
  gone->finish(MessageComposeResult::Failed);
  gone.reset();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log.results, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
}

}  // namespace
}  // namespace platform
