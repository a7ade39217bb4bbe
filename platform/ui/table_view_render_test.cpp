// Pictures of a plain and a grouped table with Chinese and Latin text, written under the build
// folder (pictures/) for a person to look at; the tests keep a few checks on the pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/graphics_context.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// One table row as the tests describe it. The style also picks the reuse identifier, and detail is
// shown only where the cell has a detail label.
struct Row {
  TableViewCellStyle style;
  std::string text;
  std::string detail;
  TableViewCellAccessoryType accessory;
};

// Serves the fixed sections to both tables. The lists run in parallel and are indexed without a
// bounds check, so titles needs an entry for each section.
class Settings : public TableViewDataSource {
 public:
  std::vector<std::vector<Row>> sections;
  std::vector<std::string> titles;
  std::string footer;

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
  int numberOfRowsInSection(TableView&, int s) override { return static_cast<int>(sections[static_cast<std::size_t>(s)].size()); }
  std::string titleForHeaderInSection(TableView&, int s) override { return titles[static_cast<std::size_t>(s)]; }
  // Only the last section gets the footer: with two sections, s = 1 gives 2 == 2, while s = 0
  // gives 1 == 2 and falls through.
  std::string titleForFooterInSection(TableView&, int s) override {
    return s + 1 == static_cast<int>(sections.size()) ? footer : "";
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    const Row& row = sections[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)];
    // A cell takes its style when it is constructed, so each style has its own reuse identifier.
    // With one shared identifier, a row could be handed a cell laid out for another style.
    std::string id = "style" + std::to_string(static_cast<int>(row.style));
    std::shared_ptr<TableViewCell> cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) cell = std::make_shared<TableViewCell>(row.style, id);
    cell->textLabel()->setText(row.text);
    // Not each style has a detail label, so the pointer is tested before use.
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(row.detail);
    cell->setAccessoryType(row.accessory);
    if (p.row == 0) cell->imageView()->setImage(icon());
    return cell;
  }

  // Draws the picture in code, so the tests need no image file. The white bar sits in the middle
  // of the 29-point square: 12 + 5 + 12 across and 5 + 19 + 5 down.
  static std::shared_ptr<Image> icon() {
    GraphicsContext context({29, 29}, 2);
    context.setFillColor(Color::fromRGB255(123, 193, 60));
    context.beginPath();
    context.addRoundedRect({0, 0, 29, 29}, 6);
    context.fillPath();
    context.setFillColor(Color::whiteColor());
    context.fillRect({12, 5, 5, 19});
    return context.makeImage();
  }
};

// Between them the rows use four cell styles and four accessory settings, with Chinese and Latin
// text mixed, so one picture shows them side by side.
std::shared_ptr<Settings> settings() {
  auto s = std::make_shared<Settings>();
  s->titles = {"电池 Battery", "通知 Notices"};
  s->sections = {
      {{TableViewCellStyle::Value1, "电量 Level", "85%", TableViewCellAccessoryType::None},
       {TableViewCellStyle::Subtitle, "充电完成 Charged", "今天 12:30 today", TableViewCellAccessoryType::DisclosureIndicator},
       {TableViewCellStyle::Value2, "电压", "4.21 V voltage", TableViewCellAccessoryType::None},
       {TableViewCellStyle::Default, "Health 健康", "", TableViewCellAccessoryType::Checkmark}},
      {{TableViewCellStyle::Default, "提醒 Alarm", "", TableViewCellAccessoryType::DetailDisclosureButton},
       {TableViewCellStyle::Value1, "声音 Sound", "Radar", TableViewCellAccessoryType::DisclosureIndicator},
       {TableViewCellStyle::Default, "夜间模式 Night", "", TableViewCellAccessoryType::None}},
  };
  s->footer = "充电时保持屏幕常亮 Keeps the screen on while charging.";
  return s;
}

// The folder lies under the working directory of the test run. It is created here before a picture
// is written; a folder that already exists is no error.
std::string picturePath(const std::string& name) {
  std::filesystem::path folder = std::filesystem::current_path() / "pictures";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

// Compares channel by channel, alpha included, and the limit itself still passes: for a wanted 224
// and the default tolerance, 212 to 236 is accepted.
bool nearRenderedPixel(Rgba8 got, Rgba8 want, int tolerance = 12) {
  return std::abs(got.red - want.red) <= tolerance && std::abs(got.green - want.green) <= tolerance &&
         std::abs(got.blue - want.blue) <= tolerance && std::abs(got.alpha - want.alpha) <= tolerance;
}

// Whether some pixel of the row band between the x limits is darker than the mark.
bool inkBetween(const Snapshot& shot, double x0, double x1, double y0, double y1, int mark = 100) {
  // The snapshot has two pixels to a point, so half-point steps visit each pixel. The upper limits
  // are left out of the search.
  for (double y = y0; y < y1; y += 0.5) {
    for (double x = x0; x < x1; x += 0.5) {
      // Only green is read. White has a green of 255 and is never ink, but a strong colour with
      // little green would count as ink too.
      if (shot.at({x, y}).green < mark) return true;
    }
  }
  return false;
}

// GoogleTest builds a new fixture for each test, so each gets its own window and data and neither
// sees the other's table.
class TablePictures : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<Settings> data_ = settings();
};

// The table fills the window and is not scrolled, so the rects it reports can be used directly as
// points in the window's snapshot.
TEST_F(TablePictures, APlainTableShowsTitlesRowsSeparatorsAndTheSelection) {
  auto table = std::make_shared<TableView>(window_->bounds());
  window_->addSubview(table);
  table->setDataSource(data_);
  // The row spans 264 to 308 (two headers of 22, four rows of 44, then one more row), already
  // inside the 480-point window, so position None leaves the table at its top.
  table->selectRowAtIndexPath(IndexPath{1, 1}, false, TableViewScrollPosition::None);
  Snapshot shot = snapshot(*window_);
  EXPECT_TRUE(renderToPNG(*window_, picturePath("table_plain.png")));
  ASSERT_EQ(shot.width(), 640);
  ASSERT_EQ(shot.height(), 960);

  Rect header = table->rectForHeaderInSection(0);
  Rect level = table->rectForRowAtIndexPath({0, 0});
  Rect selected = table->rectForRowAtIndexPath({1, 1});
  EXPECT_EQ(header.height(), 22);
  Rgba8 band = shot.at({300, header.midY()});
  EXPECT_LT(band.red, 200) << "the header's grey band";
  EXPECT_TRUE(inkBetween(shot, 45, 150, level.minY() + 10, level.maxY() - 10)) << "the row's text";
  // The sample is half a point above the row's lower edge, which is the last line of pixels in the
  // row.
  EXPECT_TRUE(nearRenderedPixel(shot.at({5, level.maxY() - 0.5}), {224, 224, 224, 255})) << "the separator";
  EXPECT_TRUE(nearRenderedPixel(shot.at({5, level.midY()}), {255, 255, 255, 255}));
  // The selection is a gradient, so its colour is held to limits instead of being compared with
  // one exact value.
  Rgba8 blue = shot.at({5, selected.midY()});
  EXPECT_GT(blue.blue, 200);
  EXPECT_LT(blue.red, 40) << "the blue selection";
}

TEST_F(TablePictures, AGroupedTableShowsRoundedPanelsWithinMargins) {
  auto table = std::make_shared<TableView>(window_->bounds(), TableViewStyle::Grouped);
  window_->addSubview(table);
  table->setDataSource(data_);
  Snapshot shot = snapshot(*window_);
  EXPECT_TRUE(renderToPNG(*window_, picturePath("table_grouped.png")));
  ASSERT_EQ(shot.width(), 640);

  Rect first = table->rectForRowAtIndexPath({0, 0});
  Rect middle = table->rectForRowAtIndexPath({0, 1});
  Rgba8 background = shot.at({5, middle.midY()});
  EXPECT_TRUE(nearRenderedPixel(background, {214, 219, 227, 255})) << "the table's colour beside the panel";
  EXPECT_TRUE(nearRenderedPixel(shot.at({250, middle.midY() - 15}), {255, 255, 255, 255})) << "the white panel";
  // With the panel's edge at x = 10 and a radius of 8, this point is 7.5 points from the arc's
  // centre both ways, about 10.6 in all. It is outside the arc, so the table's colour must show.
  EXPECT_TRUE(nearRenderedPixel(shot.at({10.5, first.minY() + 0.5}), background)) << "a rounded corner";
  EXPECT_TRUE(inkBetween(shot, 20, 150, table->rectForHeaderInSection(0).minY(), first.minY()))
      << "the group's title above it";
  // Section 1 is the last one and the only one that the data source gives a footer text.
  Rect footer = table->rectForFooterInSection(1);
  EXPECT_GT(footer.height(), 20) << "room for the footer text";
  EXPECT_TRUE(inkBetween(shot, 20, 300, footer.minY(), footer.maxY()));
}

}  // namespace
}  // namespace platform
