/*
 * Builds JSON replies for tests from one small table of words. A numeric id picks the words, so
 * the same id and language give the same record wherever it appears. The app and album builders
 * return values, the list builders wrap arrays of them, and the reply functions turn the result
 * into text through json(). The last builder, marketIndex, combines many lists into one value and
 * leaves the writing to its caller.
 */
#pragma once
// Answers of the market servers for the market data's tests: app and album records with names,
// introductions and titles in the four interface languages, and the list replies built of them.

#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/value.h"

namespace marketfixture {

using platform::Array;
using platform::Dictionary;
using platform::Value;

struct Words {
  const char* name;
  const char* intro;
  const char* album;
};

// Four apps' words in one language: "en", "zh-Hans", "zh-Hant" or "ja".
inline const std::vector<Words>& wordsIn(const std::string& language) {
  // Static tables are built on first use and live until the program ends, so the returned
  // reference stays valid. Each table needs at least four entries, because records index it with
  // id % 4, and the same order, so that an id means the same app in each language.
  static const std::vector<Words> english{{"Tide Clock", "Know the tide before you sail", "Sea days"},
                                          {"Leaf Notes", "A quiet notebook", "Writing well"},
                                          {"Star Map", "Name every star above you", "Night skies"},
                                          {"Rain Radio", "Sleep to the sound of rain", "Calm sounds"}};
  static const std::vector<Words> simplified{{"潮汐时钟", "出海前了解潮汐", "海之日"},
                                             {"叶子笔记", "安静的笔记本", "好好写字"},
                                             {"星图", "认识头顶的每一颗星", "夜空"},
                                             {"雨声电台", "伴着雨声入睡", "平静之声"}};
  static const std::vector<Words> traditional{{"潮汐時鐘", "出海前了解潮汐", "海之日"},
                                              {"葉子筆記", "安靜的筆記本", "好好寫字"},
                                              {"星圖", "認識頭頂的每一顆星", "夜空"},
                                              {"雨聲電台", "伴著雨聲入睡", "平靜之聲"}};
  static const std::vector<Words> japanese{{"潮時計", "出航前に潮を知る", "海の日々"},
                                           {"葉っぱノート", "静かなノート", "よく書く"},
                                           {"星図", "頭上の星に名前を", "夜空"},
                                           {"雨ラジオ", "雨音で眠る", "静かな音"}};
  if (language == "zh-Hans") return simplified;
  if (language == "zh-Hant") return traditional;
  if (language == "ja") return japanese;
  // Any other language code falls back to English instead of failing.
  return english;
}

// Where the records' pictures live: a loopback port where nothing listens, so that a screen
// asking for one is refused at once instead of waiting seconds on a name lookup.
inline const std::string kPictureHost = "http://127.0.0.1:1";

// A market app record as the servers send it: the id as a number, prices as texts.
inline Value app(int id, const std::string& language = "en", const std::string& price = "0.99") {
  // The remainder keeps the index within 0 to 3: id 101 gives 1, "Leaf Notes" in English, and id 4
  // gives 0, "Tide Clock" again.
  const Words& words = wordsIn(language)[static_cast<std::size_t>(id) % 4];
  return Value(Dictionary{{"id", id},
                          {"n", words.name},
                          {"in", words.intro},
                          {"p", price},
                          {"pp", "2.99"},
                          {"g", "6014"},
                          {"gn", "Utilities"},
                          {"r", 4.5},
                          {"lf", 1},
                          {"d", "120000"},
                          {"lic", kPictureHost + "/" + std::to_string(id) + ".png"},
                          {"it", Value::array({kPictureHost + "/s1.png", kPictureHost + "/s2.png"})},
                          {"isrp", 0}});
}

// Ids run upward from first: apps(10, 4) holds 10 to 13, with word indexes 2, 3, 0 and 1. Beyond
// four records the names repeat, so tell records apart by id. A count of zero gives an empty
// array.
inline Array apps(int first, int count, const std::string& language = "en") {
  Array records;
  for (int id = first; id < first + count; ++id) records.push_back(app(id, language));
  return records;
}

// Shares the id % 4 rule with app(): album 7 takes entry 3, "Calm sounds" in English.
inline Value album(int id, const std::string& language = "en") {
  const Words& words = wordsIn(language)[static_cast<std::size_t>(id) % 4];
  return Value(Dictionary{{"id", id}, {"ti", words.album}, {"c", kPictureHost + "/cover.png"}, {"ac", "5"}});
}

// A value that can't be written becomes an empty text, so a failure here shows up as an empty
// reply.
inline std::string json(const Value& value) { return platform::writeJSON(value).value_or(""); }

inline std::string listReply(const Array& records, Dictionary more = {}) {
  // Set after the extra fields were passed in, so the records replace any "data" entry among them.
  more["data"] = Value(records);
  return json(Value(std::move(more)));
}

inline std::string dayReply(const Array& records, const std::string& date) {
  return listReply(records, {{"date", date}});
}

// The total and count are independent of the number of records: two records with total 50 and
// count 50 make a finished list without building fifty. Both travel as texts.
inline std::string pageReply(const Array& records, int total, int count) {
  return listReply(records, {{"total", std::to_string(total)}, {"count", std::to_string(count)}});
}

// The top level is an array, not a dictionary with "data". The app banner carries its full record,
// while the album banner has only its id, title and cover. Entry 3 is fixed here to match the
// title album(7) would get.
inline std::string bannerReply(const std::string& language = "en") {
  return json(Value::array({
      Value(Dictionary{{"t", "app"}, {"id", 101}, {"c", kPictureHost + "/b1.png"}, {"data", Value(Array{app(101, language)})}}),
      Value(Dictionary{{"t", "album"}, {"id", 7}, {"ti", wordsIn(language)[3].album}, {"c", kPictureHost + "/b2.png"}}),
  }));
}

inline std::string albumsReply(const std::string& language = "en") {
  return json(Value::array({album(7, language), album(8, language)}));
}

inline std::string genresReply(const std::string& language = "en") {
  // The category names are borrowed from the album titles. The id "6014" equals the "g" that app()
  // writes, so its records belong to the first category.
  return json(Value::array({Value(Dictionary{{"id", "6014"}, {"n", wordsIn(language)[0].album}}),
                            Value(Dictionary{{"id", "6016"}, {"n", wordsIn(language)[1].album}})}));
}

// The hot words are the four app names of the language, so each matches the name of some app()
// record.
inline std::string hotWordsReply(const std::string& language = "en") {
  Array words;
  for (const Words& w : wordsIn(language)) words.push_back(Value(Dictionary{{"kw", w.name}}));
  return json(Value(Dictionary{{"data", Value(std::move(words))}}));
}

inline std::string detailReply(int id, const std::string& language = "en") {
  Value record = app(id, language);
  // The long description is the introduction plus a full stop, so "di" and "in" differ and a test
  // can tell which one was shown.
  record.set("di", Value(std::string(wordsIn(language)[static_cast<std::size_t>(id) % 4].intro) + "."));
  record.set("dts", "20240101");
  return json(record);
}

}  // namespace marketfixture

namespace marketfixture {

// A market index reply of the newer market: navigation covers, the lists of the index, one
// custom list, the wallpaper entry and ad covers.
inline Value marketIndex(const std::string& language = "zh-Hans") {
  // Wraps a run of app records the way the plain index lists need it; the language is captured by
  // reference, which is fine as the lambda never leaves this function.
  auto section = [&](int first, int count) {
    return Value(Dictionary{{"data", Value(apps(first, count, language))}, {"data_replace", ""}});
  };
  const Words& words = wordsIn(language)[0];
  // The app ids don't overlap: 1, 10 to 13, 20 to 22, 30 to 33, 40 to 43, 50 and 51, 60, and 70 to
  // 72. An id therefore shows which list a record came from. The shapes differ on purpose of the
  // format: "data_define" is a bare array, while "data_nav" and "data_rec" hold theirs under
  // "data".
  return Value(Dictionary{
      {"errno", "0"},
      {"data_nav", Value(Dictionary{{"data", Value::array({Value(Dictionary{{"t", "app"}, {"id", 1}, {"ti", words.album},
                                                                             {"c", kPictureHost + "/nav.png"},
                                                                             {"data", Value(apps(1, 1, language))}}),
                                                           Value(Dictionary{{"t", "album"}, {"id", 9}, {"data", Value(Array{})}})})}})},
      {"data_hot", section(10, 4)},
      {"data_lf", section(20, 3)},
      {"data_app", section(30, 4)},
      {"data_game", section(40, 4)},
      {"data_rec", Value(Dictionary{{"data", Value::array({Value(Dictionary{{"t", "album"}, {"id", 5}, {"ti", words.album},
                                                                             {"data", Value(apps(50, 2, language))}})})}})},
      {"data_rec2", Value(Dictionary{{"data", Value::array({Value(Dictionary{{"t", "app"}, {"id", 60},
                                                                              {"data", Value(apps(60, 1, language))}})})}})},
      {"data_define", Value::array({Value(Dictionary{{"ti", words.album}, {"url", "http://market.example/data/custom-1-p1.json"},
                                                     {"data", Value(apps(70, 3, language))}, {"data_replace", ""}})})},
      {"data_wallpaper", Value(Dictionary{{"position", "2"}, {"wallpaper", 1}})},
      {"data_ad", Value(Dictionary{{"data_nav", Value::array({Value(Dictionary{{"p", 1}, {"c", kPictureHost + "/ad.png"}})})}})},
  });
}

}  // namespace marketfixture
