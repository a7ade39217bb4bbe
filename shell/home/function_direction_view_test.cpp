// The guidance list: which rows it shows in which order, its emphasis and pulse, the promoted-app
// row's tap, and the end of its fade-in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/http_test_server.h"
#include "platform/ui/label.h"
#include "shell/home/function_direction_cell.h"
#include "shell/home/function_direction_data.h"
#include "shell/home/function_direction_table_view.h"
#include "shell/home/function_direction_view.h"
#include "shell/home/promoted_app_test_support.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/memory_boost_test_support.h"
#include "tools/storage/storage_helper.h"

namespace {

namespace Kind = FunctionDirectionKind;
using platform::Value;

class RecordingGuidanceDelegate final : public FunctionDirectionViewDelegate {
 public:
  std::vector<std::string> calls;
  void showUsefulTime() override { calls.push_back("usefulTime"); }
  void showOptimizeSavePowerView() override { calls.push_back("savePower"); }
  void showPhoneOperationCondition() override { calls.push_back("memory"); }
  void showChargingConditionMonthly() override { calls.push_back("monthly"); }
  void showConsumeItems() override { calls.push_back("apps"); }
  void showNewMedals() override { calls.push_back("medals"); }
  void showStorage() override { calls.push_back("storage"); }
  void showFreeMarketAppView(std::int32_t type, const Value& data) override {
    calls.push_back("market " + std::to_string(type) + " " + data["id"].stringValue());
  }
};

void useGuidanceSetting(const char* language, const char* systemVersion, bool cleaningModules) {
  platform::Languages::setPreferred({language});
  platform::dropLocalizedStringCache();
  platform::DeviceProfile profile;
  profile.modelIdentifier = "iPhone4,1";
  profile.model = "iPhone";
  profile.systemVersion = systemVersion;
  platform::Device::setProfile(profile);
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(std::make_shared<RemoteSwitchConfig>(
      Value::dictionary({{"i.s.c", cleaningModules ? 1 : 0}, {"i.s.a", 1}})));
}

TEST(FunctionDirectionViewTest, RowsFollowTheCleaningSwitchLanguageAndSystem) {
  struct Case {
    const char* language;
    const char* system;
    bool cleaning;
    std::vector<unsigned> order;
  } cases[] = {
      {"en", "6.1", false, {Kind::kUsefulTime, Kind::kNewMedals}},
      {"ja", "6.1", true,
       {Kind::kPhoneOperation, Kind::kStorage, Kind::kSavePower, Kind::kConsumeItems, Kind::kChargingMonthly,
        Kind::kUsefulTime, Kind::kNewMedals}},
      {"en", "4.3", true,
       {Kind::kPhoneOperation, Kind::kNewFreeApps, Kind::kSavePower, Kind::kConsumeItems, Kind::kChargingMonthly,
        Kind::kUsefulTime, Kind::kNewMedals}},
  };
  for (const Case& c : cases) {
    useGuidanceSetting(c.language, c.system, c.cleaning);
    auto list = std::make_shared<FunctionDirectionView>(platform::Rect(0, 150, 320, 300));
    EXPECT_EQ(list->displayOrder(), c.order) << c.language << " " << c.system;
    EXPECT_EQ(list->tableView().numberOfRowsInSection(0), static_cast<int>(c.order.size()));
  }
}

TEST(FunctionDirectionViewTest, RowsInTheWarningColourPulseButMonthlyChargingNever) {
  FunctionDirectionCell cell("row");
  const platform::Color warning = FunctionDirectionData::warningColor();
  struct Case {
    std::optional<platform::Color> color;
    const char* action;
    bool pulses;
  } cases[] = {{warning, "onAction_phoneOperationCondition", true},
               {warning, "onAction_chargingConditionMonthly", false},
               {platform::Color::whiteColor(), "onAction_showStorage", false},
               {std::nullopt, "onAction_consumItems", false},
               {warning, "onAction_newFreeApps", true}};
  for (const Case& c : cases) {
    cell.updateCell(nullptr, nullptr, "title", "explain", c.color, c.action);
    EXPECT_EQ(cell.isPulsing(), c.pulses) << c.action;
  }
}

TEST(FunctionDirectionViewTest, MemoryAndStorageRowsWarnWhenTheyNeedACleaning) {
  useGuidanceSetting("en", "6.1", true);
  auto readings = std::make_shared<memorytest::ScriptedMemory>(70, 30);
  MemBooster::sharedInstance().setMemorySource(readings);
  StorageHelper::setVolumeSource([] { return StorageVolumeFigures{16ull << 30, 1536ull * 1024 * 1024}; });
  auto list = std::make_shared<FunctionDirectionView>(platform::Rect(0, 150, 320, 300));
  const FunctionDirectionItem& memory = list->item(Kind::kPhoneOperation);
  EXPECT_EQ(memory.title, "Memory used 70%");
  EXPECT_EQ(memory.explainColor, FunctionDirectionData::warningColor());
  const FunctionDirectionItem& storage = list->item(Kind::kStorage);
  EXPECT_EQ(storage.title, "Free space 1.5GB");
  EXPECT_EQ(storage.explainColor, FunctionDirectionData::warningColor());  // never cleaned: a clean is due
  readings->set(50, 50);
  list->refreshView(Kind::kPhoneOperation);
  EXPECT_EQ(list->item(Kind::kPhoneOperation).explainColor, platform::Color::whiteColor());
}

// The memory row in the condition's words: "bad" in the warning colour while most of the memory is
// used, "good" in white once it is not, on the row the list shows.
TEST(FunctionDirectionViewTest, TheMemoryRowCanSayTheMemorysCondition) {
  useGuidanceSetting("en", "6.1", true);
  auto readings = std::make_shared<memorytest::ScriptedMemory>(70, 30);
  MemBooster::sharedInstance().setMemorySource(readings);
  auto list = std::make_shared<FunctionDirectionView>(platform::Rect(0, 150, 320, 300));
  list->tableView().stopAnimation();
  struct Case {
    std::uint64_t used;
    const char* key;
    platform::Color color;
  } cases[] = {{70, "funtion_operation_bad", FunctionDirectionData::warningColor()},
               {50, "funtion_operation_good", platform::Color::whiteColor()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    readings->set(c.used, 100 - c.used);
    list->refreshOperrationCondition();
    const FunctionDirectionItem& memory = list->item(Kind::kPhoneOperation);
    EXPECT_EQ(memory.explain, platform::localizedString(c.key));
    EXPECT_EQ(memory.explainColor, c.color);
    list->tableView().layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<FunctionDirectionCell>(list->tableView().cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row) << "the memory row is the first";
    EXPECT_EQ(row->descriptionLabel().text(), platform::localizedString(c.key)) << "the list was loaded again";
  }
}

TEST(FunctionDirectionViewTest, TappingThePromotedAppOpensTheMarketAndCalmsTheRow) {
  useGuidanceSetting("zh-Hans", "6.1", true);
  platform::testing::HttpTestServer server;
  home_testing::servePromotedApp(server, Value::dictionary({{"l_word", Value::dictionary({{"zh-Hans", "Top pick"}})},
                                                            {"r_word", Value::dictionary({{"zh-Hans", "Free today"}})},
                                                            {"type", "2"},
                                                            {"info", Value::dictionary({{"id", "42"}})}}));
  auto list = std::make_shared<FunctionDirectionView>(platform::Rect(0, 150, 320, 500));
  auto delegate = std::make_shared<RecordingGuidanceDelegate>();
  list->setDelegate(delegate);
  EXPECT_EQ(list->item(Kind::kNewFreeApps).title, "Top pick");
  EXPECT_EQ(list->item(Kind::kNewFreeApps).explainColor, FunctionDirectionData::warningColor());
  int clicks = 0;
  platform::NotificationCenter::defaultCenter().addObserver(&clicks, FunctionDirectionView::kNewAppCellWasClickNotification,
                                                            nullptr, [&clicks](const platform::Notification&) { ++clicks; });
  list->selectRow(2);  // memory, storage, new free apps
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"market 2 42"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(list->isClickNewAppCell());
  list->refreshView(Kind::kNewFreeApps);
  EXPECT_EQ(list->item(Kind::kNewFreeApps).explainColor, platform::Color::whiteColor());
  list->selectRow(0);
  list->selectRow(7);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"market 2 42", "memory", "medals"}));
  platform::NotificationCenter::defaultCenter().removeObserver(&clicks);
}

// An English interface has no promoted app: the row keeps its own texts.
TEST(FunctionDirectionViewTest, PromotedRowShowsTheTextsOfTheInterfaceLanguage) {
  const struct Case {
    const char* language;
    const char* title;
    const char* explain;
  } cases[] = {{"zh-Hans", "今日限免", "3款应用限时免费"}, {"zh-Hant", "今日限免 繁", "3款應用限時免費"}};
  useGuidanceSetting("zh-Hans", "6.1", true);
  platform::testing::HttpTestServer server;
  home_testing::servePromotedApp(
      server, Value::dictionary(
                  {{"l_word", Value::dictionary({{"zh-Hans", "今日限免"}, {"zh-Hant", "今日限免 繁"}, {"en", "Free today"}})},
                   {"r_word", Value::dictionary({{"zh-Hans", "3款应用限时免费"}, {"zh-Hant", "3款應用限時免費"},
                                                 {"en", "3 apps free for a while"}})},
                   {"type", "1"},
                   {"info", Value::dictionary({})}}));
  for (const Case& c : cases) {
    useGuidanceSetting(c.language, "6.1", true);
    auto list = std::make_shared<FunctionDirectionView>(platform::Rect(0, 150, 320, 500));
    EXPECT_EQ(list->item(Kind::kNewFreeApps).title, c.title) << c.language;
    EXPECT_EQ(list->item(Kind::kNewFreeApps).explain, c.explain) << c.language;
  }
  useGuidanceSetting("en", "6.1", true);
  auto english = std::make_shared<FunctionDirectionView>(platform::Rect(0, 150, 320, 500));
  EXPECT_NE(english->item(Kind::kNewFreeApps).title, "Free today");
  EXPECT_NE(english->item(Kind::kNewFreeApps).explain, "3 apps free for a while");
}

TEST(FunctionDirectionViewTest, FadeInEndsTheIntervalAfterItsLastCellAndReloadsWhenAsked) {
  useGuidanceSetting("en", "6.1", true);
  auto list = std::make_shared<FunctionDirectionView>(platform::Rect(0, 150, 320, 240));  // four rows show
  list->tableView().layoutIfNeeded();
  ASSERT_EQ(list->tableView().visibleCells().size(), 4u);
  int finished = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &finished, FunctionDirectionTableView::kAnimationFinishedNotification, nullptr,
      [&finished](const platform::Notification&) { ++finished; });
  list->setTableToRefreshAfterLaunch(true);
  list->showWithUpDownInterval(1.0, 0.5);
  EXPECT_FALSE(list->hiddenByDefault());
  platform::RunLoop::main().advanceBy(1.45);
  EXPECT_EQ(finished, 0);
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(list->tableView().isStopAnimation());
  EXPECT_FALSE(list->tableView().isNeedRefreshAfterLaunch());
  platform::NotificationCenter::defaultCenter().removeObserver(&finished);
}

}  // namespace
