// The application's code against its resources: every picture, sound and string key that the
// application folders name in code must be among the resources, in every language. The code is
// read as text: string literals passed straight to the lookups, every literal naming a ".png",
// ".jpg" or sound file, and the literals of the key tables listed below. A picture that is truly
// optional is asked for with Image::namedOrPlaceholder and is not checked here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/services/audio_file_info.h"
#include "platform/testing/test_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kApplicationFolders[] = {"app",     "common",  "battery", "shell",      "net",    "plans", "tools",
                                               "apps",    "market",  "weather", "appearance", "medals", "messages"};
constexpr const char* kInterfaceLanguages[] = {"en", "zh-Hans", "zh-Hant", "ja"};
// Files named in code but never looked up among the resources: what a skin folder holds, and the
// name a picture is uploaded under.
const std::set<std::string> kNamesOutsideTheResources = {"skin_icon.png", "pic.png"};
// Tables of string keys that code passes on to the lookups; every literal inside them is a key.
struct KeyTable {
  const char* file;
  const char* marker;  // the table's name, followed by its braces
};
constexpr KeyTable kKeyTables[] = {{"battery/core/un_charge_state.cpp", "kTips[]"},
                                   {"messages/center/message_center_weather.cpp", "phrases ="}};
// Helpers of the application that hand their literal argument straight to the lookup.
constexpr const char* kLookupHelpers[] = {"localizedMessageText", "powerTitle"};
// Keys the code chooses at run time (a condition, a variable, a name with a number appended) or looks
// up with an empty default, each with the file that uses it.
const std::map<std::string, std::string> kIndirectKeys = {
    {"charge_plan_alert_alarm", "plans/model/cvn_charge_plan_text_manager.cpp"},
    {"charge_plan_alert_plan", "plans/model/cvn_charge_plan_text_manager.cpp"},
    {"charge_plan_timestring_format", "plans/model/cvn_charge_plan_text_manager.cpp"},
    {"time_Am", "plans/edit/alarm_clock_setting_model.cpp"},
    {"time_Pm", "plans/edit/alarm_clock_setting_model.cpp"},
    {"screen_saver_alarm_clock_alarm_day0", "plans/edit/alarm_clock_setting_model.cpp"},
    {"screen_saver_alarm_clock_alarm_day1", "plans/edit/alarm_clock_setting_model.cpp"},
    {"screen_saver_alarm_clock_alarm_day2", "plans/edit/alarm_clock_setting_model.cpp"},
    {"screen_saver_alarm_clock_alarm_day3", "plans/edit/alarm_clock_setting_model.cpp"},
    {"screen_saver_alarm_clock_alarm_day4", "plans/edit/alarm_clock_setting_model.cpp"},
    {"screen_saver_alarm_clock_alarm_day5", "plans/edit/alarm_clock_setting_model.cpp"},
    {"screen_saver_alarm_clock_alarm_day6", "plans/edit/alarm_clock_setting_model.cpp"},
    {"date_type_daymonth", "messages/center/message_center_weather.cpp"},
    {"comma", "messages/center/message_center_weather.cpp"},
    {"commb", "messages/center/message_center_weather.cpp"},
    {"weatherMessagePMNumber", "messages/center/message_center_weather.cpp"},
    {"weatherMessagePMString", "messages/center/message_center_weather.cpp"},
};

struct SourceLiteral {
  std::string text;
  std::string before;  // the code just before the opening quote
  std::string after;   // the code just after the closing quote
};

// The string literals of C++ source, comments and character literals left out.
std::vector<SourceLiteral> literalsOf(const std::string& code) {
  std::vector<SourceLiteral> literals;
  std::size_t i = 0;
  while (i < code.size()) {
    if (code.compare(i, 2, "//") == 0) {
      i = code.find('\n', i);
      if (i == std::string::npos) break;
    } else if (code.compare(i, 2, "/*") == 0) {
      i = code.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (code[i] == '\'') {
      for (++i; i < code.size() && code[i] != '\''; ++i) i += code[i] == '\\' ? 1 : 0;
      ++i;
    } else if (code[i] == '"') {
      std::size_t start = i + 1;
      std::string text;
      for (i = start; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] == '\\') ++i;
        if (i < code.size()) text += code[i];
      }
      std::size_t from = start > 41 ? start - 41 : 0;
      literals.push_back({text, code.substr(from, start - 1 - from), code.substr(i + 1, 40)});
      ++i;
    } else {
      ++i;
    }
  }
  return literals;
}

bool isApplicationSource(const fs::path& path) {
  const std::string name = path.filename().string();
  if (path.extension() != ".cpp" && path.extension() != ".h") return false;
  return !name.ends_with("_test.cpp") && !name.ends_with("_fuzz.cpp") && name.find("test_support") == std::string::npos;
}

// Every application source file, by its path relative to the source tree.
std::map<std::string, std::string> applicationSources() {
  const fs::path root = fs::path(platform::testing::resourcesPath()).parent_path();
  std::map<std::string, std::string> sources;
  for (const char* folder : kApplicationFolders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !isApplicationSource(entry.path())) continue;
      sources[fs::relative(entry.path(), root).string()] = platform::files::readText(entry.path().string()).value_or("");
    }
  }
  return sources;
}

bool endsWithAny(const std::string& text, std::initializer_list<const char*> endings) {
  for (const char* ending : endings) {
    if (text.ends_with(ending)) return true;
  }
  return false;
}

bool followsCall(const SourceLiteral& literal, std::initializer_list<const char*> calls) {
  for (const char* call : calls) {
    if (literal.before.ends_with(std::string(call) + "(")) return true;
  }
  return false;
}

// Names used, each with the first file that uses it.
struct UsedNames {
  std::map<std::string, std::string> images;
  std::map<std::string, std::string> sounds;
  std::map<std::string, std::string> keys;      // the Localizable table
  std::map<std::string, std::string> infoKeys;  // the InfoPlist table
};

void collectKeyTable(const std::string& file, const std::string& code, const char* marker, UsedNames& used) {
  std::size_t at = code.find(marker);
  ASSERT_NE(at, std::string::npos) << marker << " is no longer in " << file << "; update kKeyTables";
  std::size_t open = code.find('{', at);
  std::size_t close = code.find("};", open);
  for (const SourceLiteral& literal : literalsOf(code.substr(open, close - open))) used.keys.emplace(literal.text, file);
}

UsedNames usedNames() {
  UsedNames used;
  const std::map<std::string, std::string> sources = applicationSources();
  for (const auto& [file, code] : sources) {
    for (const SourceLiteral& literal : literalsOf(code)) {
      const std::string& text = literal.text;
      if (text.empty() || text.find_first_of("%/ ") != std::string::npos) continue;
      if (followsCall(literal, {"imageForName", "Image::named"}) ||
          (endsWithAny(text, {".png", ".jpg"}) && text.front() != '.' && !kNamesOutsideTheResources.contains(text))) {
        used.images.emplace(text, file);
      } else if (endsWithAny(text, {".caf", ".mp3", ".wav"}) && text.front() != '.') {
        used.sounds.emplace(text, file);
      } else if (std::ranges::any_of(kLookupHelpers,
                                     [&](const char* helper) { return followsCall(literal, {helper}); })) {
        used.keys.emplace(text, file);
      } else if (followsCall(literal, {"localizedString", "localizedStringIfPresent"})) {
        // The start of a name completed at run time; its full names are among kIndirectKeys.
        if (literal.after.starts_with(" +")) continue;
        const bool inInfoPlist = literal.after.starts_with(", \"InfoPlist\"");
        // A key passed with a default of the code's own ("medal_date_formater", "yyyy-MM-dd") may
        // stay out of the tables: the default is then the text in every language.
        if (!inInfoPlist && literal.after.starts_with(",")) continue;
        (inInfoPlist ? used.infoKeys : used.keys).emplace(text, file);
      }
    }
  }
  for (const auto& [key, file] : kIndirectKeys) used.keys.emplace(key, file);
  for (const KeyTable& table : kKeyTables) {
    auto found = sources.find(table.file);
    if (found != sources.end()) collectKeyTable(table.file, found->second, table.marker, used);
  }
  return used;
}

platform::StringTable tableOf(const std::string& language, const std::string& table) {
  const std::string path = platform::testing::resourcesPath() + "/" + language + ".lproj/" + table + ".strings";
  std::optional<platform::StringTable> loaded = platform::StringTable::load(path);
  EXPECT_TRUE(loaded) << path;
  return loaded.value_or(platform::StringTable());
}

TEST(ResourceNames, TheScanFindsWhatTheCodeAsksFor) {
  UsedNames used = usedNames();
  EXPECT_TRUE(used.images.contains("skin_icon_default@2x.png"));
  EXPECT_FALSE(used.images.contains("skin_icon.png"));
  EXPECT_TRUE(used.sounds.contains("alarm_default4.caf"));
  EXPECT_TRUE(used.keys.contains("skin_default_name"));
  EXPECT_TRUE(used.keys.contains("good_uncharge_recommend_tip_1")) << "from a key table";
  EXPECT_TRUE(used.keys.contains("weatherMessageHail")) << "from a key table";
  EXPECT_TRUE(used.keys.contains("clearMessage")) << "through a lookup helper";
  EXPECT_FALSE(used.keys.contains("screen_saver_alarm_clock_alarm_day")) << "the start of an assembled name";
  EXPECT_TRUE(used.infoKeys.contains("CFBundleDisplayName"));
  EXPECT_FALSE(used.keys.contains("CFBundleDisplayName"));

  std::vector<SourceLiteral> literals =
      literalsOf("x(\"a\\\"b\"); // \"in a comment\"\n/* \"and here\" */ char c = '\"'; f(\"last\")");
  ASSERT_EQ(literals.size(), 2u);
  EXPECT_EQ(literals[0].text, "a\"b");
  EXPECT_EQ(literals[1].text, "last");
  EXPECT_TRUE(literals[1].before.ends_with("f("));
}

// The file names of the pictures drawn for each language, under "<language>.lproj/".
std::set<std::string> picturesDrawnForEachLanguage() {
  std::set<std::string> names;
  for (const char* language : kInterfaceLanguages) {
    const fs::path folder = fs::path(platform::testing::resourcesPath()) / (std::string(language) + ".lproj");
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".png" || entry.path().extension() == ".jpg") names.insert(entry.path().filename());
    }
  }
  return names;
}

// Whether the name the code gives finds a picture drawn for each language ("card.png" finds
// "card@2x.png" or "card.png").
bool isDrawnForEachLanguage(const std::string& name, const std::set<std::string>& drawn) {
  std::string stem = name;
  for (const char* type : {".png", ".jpg"}) {
    if (stem.ends_with(type)) stem.resize(stem.size() - 4);
  }
  if (stem.ends_with("@2x")) stem.resize(stem.size() - 3);
  return drawn.contains(stem + "@2x.png") || drawn.contains(stem + ".png") || drawn.contains(stem + "@2x.jpg") ||
         drawn.contains(stem + ".jpg");
}

// A picture for every language is decoded once; one drawn for each language is looked for, and
// decoded, in each of them.
TEST(ResourceNames, EveryPictureTheCodeNamesIsAmongTheResourcesInEveryLanguage) {
  const UsedNames used = usedNames();
  const std::set<std::string> drawn = picturesDrawnForEachLanguage();
  bool firstLanguage = true;
  for (const char* language : kInterfaceLanguages) {
    platform::Languages::setPreferred({language});
    for (const auto& [name, file] : used.images) {
      if (!firstLanguage && !isDrawnForEachLanguage(name, drawn)) continue;
      std::shared_ptr<platform::Image> image = platform::Image::named(name);
      EXPECT_NE(image, nullptr) << "\"" << name << "\", named in " << file << ", is not among the resources of "
                                << language;
    }
    firstLanguage = false;
  }
}

// The flat folder comes first, so a copy there would hide the pictures drawn for each language.
TEST(ResourceNames, APictureDrawnForEachLanguageHasNoCopyForAllLanguages) {
  const std::set<std::string> drawn = picturesDrawnForEachLanguage();
  EXPECT_TRUE(drawn.contains("appModulePreviewView_weather@2x.png")) << "the preview cards are drawn for each language";
  for (const std::string& name : drawn) {
    EXPECT_FALSE(fs::exists(fs::path(platform::testing::resourcesPath()) / name)) << name;
  }
}

TEST(ResourceNames, EverySoundTheCodeNamesIsAmongTheResourcesAndHasADuration) {
  for (const auto& [name, file] : usedNames().sounds) {
    const std::string path = platform::Resources::pathForResource(name, "");
    ASSERT_FALSE(path.empty()) << "\"" << name << "\", named in " << file << ", is not among the resources";
    std::string error;
    std::optional<platform::AudioFileInfo> info = platform::readAudioFileInfo(path, &error);
    ASSERT_TRUE(info) << name << ": " << error;
    EXPECT_GT(info->duration, 0.5) << name;
    EXPECT_LT(info->duration, 30) << name << " is longer than a notification sound may be";
  }
}

TEST(ResourceNames, EveryStringKeyTheCodeUsesIsInEveryLanguage) {
  UsedNames used = usedNames();
  for (const char* language : kInterfaceLanguages) {
    platform::StringTable table = tableOf(language, "Localizable");
    for (const auto& [key, file] : used.keys) {
      EXPECT_NE(table.find(key), nullptr) << "\"" << key << "\", used in " << file << ", is missing from " << language;
    }
    platform::StringTable info = tableOf(language, "InfoPlist");
    for (const auto& [key, file] : used.infoKeys) {
      EXPECT_NE(info.find(key), nullptr) << "\"" << key << "\", used in " << file << ", is missing from " << language;
    }
  }
}

TEST(ResourceNames, AllLanguagesHoldTheSameKeys) {
  for (const char* tableName : {"Localizable", "InfoPlist"}) {
    std::set<std::string> english;
    const platform::StringTable englishTable = tableOf("en", tableName);
    for (const auto& entry : englishTable.entries()) english.insert(entry.first);
    for (const char* language : kInterfaceLanguages) {
      std::set<std::string> keys;
      const platform::StringTable table = tableOf(language, tableName);
      for (const auto& [key, text] : table.entries()) {
        keys.insert(key);
        EXPECT_FALSE(text.empty()) << language << " " << key;
      }
      EXPECT_EQ(keys, english) << tableName << " of " << language;
    }
  }
}

}  // namespace
