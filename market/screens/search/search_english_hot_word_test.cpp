/*
 * Lays out the hot word cloud under controlled random draws and checks where words land, how they
 * show and what a tap does. A test that depends on the draws installs its random source first and
 * then calls setHotWordsArray, since the draws are taken during the layout. It then reads the
 * result back through usedSlots, usedRects and labels. Seeded sources try many layouts against
 * general rules, while the scripted source forces one exact layout. Delays and animations run on
 * the main run loop, which the tests move forward by hand.
 */
#include "market/screens/search/search_english_hot_word.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Draws from a script: each value modulo the bound picks the result; then counts on.
class ScriptedCloudRandom final : public platform::random::RandomSource {
 public:
  // The script is used up from the front, one value a draw. Once it is empty, next() gives 1000,
  // 1001 and so on, so draws a test does not care about still have fixed results.
  explicit ScriptedCloudRandom(std::deque<std::uint32_t> script) : script_(std::move(script)) {}
  std::uint32_t next() override {
    if (script_.empty()) return 1000 + counter_++;
    const std::uint32_t value = script_.front();
    script_.pop_front();
    return value;
  }

 private:
  std::deque<std::uint32_t> script_;
  std::uint32_t counter_ = 0;
};

// A draw that answers `pick` for a bound that divides 840 (1 to 8, 10, 12, 14).
constexpr std::uint32_t pickOf(std::uint32_t pick) { return 840 * 1000 + pick; }

// An empty text leaves "kw" out altogether instead of storing an empty string. The overlap cases
// use this to lay a word that takes a slot but shows no text.
Value cloudWord(const std::string& text, double size, const std::string& colour = "A4E02C") {
  Dictionary word{{"ksi", size}, {"kcl", colour}, {"id", text}};
  if (!text.empty()) word["kw"] = text;
  return Value(word);
}

// The words are named w0, w1 and so on, so a label's text tells which entry of the list it came
// from.
Value cloudWords(int count) {
  Array words;
  for (int i = 0; i < count; ++i) words.push_back(cloudWord("w" + std::to_string(i), 14));
  return Value(words);
}

// Keeps each word it hears in order, so a test can tell a missing call, a wrong word and a
// repeated call apart.
class CloudListener final : public SearchEnglishHotWordViewDelegate {
 public:
  void userSelectedHotword(const std::string& word) override { heard.push_back(word); }
  std::vector<std::string> heard;
};

class EnglishHotWordCloud : public ::testing::Test {
 protected:
  // Takes the test's random source out again, so a seed or a half-used script does not reach the
  // next test.
  void TearDown() override { platform::random::install(nullptr); }

  // The same frame as the search screen gives its cloud. Its width of 320 is what the side limits
  // 20 and 300 in the tests below are measured in.
  std::shared_ptr<SearchEnglishHotWord> cloud_ = std::make_shared<SearchEnglishHotWord>(platform::Rect(0, 43, 320, 373));
};

TEST_F(EnglishHotWordCloud, SlotsAreTakenNearestFirstWithTheFirstFourDrawnAmongThem) {
  // Slot numbers in the order the cloud fills them. With four words the first four entries are
  // taken, in a drawn order, and the other ten follow as listed.
  const std::vector<int> nearestFirst = {1, 8, 11, 10, 9, 7, 6, 3, 2, 0, 12, 13, 5, 4};
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    platform::random::install(platform::random::makeSeededSource(seed));
    cloud_->setHotWordsArray(cloudWords(1));
    EXPECT_EQ(cloud_->usedSlots(), std::vector<int>{1});
    cloud_->setHotWordsArray(cloudWords(4));
    // A copy, because it gets sorted: the draw decides the order of these four slots, and only the
    // set of them is fixed.
    std::vector<int> four = cloud_->usedSlots();
    std::sort(four.begin(), four.end());
    EXPECT_EQ(four, (std::vector<int>{1, 8, 10, 11}));
    cloud_->setHotWordsArray(cloudWords(20));
    const std::vector<int>& all = cloud_->usedSlots();
    // Has to stop the test on failure, as the lines below step four places into the list.
    ASSERT_EQ(all.size(), 14u) << "20 words lay 14";
    std::vector<int> rest;
    for (int slot : nearestFirst) {
      // Only the first four used slots are searched. If they are 8, 1, 10 and 11, rest becomes 9,
      // 7, 6, 3, 2, 0, 12, 13, 5, 4, and the remaining used slots must follow exactly that order.
      if (std::find(all.begin(), all.begin() + 4, slot) == all.begin() + 4) rest.push_back(slot);
    }
    EXPECT_EQ(std::vector<int>(all.begin() + 4, all.end()), rest) << "seed " << seed;
  }
}

TEST_F(EnglishHotWordCloud, LabelsAndButtonsCarryTheirTagsAndShowEightyMillisecondsApart) {
  cloud_->setHotWordsArray(cloudWords(20));
  ASSERT_EQ(cloud_->labels().size(), 14u);
  for (int i = 0; i < 14; ++i) {
    // Tags are a base plus the word's index: labels run from 100000 to 100013 and buttons from
    // 200000 to 200013. The tap test relies on the same numbering.
    auto label = std::dynamic_pointer_cast<platform::Label>(cloud_->viewWithTag(100000 + i));
    ASSERT_TRUE(label) << i;
    EXPECT_EQ(label->text(), "w" + std::to_string(i));
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Button>(cloud_->viewWithTag(200000 + i))) << i;
  }
  EXPECT_DOUBLE_EQ(cloud_->labels()[1]->alpha(), 0);
  // Label i is due at i times 0.08 seconds. At 0.09 label 1 (0.08) is up and label 2 (0.16) is
  // not; the next step reaches 1.29, past the 1.04 of label 13.
  platform::RunLoop::main().advanceBy(0.09);
  EXPECT_DOUBLE_EQ(cloud_->labels()[1]->alpha(), 1);
  EXPECT_DOUBLE_EQ(cloud_->labels()[2]->alpha(), 0);
  platform::RunLoop::main().advanceBy(1.2);
  EXPECT_DOUBLE_EQ(cloud_->labels()[13]->alpha(), 1);
}

// Four words take slots 1, 8, 11 and 10 (neededRect order); the script names which each takes.
TEST_F(EnglishHotWordCloud, AWordOverlappingAnEarlierOneIsMovedAside) {
  // From slot 10 into slot 11, and clear of a short word ending at 300.
  const std::string wide = "WWWWWW";
  // The cases below only mean something if the words have suitable widths, so the font's real
  // measures are checked first. The sums take 60 and 174 as the left edges of slots 10 and 11: the
  // wide word must reach past 174, yet end before a "Maps" whose right edge is at 300.
  const double wideWidth = platform::measureText(wide, platform::Font::systemFont(30)).width;
  ASSERT_GT(60 + wideWidth, 174);
  ASSERT_LT(60 + wideWidth, 300 - platform::measureText("Maps", platform::Font::systemFont(20)).width);
  // Wide enough to reach from slot 10 into slot 11, and narrow enough to fit between the cloud's
  // left side and slot 11, a gap before it.
  static constexpr const char* kMiddleWidth = "Camera and more";
  const double middle = platform::measureText(kMiddleWidth, platform::Font::systemFont(18)).width;
  ASSERT_GT(middle, 174 - 60);
  ASSERT_LT(middle, 174 - 20 - 6);
  struct Case {
    const char* name;
    std::vector<std::uint32_t> picks;  // indexes into 1, 8, 11, 10 for the four words
    Array words;
    int moved;
    // Any value other than -1 stands for the left side, where the check expects x to be 20; the 0
    // in the second case is only that marker.
    double expectedX;  // -1: right edge at 300
  };
  // In the first case pick 3 puts the wide word in slot 10 and pick 2 puts "Maps" in slot 11,
  // where the two would overlap, so "Maps" moves to end at 300. The third case lays a word without
  // text in slot 8 between those two, and the word at index 2 must still be moved.
  const Case cases[] = {
      {"later word to the right ends at 300", {3, 2, 0, 1},
       {cloudWord(wide, 30), cloudWord("Maps", 20), cloudWord("a", 12), cloudWord("b", 12)}, 1, -1},
      {"later word to the left of a far word goes to the left side", {2, 3, 0, 1},
       {cloudWord("Maps", 30), cloudWord(kMiddleWidth, 18), cloudWord("a", 12), cloudWord("b", 12)}, 1, 0},
      {"a word without text does not end the checks", {3, 1, 2, 0},
       {cloudWord(wide, 30), cloudWord("", 20), cloudWord("Maps", 20), cloudWord("b", 12)}, 2, -1},
  };
  for (const Case& c : cases) {
    std::deque<std::uint32_t> script;
    for (std::uint32_t pick : c.picks) {
      // Each word takes two draws, first its slot and then its alignment, so the script has to
      // hold them in pairs. A missing second value would shift the picks of all later words.
      script.push_back(pickOf(pick));
      script.push_back(7);  // the label's alignment
    }
    platform::random::install(std::make_shared<ScriptedCloudRandom>(script));
    cloud_->setHotWordsArray(Value(c.words));
    const platform::Rect frame = cloud_->usedRects()[static_cast<std::size_t>(c.moved)];
    const platform::Point slot = SearchEnglishHotWord::slotOrigin(cloud_->usedSlots()[static_cast<std::size_t>(c.moved)]);
    // A word is moved sideways only, so its top stays that of the slot it was drawn.
    EXPECT_DOUBLE_EQ(frame.origin.y, slot.y) << c.name;
    if (c.expectedX == -1) {
      EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width, 300) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(frame.origin.x, 20) << c.name;
    }
  }
}

// The market's own hot words, cut to what the search screen shows, as the fixture server answers them.
Value fixtureHotWords(const std::string& file) {
  const std::string path = platform::fixtures::FixtureServer::defaultAnswersFolder() + "/market/search/" + file;
  const Value answer = platform::parseJSON(platform::files::readText(path).value_or(""));
  const Array& all = answer["data"].arrayItems();
  // Cut to the number of slots so that each word gets a label. The tests below match labels[i] to
  // word i and expect the two counts to be equal.
  return Value(Array(all.begin(), all.begin() + static_cast<long>(std::min<std::size_t>(all.size(), SearchEnglishHotWord::kSlotCount))));
}

// Every draw of the random source gives a cloud whose words lie a gap apart, each read as a word of
// its own, and 20 points in from the cloud's sides. The text engine measures in one language
// whatever the user's, so the seeds are what vary the layout.
TEST_F(EnglishHotWordCloud, NoSeedLaysTwoWordsTogetherOrAgainstTheCloudsSides) {
  for (const char* file : {"hotsearch.json", "hotsearch-nokw.json"}) {
    const Value words = fixtureHotWords(file);
    ASSERT_GE(words.arrayItems().size(), 6u) << file;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
      platform::random::install(platform::random::makeSeededSource(seed));
      cloud_->setHotWordsArray(words);
      const auto& labels = cloud_->labels();
      ASSERT_EQ(labels.size(), words.arrayItems().size());
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const platform::Rect frame = labels[i]->frame();
        if (labels[i]->text().empty()) continue;
        // With bounds 320 wide this allows x from 20 to 300; the height is not narrowed.
        EXPECT_TRUE(cloud_->bounds().insetBy(20, 0).contains(frame))
            << file << " seed " << seed << ": " << labels[i]->text() << " lies against the cloud's side";
        for (std::size_t j = 0; j < i; ++j) {
          if (labels[j]->text().empty()) continue;
          // Both frames grow by 3 on each side, so words need 6 points between them. A word ending
          // at 100 and one starting at 105 reach 103 and 102 and count as touching; one starting
          // at 107 does not.
          EXPECT_FALSE(frame.insetBy(-3, -3).intersects(labels[j]->frame().insetBy(-3, -3)))
              << file << " seed " << seed << ": " << labels[j]->text() << " and " << labels[i]->text() << " run together";
        }
      }
      // Stops at the first seed that fails, so one bad layout does not fill the output with
      // messages from the remaining seeds.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The server's colours are what tell neighbouring words apart: no draw sets two words of one colour
// side by side on a line, less than five spaces apart, where they would read as one phrase.
TEST_F(EnglishHotWordCloud, NoSeedSetsTwoWordsOfOneColourSideBySide) {
  constexpr double kPhraseGap = 30;
  const Value words = fixtureHotWords("hotsearch.json");
  // The leading # is dropped so that "#A4E02C" and "A4E02C" count as one colour, as the cloud
  // reads both forms.
  auto colourOf = [&words](std::size_t index) {
    const std::string colour = words.arrayItems()[index]["kcl"].stringValue();
    return colour.starts_with("#") ? colour.substr(1) : colour;
  };
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    platform::random::install(platform::random::makeSeededSource(seed));
    cloud_->setHotWordsArray(words);
    const auto& labels = cloud_->labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (colourOf(i) != colourOf(j)) continue;
        const platform::Rect a = labels[i]->frame();
        const platform::Rect b = labels[j]->frame();
        // Words share a line when they overlap by more than half the lower one's height. Tops and
        // bottoms of 100 to 120 and 108 to 126 share 12, more than 9. The gap is negative when the
        // words overlap sideways; with sides 40 to 90 and 110 to 160 it is 20, under 30, so that
        // pair fails if the colours match.
        const double sharedHeight = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
        const double gap = std::max(a.minX() - b.maxX(), b.minX() - a.maxX());
        EXPECT_FALSE(sharedHeight > std::min(a.size.height, b.size.height) / 2 && gap < kPhraseGap)
            << "seed " << seed << ": " << labels[j]->text() << " and " << labels[i]->text() << " read as one phrase";
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(EnglishHotWordCloud, FontSizesFromTheServerAreBounded) {
  // Sizes stay between 10 and 40 and may come as numbers or as text. A missing or negative size
  // gives the lower bound: 500 becomes 40, while "3", nil and -8 become 10.
  const std::pair<Value, double> cases[] = {
      {Value(22), 22}, {Value("18"), 18}, {Value(500), 40}, {Value("3"), 10}, {Value(), 10}, {Value(-8), 10}};
  for (const auto& [size, expected] : cases) {
    EXPECT_DOUBLE_EQ(SearchEnglishHotWord::fontSizeOf(Value(Dictionary{{"ksi", size}})), expected) << size.description();
  }
  cloud_->setHotWordsArray(Value(Array{cloudWord("Huge", 900)}));
  EXPECT_LE(cloud_->usedRects()[0].size.height, 60);
}

TEST_F(EnglishHotWordCloud, OneTapALayoutTheDelegateHearsTheWordOnceTheLeaveAnimationEnds) {
  auto listener = std::make_shared<CloudListener>();
  cloud_->setDelegate(listener);
  cloud_->setHotWordsArray(Value(Array{cloudWord("Weather", 20), cloudWord("Maps", 18), cloudWord("Tide", 16)}));
  platform::RunLoop::main().advanceBy(0.5);
  // Tag 200001 is the word at index 1, "Maps". The second tap comes while the leave animation runs
  // and must change neither the selection nor the word handed over.
  cloud_->hotWordButtonClick(200001);
  cloud_->hotWordButtonClick(200002);
  EXPECT_EQ(cloud_->selectedIndex(), 1);
  EXPECT_TRUE(listener->heard.empty()) << "the word is handed over when the animation ends";
  platform::RunLoop::main().advanceBy(0.3);
  EXPECT_EQ(listener->heard, std::vector<std::string>{"Maps"});
  for (const auto& label : cloud_->labels()) EXPECT_DOUBLE_EQ(label->alpha(), 0);
  // The words have left but the layout is still the same one, so this tap must go unheard too.
  cloud_->hotWordButtonClick(200000);
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(listener->heard.size(), 1u);
  // A new layout takes a tap again; nil leaves the cloud as it was, an empty list empties it.
  cloud_->setHotWordsArray(Value());
  EXPECT_EQ(cloud_->labels().size(), 3u);
  cloud_->setHotWordsArray(Value(Array{}));
  EXPECT_TRUE(cloud_->labels().empty());
  EXPECT_FALSE(cloud_->isEnable());
}

TEST_F(EnglishHotWordCloud, ColoursReadWithOrWithoutHashAndUnreadableOnesAreBlack) {
  cloud_->setHotWordsArray(Value(Array{cloudWord("a", 14, "#FF8000"), cloudWord("b", 14, "00FF00"), cloudWord("c", 14, "zzzz")}));
  const std::tuple<int, int, int> expected[] = {{255, 128, 0}, {0, 255, 0}, {0, 0, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    const platform::Color colour = cloud_->labels()[i]->textColor();
    // Adding 0.5 rounds to the nearest whole number. Without it a channel stored as slightly less
    // than 128/255 would be cut to 127.
    EXPECT_EQ(std::make_tuple(static_cast<int>(colour.red * 255 + 0.5), static_cast<int>(colour.green * 255 + 0.5),
                              static_cast<int>(colour.blue * 255 + 0.5)),
              expected[i])
        << i;
  }
}

}  // namespace
