/*
 * Checks the shared journal through recordServiceCall: what the service and name filters return,
 * which text reaches the log, and which calls are kept past capacity. Both tests count calls in
 * one process-wide journal, so the first needs it empty at the start.
 */
#include "platform/services/service_journal.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"

namespace platform {
namespace {

TEST(ServiceJournal, RecordsFilterAndGoToTheLogOnOneLine) {
  LogCapture capture;
  recordServiceCall("mail", "present", {{"to", Value::array({"a@example.test"})}, {"body", Data(5, 0)}});
  recordServiceCall("sms", "present");
  recordServiceCall("mail", "finish", {{"result", "sent"}});

  EXPECT_EQ(ServiceJournal::shared().calls().size(), 3u);
  EXPECT_EQ(ServiceJournal::shared().calls("mail").size(), 2u);
  ASSERT_EQ(ServiceJournal::shared().calls("mail", "finish").size(), 1u);
  // Arguments are listed by key, body before to, although the call gave to first.
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"services: mail.present body=<5 bytes>, to=(a@example.test)",
                                                       "services: sms.present", "services: mail.finish result=sent"}));
}

TEST(ServiceJournal, KeepsOnlyTheMostRecentCalls) {
  LogCapture quiet;
  for (std::size_t i = 0; i < kServiceJournalCapacity + 5; ++i) recordServiceCall("events", "logEvent", {{"n", i}});
  const std::vector<ServiceCall> calls = ServiceJournal::shared().calls();
  ASSERT_EQ(calls.size(), kServiceJournalCapacity);
  // The loop records 0 to 2004; the five oldest, 0 to 4, are dropped.
  EXPECT_EQ(valueFor(calls.front().arguments, "n"), Value(5));
  ServiceJournal::shared().clear();
  EXPECT_TRUE(ServiceJournal::shared().calls().empty());
}

}  // namespace
}  // namespace platform
