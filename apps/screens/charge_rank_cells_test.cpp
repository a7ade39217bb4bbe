// The rank's rows: running time, drain figure and its unit, level bar, names, the icon's layer on
// reuse and the loading row's place in Japanese.

#include <gtest/gtest.h>

#include "appearance/skin/skin_manager.h"
#include "apps/screens/charge_rank_cells.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"

namespace {

using platform::Value;

// The start time is worked back from the clock at the call, so the process has run slightly longer
// than the given seconds by the time it is read. The expected figures bear this because running
// time is cut to whole minutes: 125 min 59 s counts as 125.
Value startedSecondsAgo(double seconds) {
  return Value::dictionary({{"ProcessName", "App"}, {"ProcessStartTime", Value(platform::Date::fromSince1970(platform::nowSince1970() - seconds))}});
}

// Expected texts come from the string table as well, so the tests check which key and arguments a
// cell picks, not the wording of a language.
std::string localized(const char* key, std::initializer_list<Value> args) {
  return platform::format(platform::localizedString(key), args);
}

TEST(ChargeRankCellTest, RunningTimeCountsWholeMinutesUpTo999Hours) {
  // Minutes do not go below 1: 30 seconds read as 1 minute, and exactly 120 minutes as 2 hours 1
  // minute. Past the limit the hours stay at 999 and the minutes are dropped; a nil process has a
  // text of its own.
  struct Case {
    Value process;
    std::string expected;
  } cases[] = {{startedSecondsAgo(30), localized("proc_running_time2", {1})},
               {startedSecondsAgo(120 * 60), localized("proc_running_time", {2, 1})},
               {startedSecondsAgo(125 * 60 + 59), localized("proc_running_time", {2, 5})},
               {startedSecondsAgo(1000 * 3600), localized("proc_running_time4", {999})},
               {Value(), platform::localizedString("proc_running_time3")}};
  for (const Case& c : cases) EXPECT_EQ(ChargeRankCell::_getRunningTime(c.process), c.expected);
  // If two keys held the same text, the loop above would pass with the wrong key chosen.
  EXPECT_NE(localized("proc_running_time", {2, 1}), localized("proc_running_time2", {1}));
}

TEST(ChargeRankCellTest, DrainFigureUnitFollowsTheSinglePrecisionHundredths) {
  // The key follows the decimals needed: 90 / 60 = 1.5 takes the one-decimal key, 100 / 60 = 1.67
  // the two-decimal key, 120 / 60 = 2 the whole one. With "sys" at "1" the figure is not divided
  // by 60, as 1e300 shows. Results under 1, or a missing "ph", are shown as 1.
  struct Case {
    Value record;
    const char* key;
    double shown;
  } cases[] = {{Value::dictionary({{"ph", "90"}}), "proc_running_ma2", 1.5},
               {Value::dictionary({{"ph", "0.3"}, {"sys", "1"}}), "proc_running_ma3", 1.0},
               {Value::dictionary({{"ph", "100"}}), "proc_running_ma", 100.0 / 60},
               {Value::dictionary({{"ph", "120"}, {"sys", "0"}}), "proc_running_ma3", 2.0},
               {Value::dictionary({}), "proc_running_ma3", 1.0},
               // past anything single precision holds: counted as whole
               {Value::dictionary({{"ph", 1e300}, {"sys", "1"}}), "proc_running_ma3", 1e300}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChargeRankCell::drainText(c.record), localized(c.key, {c.shown})) << c.record.description();
  }
  // The same number under both keys must read differently, or the loop could not tell them apart.
  EXPECT_NE(localized("proc_running_ma", {1.5}), localized("proc_running_ma2", {1.5}));
}

TEST(ChargeRankCellTest, LevelIsBoundedAndNamesFallBackToEnglish) {
  // One cell takes the cases in turn, so a level left over from the previous fill would fail the
  // next case. Levels are held to 2 through 5, and a missing one counts as 2.
  ChargeRankCell cell;
  struct Case {
    Value level;
    int shown;
  } cases[] = {{Value("9"), 5}, {Value("0"), 2}, {Value(), 2}, {Value("4"), 4}, {Value("-3"), 2}};
  for (const Case& c : cases) {
    platform::Dictionary record{{"en", Value("App")}};
    // A nil level leaves the key out of the record, which tests absence and not a stored nil.
    if (!c.level.isNil()) record["l"] = c.level;
    cell.fillCellWithAppRankItem(AppRankItem(Value(record), Value()));
    EXPECT_EQ(cell.levelBarImageName(), "AppRankLevel" + std::to_string(c.shown));
    EXPECT_EQ(cell.levelLabel().text(), localized("usage_level", {c.shown}));
  }
  platform::Languages::setPreferred({"zh-Hans"});
  // An empty Chinese name counts as missing even when Chinese is preferred.
  EXPECT_EQ(ChargeRankCell::_getLabelText(Value::dictionary({{"Cn", ""}, {"en", "Maps"}})), "Maps");
  EXPECT_EQ(ChargeRankCell::_getLabelText(Value::dictionary({{"Cn", "地图"}, {"en", "Maps"}})), "地图");
  // With "0" as the Chinese name and no English one, the row falls back to a general text.
  cell.fillCellWithAppRankItem(AppRankItem(Value::dictionary({{"Cn", "0"}}), Value()));
  EXPECT_EQ(cell.nameLabel().text(), platform::localizedString("APPRank_showAppName"));
}

TEST(ChargeRankCellTest, TheCapacityFigureFollowsTheRunningTime) {
  ChargeRankCell cell;
  cell.fillCellWithAppRankItem(AppRankItem(Value::dictionary({{"en", "A"}}), startedSecondsAgo(125 * 60)));
  const platform::Rect time = cell.timeLabel().frame();
  // The icon's place depends on the width of the time text, which varies with font and language,
  // so just a lower bound is checked here; the figure's distance from the icon is fixed.
  EXPECT_GT(cell.capIcon().frame().origin.x, time.origin.x + 6);
  EXPECT_DOUBLE_EQ(cell.drainLabel().frame().origin.x, cell.capIcon().frame().origin.x + 17 + 3);
}

// A reused row that showed a user app must not keep its rounded, clipped icon for a system app.
TEST(ChargeRankCellTest, ASystemAppInAReusedRowGetsAPlainIcon) {
  ChargeRankCell cell;
  // The user app must come first: it sets the radius and clipping that the second fill has to
  // undo.
  cell.fillCellWithAppRankItem(AppRankItem(Value::dictionary({{"en", "User"}}), Value()));
  EXPECT_DOUBLE_EQ(cell.iconView().layer().cornerRadius(), 7.5);
  EXPECT_TRUE(cell.iconView().layer().masksToBounds());
  cell.fillCellWithAppRankItem(AppRankItem(Value::dictionary({{"en", "System"}, {"sys", "1"}}), Value()));
  EXPECT_DOUBLE_EQ(cell.iconView().layer().cornerRadius(), 0);
  EXPECT_FALSE(cell.iconView().layer().masksToBounds());
}

// The shipped system-app list gives no icon address: a system app shows the application's own
// picture under its process name, one the application has no picture of the placeholder tile.
TEST(ChargeRankCellTest, ASystemAppShowsTheApplicationsPictureOfIt) {
  ChargeRankCell cell;
  auto system = [](const char* process) {
    return AppRankItem(Value::dictionary({{"en", process}, {"sys", "1"}, {"lo", ""}, {"p", process}}),
                       Value::dictionary({{"ProcessName", process}}));
  };
  const std::shared_ptr<platform::Image> camera = platform::Image::named("AppRankSystemIcon_Camera.png");
  // Stops the test if the resource is missing; otherwise two null pictures would compare equal
  // below.
  ASSERT_NE(camera, nullptr);
  cell.fillCellWithAppRankItem(system("Camera"));
  // Pointers are compared, so the cell must hold the very object the lookup returned, not an equal
  // copy.
  EXPECT_EQ(cell.iconView().image(), camera);
  const std::shared_ptr<platform::Image> tile = UIImage_Skin::imageForName("iconMask.png");
  ASSERT_NE(tile, nullptr);
  cell.fillCellWithAppRankItem(system("Unheard"));
  EXPECT_EQ(cell.iconView().image(), tile);
  for (const char* process : {"Maps", "MobileCal", "MobileMail", "MobileMusicPlayer", "MobilePhone", "MobileSMS",
                              "MobileSafari", "MobileSlideShow", "SpringBoard"}) {
    // Checks that the name built for each process leads to a real resource, without filling a
    // cell.
    EXPECT_NE(platform::Image::named(ChargeRankCell::systemAppIconName(system(process))), nullptr) << process;
  }
  // A row reused from a system app for a user app without an icon address shows no picture.
  cell.fillCellWithAppRankItem(system("Camera"));
  cell.fillCellWithAppRankItem(AppRankItem(Value::dictionary({{"en", "User"}}), Value()));
  EXPECT_EQ(cell.iconView().image(), nullptr);
}

TEST(LoadingMessageCellTest, TheTextSitsFurtherRightInJapanese) {
  // Read before the switch to Japanese; a second cell is then built, so that its layout is made
  // under the new language.
  EXPECT_DOUBLE_EQ(LoadingMessageCell().label().frame().origin.x, 117);
  platform::Languages::setPreferred({"ja"});
  LoadingMessageCell japanese;
  EXPECT_DOUBLE_EQ(japanese.label().frame().origin.x, 140);
  EXPECT_EQ(japanese.label().text(), platform::localizedString("now_loading"));
  // The label holds its whole text, which in Japanese is wider than the row's 85 points.
  EXPECT_GE(japanese.label().frame().size.width,
            platform::measureText(japanese.label().text(), japanese.label().font()).width);
  EXPECT_GT(japanese.label().frame().size.width, 85);
}

}  // namespace
