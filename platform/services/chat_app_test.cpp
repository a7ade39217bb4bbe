/*
 * Drives the shared ChatApp as both the application and the chat app, and checks results in two
 * places: the handler's log for what was delivered and the service journal for what was recorded.
 * Posted callbacks arrive only when a test runs the main loop, so the tests check for silence
 * before runUntilIdle and for the delivery after it.
 */
#include "platform/services/chat_app.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"

namespace platform {
namespace {

// Keeps copies in order of arrival, so tests can match each response to its send.
struct HandlerLog : ChatAppHandler {
  std::vector<ChatContentRequest> requests;
  std::vector<ChatSendResponse> responses;
  void chatAppRequestsContent(const ChatContentRequest& request) override { requests.push_back(request); }
  void chatAppResponded(const ChatSendResponse& response) override { responses.push_back(response); }
};

ChatMediaMessage linkMessage() {
  // The 100-byte thumbnail is far below the limit, and its size is looked for again in the
  // journal.
  return {"Title", "Body", Data(100, 1), ChatAppExtendObject{"https://example.test/app", "", {}}};
}

class ChatAppTest : public ::testing::Test {
 protected:
  // Brings the shared object to a state where a well-formed send succeeds; each test then changes
  // only what it is about.
  void SetUp() override {
    chat.registerApp("wx0123456789abcdef");
    chat.setInstalled(true);
    chat.setHandler(&handler);
  }
  ChatApp& chat = ChatApp::shared();
  HandlerLog handler;
};

TEST_F(ChatAppTest, SendIsHandedOffOnlyWhenItCanGo) {
  // A null refusal means the send must go. The refused cases each break one condition, so the
  // expected reason does not depend on the order of the checks. The last thumbnail has exactly the
  // limit's size, the smallest that is refused.
  const struct {
    const char* name;
    bool installed;
    bool supported;
    ChatSendRequest request;
    const char* refusal;
  } cases[] = {
      {"link to the timeline", true, true, {false, "", linkMessage(), ChatScene::Timeline}, nullptr},
      {"image to a chat", true, true, {false, "", {"", "", {}, ChatImageObject{Data(10, 7)}}, ChatScene::Session}, nullptr},
      {"text", true, true, {true, "hello", {}, ChatScene::Session}, nullptr},
      {"not installed", false, true, {true, "hello", {}, ChatScene::Session}, "not installed"},
      {"too old", true, false, {true, "hello", {}, ChatScene::Session}, "interface not supported"},
      {"empty text", true, true, {true, "", {}, ChatScene::Session}, "nothing to send"},
      {"no media object", true, true, {false, "", {"t", "d", {}, {}}, ChatScene::Session}, "nothing to send"},
      {"thumbnail of 32 KB",
       true,
       true,
       {false, "", {"t", "d", Data(kChatThumbnailLimit, 0), ChatWebPageObject{"https://example.test"}}, ChatScene::Session},
       "thumbnail too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing for each case lets the test expect exactly one recorded send.
    ServiceJournal::shared().clear();
    // Both settings are written every time because the shared object would carry them over from
    // the previous case.
    chat.setInstalled(c.installed);
    chat.setAPISupported(c.supported);
    EXPECT_EQ(chat.sendRequest(c.request), c.refusal == nullptr);
    const auto sends = ServiceJournal::shared().calls("chatapp", "sendRequest");
    ASSERT_EQ(sends.size(), 1u);
    // The scene is recorded for refused sends as well.
    EXPECT_EQ(valueFor(sends[0].arguments, "scene"), Value(static_cast<int>(c.request.scene)));
    if (c.refusal) {
      EXPECT_EQ(valueFor(sends[0].arguments, "refusal"), Value(c.refusal));
    }
  }
}

TEST_F(ChatAppTest, ResponsesReachTheHandlerOnTheMainLoopWithTheSetCode) {
  ASSERT_TRUE(chat.sendRequest({false, "", linkMessage(), ChatScene::Session}));
  // Changed between the two sends while the first response is still queued: the first must keep
  // code 0, and only the second gets -2.
  chat.setResponseCode(-2, "cancelled");
  ASSERT_TRUE(chat.sendRequest({true, "second", {}, ChatScene::Timeline}));
  EXPECT_TRUE(handler.responses.empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(handler.responses.size(), 2u);
  EXPECT_EQ(handler.responses[0].errorCode, 0);
  EXPECT_EQ(handler.responses[1].errorCode, -2);
  EXPECT_EQ(handler.responses[1].errorText, "cancelled");

  const auto sent = ServiceJournal::shared().calls("chatapp", "sendRequest");
  const Value object = valueFor(sent[0].arguments, "object");
  EXPECT_EQ(object["kind"], Value("appextend"));
  EXPECT_EQ(object["url"], Value("https://example.test/app"));
  EXPECT_EQ(valueFor(sent[0].arguments, "thumbnail").data().size(), 100u);
}

TEST_F(ChatAppTest, ContentRequestIsAnsweredOnce) {
  EXPECT_FALSE(chat.sendResponse({false, "", linkMessage()})) << "nobody asked";
  chat.requestContent({"zh_CN", "CN"});
  // The request is still queued here, so neither the handler nor the pending flag has seen it.
  EXPECT_TRUE(handler.requests.empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(handler.requests.size(), 1u);
  EXPECT_EQ(handler.requests[0].language, "zh_CN");
  EXPECT_TRUE(chat.isContentRequestPending());
  EXPECT_TRUE(chat.sendResponse({false, "", linkMessage()}));
  EXPECT_FALSE(chat.isContentRequestPending());
  // The answer above used up the request, so the same message is now refused.
  EXPECT_FALSE(chat.sendResponse({false, "", linkMessage()}));
}

TEST_F(ChatAppTest, OpenURLIsOursByTheRegisteredScheme) {
  HandlerLog other;
  EXPECT_FALSE(chat.handleOpenURL("otherapp://oauth?code=1", &other));
  // An URL for another scheme must leave the fixture's handler in place.
  EXPECT_EQ(chat.handler(), &handler);
  EXPECT_TRUE(chat.handleOpenURL("wx0123456789abcdef://platformId=chat", &other));
  EXPECT_EQ(chat.handler(), &other);
  // The shared object must not keep a pointer to other, which is local to this test.
  chat.setHandler(nullptr);
  EXPECT_TRUE(chat.openApp());
  chat.setInstalled(false);
  EXPECT_FALSE(chat.openApp());
}

// Does without the fixture, whose SetUp would register and install. It relies on the shared object
// being in its default state, so changes made by earlier tests must have been reset.
TEST(ChatApp, NothingIsInstalledByDefaultAndUnregisteredSendsFail) {
  ChatApp& chat = ChatApp::shared();
  EXPECT_FALSE(chat.isAppInstalled());
  EXPECT_FALSE(chat.isAPISupported());
  // With the app installed and supported, the lack of a registration is the only thing left to
  // refuse the send.
  chat.setInstalled(true);
  EXPECT_FALSE(chat.sendRequest({true, "hello", {}, ChatScene::Session}));
  EXPECT_EQ(valueFor(ServiceJournal::shared().calls("chatapp", "sendRequest")[0].arguments, "refusal"),
            Value("not registered"));
  EXPECT_FALSE(chat.registerApp(""));
}

}  // namespace
}  // namespace platform
