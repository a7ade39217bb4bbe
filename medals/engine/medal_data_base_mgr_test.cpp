#include "medals/engine/medal_data_base_mgr.h"

#include <gtest/gtest.h>

#include "medals/engine/medal_event_types.h"
#include "medals/medals_test_support.h"
#include "medals/store/remote_medals_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/graphics/image.h"
#include "platform/testing/http_test_server.h"

using platform::Value;

namespace {

using namespace medals_testing;
namespace key = medal_counter;

class MedalDataBaseMgrTest : public MedalsTest {
 protected:
  void SetUp() override {
    MedalsTest::SetUp();
    CvnApp::currentApp().initialize();  // the application's version, which a server medal's "rsav" is compared with
    std::optional<platform::Data> png = platform::Image::fromPixels(platform::PixelBuffer::make(4, 4))->pngData();
    server.route("/medal.png", platform::testing::Reply{.body = std::string(png->begin(), png->end())});
    ASSERT_TRUE(keepMedalPictures({server.url("/medal.png")}));
  }

  // A server medal in its window, its pictures cached, won by one rule on one event type.
  Value serverMedal(int id, int event, const char* rule) {
    const double now = platform::nowSince1970();
    return Value::dictionary(
        {{"id", id},
         {"rn", Value::dictionary({{"default", "Owl"}})},
         {"re", Value::array({Value::dictionary({{"t", 1}, {"p", rule}, {"e", event}, {"i.s", false}})})},
         {"ret", now - 3600},
         {"rit", now + 86400},
         {"rip", server.url("/medal.png")},
         {"rlip", server.url("/medal.png")},
         {"rbip", ""},
         {"rsav", "4.0"}});
  }

  static std::vector<int> serverMedalsWon() {
    std::vector<int> ids;
    for (const auto& record : UiMedalsMgr::sharedSingleton().allRemoteMedals()) ids.push_back(record->medalSubId());
    return ids;
  }

  platform::testing::HttpTestServer server;
};

TEST_F(MedalDataBaseMgrTest, ServerMedalsHearAnEventDuringItsPostAndTheEngineOnALaterTurn) {
  RemoteMedalsMgr::sharedSingleton().addRemoteMedals(
      {std::make_shared<RemoteMedalAbstract>(serverMedal(1, MedalEventBoost, "environment.useQuicken_All >= 1")),
       std::make_shared<RemoteMedalAbstract>(
           serverMedal(2, MedalEventAdClick, "environment.useQuicken_All == 0 AND event.p3 == 'ad'"))});
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  counters().setCount(key::useQuicken_All, 1);
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventBoost, 0, 0);
  EXPECT_EQ(serverMedalsWon(), std::vector<int>{1}) << "during the post";
  counters().setCount(key::useQuicken_All, 0);
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventAdClick, 0, 0, Value("ad"));
  EXPECT_EQ(serverMedalsWon(), (std::vector<int>{1, 2})) << "on the live counters, with the third parameter";
  EXPECT_TRUE(store.allLocalMedals().empty()) << "before the engine";
  settle();
  EXPECT_EQ(store.allLocalMedals().size(), 1u) << "judged on the copy of the post";
}

}  // namespace
