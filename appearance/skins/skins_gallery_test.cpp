// Pictures of the skin screens for people to look at, in Chinese and in English on the 3.5- and
// 4-inch screens: the list with skins in every state, edit mode, the no-network and checking rows,
// the mobile-data question, and the preview with its three pages. They go to
// gallery/skins_<screen>_<height>_<language>.png under the folder the tests run in.

#include "appearance/skins/skin_preview_view.h"
#include "appearance/skins/skin_screens_test_support.h"
#include "common/widgets/page_controls.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/snapshot.h"

namespace {

using namespace skins_testing;

class SkinsGallery : public SkinScreensTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SkinScreensTest::SetUp();
    useLanguage(GetParam());
    // The application's navigation bars wear the skin's picture.
    UINavigationBar_Additions::initImageDictionary();
  }

  void save(const std::string& screen, double height) {
    settleScreens();
    const std::string size = height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(
        platform::testing::galleryPicturePath("skins_" + screen + "_" + size + "_" + GetParam() + ".png")));
  }

  // Two installed skins (one current) and four offered ones in states 2, 3 at 40 %, 4 at 60 % and 6.
  void fillEveryState() {
    install("a_sky", "sky", "Sky");
    install("b_night", "night", "Night");
    ASSERT_TRUE(SkinManager::sharedManager().initialize());
    SkinManager::sharedManager().setSkin(SkinManager::sharedManager().localSkins()[2]);
    const std::pair<const char*, const char*> looks[] = {{"prism", "Prism"}, {"ember", "Ember"}, {"sky", "Sky 2"}, {"night", "Night 2"}};
    std::vector<std::shared_ptr<SkinOnlineObject>> offered;
    for (const auto& [look, name] : looks) {
      platform::Value entry = skinEntry(server, std::string(look) + "_more", name, look, 3 << 20);
      entry.set("ic", server.url("/pics/" + std::string(look) + "_icon.png"));
      SkinDownloads::shared().mergeRemoteList(*platform::writeJSON(platform::Value::array({entry})));
    }
    platform::testing::settle();
    const auto& remote = SkinManager::sharedManager().remoteSkins();
    ASSERT_EQ(remote.size(), 4u);
    remote[1]->setSkinState(kSkinStateDownloading);
    remote[1]->setDownloadPercent(0.4f);
    remote[2]->setSkinState(kSkinStatePaused);
    remote[2]->setDownloadPercent(0.6f);
    remote[3]->setSkinState(kSkinStateUnpacking);
  }
};

TEST_P(SkinsGallery, TheListInEveryStateAndInEditMode) {
  fillEveryState();
  for (double height : {480.0, 568.0}) {
    useScreen(height);
    showList();
    EXPECT_EQ(row(1, 0).tile(1).bottomButton().currentTitle(), "暂停下载");
    EXPECT_FALSE(row(1, 0).tile(3).activityView().isHidden());
    save("list", height);
    list->rightButtonPressed();
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    save("list_edit", height);
  }
}

TEST_P(SkinsGallery, TheNoNetworkAndCheckingRowsAndTheMobileDataQuestion) {
  for (double height : {480.0, 568.0}) {
    useScreen(height);
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    showList();
    save("list_no_network", height);
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    list->reachabilityChanged();
    save("list_checking", height);
  }
  auto skin = offer("sky", "Sky", 5 << 20);
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  for (double height : {480.0, 568.0}) {
    useScreen(height);
    showList();
    row(1, 0).tile(0).bottomButtonPressed();
    ASSERT_TRUE(list->prepareDownloadAlert());
    save("mobile_data_question", height);
    list->prepareDownloadAlert()->dismissWithClickedButtonIndex(0, false);
  }
}

TEST_P(SkinsGallery, ThePreviewWithItsThreePages) {
  auto skin = offer("sky", "Sky", 3 << 20);
  for (double height : {480.0, 568.0}) {
    useScreen(height);
    showList();
    row(1, 0).tile(0).iconButtonPressed();
    settleScreens();
    auto preview = std::dynamic_pointer_cast<SkinPreviewViewController>(navigation->topViewController());
    ASSERT_TRUE(preview);
    settleScreens();
    EXPECT_TRUE(preview->page(0)->hasPicture());
    save("preview", height);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SkinsGallery, ::testing::Values("zh-Hans", "en"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.param == std::string("en") ? std::string("English") : std::string("Chinese");
                         });

}  // namespace
