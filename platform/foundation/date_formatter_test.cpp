/*
 * Checks the texts and instants DateFormatter gives for fixed patterns, styles, locales and zones,
 * and the hour-pattern helpers beside it. Most tests shift one instant, kChinaMidnight, by seconds
 * or hours, so results can be worked out by hand. The formatter() helper sets pattern, locale and
 * zone outright, while a directly built DateFormatter starts from the process-wide current locale
 * and default zone. Localized texts come from ICU's locale data and can change with it.
 */
#include "platform/foundation/date_formatter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

Date formatterDateAt(double since1970) { return Date::fromSince1970(since1970); }
TimeZone formatterZone(const char* name) { return TimeZone::named(name).value(); }

// The setters store their value and mark the ICU formatter stale; nothing is built until first
// use.
DateFormatter formatter(const char* pattern, const char* locale, const char* zoneName) {
  DateFormatter f(pattern);
  f.setLocale(Locale(locale));
  f.setTimeZone(formatterZone(zoneName));
  return f;
}

// 2024-03-10 00:00:00 in Shanghai and Hong Kong (UTC+8), a Sunday.
constexpr double kChinaMidnight = 1710000000;
// The narrow no-break space CLDR puts between an English time and its marker.
#define NNBSP "\u202f"

// The locale must be current before the formatter is constructed, because that is when it is read.
// The date alone parses back to midnight because the pattern has no time fields.
TEST(DateFormatterTest, ChineseDayKeyInHongKongFlipsAtLocalMidnight) {
  Locale::setCurrent("zh_CN");
  DateFormatter f("yyyy年MM月dd日");
  f.setTimeZone(formatterZone("Asia/Hong_Kong"));
  EXPECT_EQ(f.locale().identifier(), "zh_CN");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight - 1)), "2024年03月09日");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight)), "2024年03月10日");
  EXPECT_EQ(f.dateFromString("2024年03月10日"), formatterDateAt(kChinaMidnight));
}

// The instant 1710000000 is 16:00 on 9 March in GMT, 17:00 in Berlin and already midnight on 10
// March in Shanghai, hence Saturday or Sunday. The extra 0.999 seconds must not round up, and five
// past midnight prints as 12:05 because h counts from 1 to 12.
TEST(DateFormatterTest, PatternsInLocalesAndZones) {
  struct Case {
    const char* pattern;
    const char* locale;
    const char* zone;
    double when;
    const char* expected;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "GMT", kChinaMidnight, "2024-03-09 16:00:00"},
      {"yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "Asia/Shanghai", kChinaMidnight + 0.999, "2024-03-10 00:00:00"},
      {"yyyy-MM-dd HH:mm Z", "en_US", "Asia/Shanghai", kChinaMidnight, "2024-03-10 00:00 +0800"},
      {"EEEE", "zh_CN", "Asia/Shanghai", kChinaMidnight, "星期日"},
      {"EEEE", "en_US", "Asia/Shanghai", kChinaMidnight, "Sunday"},
      {"EEEE", "en_US", "GMT", kChinaMidnight, "Saturday"},
      {"a h:mm", "zh_CN", "Asia/Shanghai", kChinaMidnight + 13 * 3600 + 300, "下午 1:05"},
      {"a h:mm", "en_US", "Asia/Shanghai", kChinaMidnight + 300, "AM 12:05"},
      {"EEE d. MMMM", "de_DE", "Europe/Berlin", kChinaMidnight, "Sa. 9. März"},
      {"yyyyMMdd", "ja_JP", "Asia/Tokyo", kChinaMidnight, "20240310"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatter(c.pattern, c.locale, c.zone).stringFromDate(formatterDateAt(c.when)), c.expected)
        << c.pattern << " " << c.locale << " " << c.zone;
  }
}

TEST(DateFormatterTest, ParsingIsStrict) {
  DateFormatter f = formatter("yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "Asia/Shanghai");
  EXPECT_EQ(f.dateFromString("2024-03-10 00:00:00"), formatterDateAt(kChinaMidnight));
  EXPECT_EQ(f.dateFromString("2024-03-09 23:59:59"), formatterDateAt(kChinaMidnight - 1));
  // The out-of-range texts fail because the formatter is not lenient; otherwise 30 February would
  // roll over to 1 March. The text with a tail parses but stops short of the full length. For the
  // empty text, index and length are both 0, so the error index is what rejects it.
  for (const char* bad : {"", "garbage", "2024-03-10", "2024-03-10 00:00:00 and more", "2024-02-30 10:00:00",
                          "2024-13-01 00:00:00", "2024-03-10 25:00:00", "2024-03-10T00:00:00", "\xff\xfe"}) {
    EXPECT_FALSE(f.dateFromString(bad).has_value()) << bad;
  }
}

// 20:30 alone means 73800 seconds into 1970. Year 49 as 1949 would lie before the 1950 start, so
// it becomes 2049; year 50 is already inside the window.
TEST(DateFormatterTest, ParsingFillsMissingFieldsAndReadsTwoDigitYearsFrom1950) {
  DateFormatter time = formatter("HH:mm", "en_US_POSIX", "GMT");
  EXPECT_EQ(time.dateFromString("20:30"), formatterDateAt(20 * 3600 + 30 * 60));
  DateFormatter shortYear = formatter("yy-MM-dd", "en_US_POSIX", "GMT");
  EXPECT_EQ(shortYear.dateFromString("49-06-01"), formatterDateAt(2506118400));  // 2049-06-01
  EXPECT_EQ(shortYear.dateFromString("50-06-01"), formatterDateAt(-618105600));  // 1950-06-01
}

TEST(DateFormatterTest, MorningAndAfternoonMarkersCanBeReplaced) {
  DateFormatter f = formatter("a h:mm", "en_US", "GMT");
  // Replacing one marker keeps the locale's other one, so AM still appears below.
  f.setPMSymbol("evening");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(21 * 3600 + 300)), "evening 9:05");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(9 * 3600 + 300)), "AM 9:05");
  f.setAMSymbol("morning");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(9 * 3600 + 300)), "morning 9:05");
  // Parsing uses the replaced markers too, so the locale's PM no longer matches.
  EXPECT_EQ(f.dateFromString("evening 9:05"), formatterDateAt(21 * 3600 + 300));
  EXPECT_FALSE(f.dateFromString("PM 9:05").has_value());
}

TEST(DateFormatterTest, Styles) {
  struct Case {
    DateFormatStyle date;
    DateFormatStyle time;
    const char* locale;
    const char* expected;
  } cases[] = {
      {DateFormatStyle::Short, DateFormatStyle::None, "en_US", "3/10/24"},
      {DateFormatStyle::None, DateFormatStyle::Short, "en_US", "12:05" NNBSP "AM"},
      {DateFormatStyle::Short, DateFormatStyle::Short, "en_US", "3/10/24, 12:05" NNBSP "AM"},
      {DateFormatStyle::Medium, DateFormatStyle::None, "en_US", "Mar 10, 2024"},
      {DateFormatStyle::Long, DateFormatStyle::None, "en_US", "March 10, 2024"},
      {DateFormatStyle::Full, DateFormatStyle::None, "en_US", "Sunday, March 10, 2024"},
      {DateFormatStyle::Short, DateFormatStyle::Short, "zh_CN", "2024/3/10 00:05"},
      {DateFormatStyle::Short, DateFormatStyle::Short, "de_DE", "10.03.24, 00:05"},
      {DateFormatStyle::None, DateFormatStyle::None, "en_US", ""},
  };
  for (const Case& c : cases) {
    DateFormatter f;
    f.setLocale(Locale(c.locale));
    f.setTimeZone(formatterZone("Asia/Shanghai"));
    // Setting one style keeps the other, so these two calls can come in either order. None for
    // both leaves nothing to format with.
    f.setDateStyle(c.date);
    f.setTimeStyle(c.time);
    EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight + 300)), c.expected) << c.locale;
  }
}

TEST(DateFormatterTest, PatternAndStylesReplaceEachOther) {
  DateFormatter f = formatter("yyyy", "en_US", "Asia/Shanghai");
  f.setDateStyle(DateFormatStyle::Short);
  EXPECT_EQ(f.dateFormat(), "M/d/yy");
  // 24 reads as 2024, since 1924 lies before the window.
  EXPECT_EQ(f.dateFromString("3/10/24"), formatterDateAt(kChinaMidnight));
  // A style's pattern is looked up again for the new locale; one set by hand would stay as it is.
  f.setLocale(Locale("de_DE"));
  EXPECT_EQ(f.dateFormat(), "dd.MM.yy");
  f.setDateFormat("yyyy");
  EXPECT_EQ(f.dateFormat(), "yyyy");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight)), "2024");
}

TEST(DateFormatterTest, ReusedFormatterFollowsChanges) {
  DateFormatter f = formatter("EEEE HH:mm", "en_US", "Asia/Shanghai");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight)), "Sunday 00:00");
  f.setTimeZone(formatterZone("America/New_York"));
  // New York is still at UTC-5 at this instant, so 16:00 GMT is 11:00 on Saturday.
  EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight)), "Saturday 11:00");
  f.setLocale(Locale("zh_CN"));
  EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight)), "星期六 11:00");
  // The move takes the settings and the built formatter along; f has no implementation left and
  // must not be used until assigned again.
  DateFormatter moved = std::move(f);
  EXPECT_EQ(moved.stringFromDate(formatterDateAt(kChinaMidnight)), "星期六 11:00");
}

TEST(DateFormatterTest, NothingToFormatGivesEmptyResults) {
  DateFormatter none;
  EXPECT_EQ(none.stringFromDate(formatterDateAt(kChinaMidnight)), "");
  EXPECT_FALSE(none.dateFromString("2024").has_value());
  // An empty pattern counts as set, yet yields no ICU formatter.
  DateFormatter empty("");
  EXPECT_EQ(empty.stringFromDate(formatterDateAt(kChinaMidnight)), "");
  DateFormatter year = formatter("yyyy", "en_US", "GMT");
  EXPECT_EQ(year.stringFromDate(Date{std::nan("")}), "");
}

TEST(DateFormatterTest, DefaultsToTheCurrentLocaleAndTheDefaultZone) {
  Locale::setCurrent("de_DE");
  TimeZone::setDefault(formatterZone("America/New_York"));
  DateFormatter f("EEEE HH:mm");
  EXPECT_EQ(f.timeZone().name(), "America/New_York");
  EXPECT_EQ(f.stringFromDate(formatterDateAt(kChinaMidnight)), "Samstag 11:00");
}

TEST(DateFormatterTest, HourTemplateAndTwentyFourHourClock) {
  struct Case {
    const char* locale;
    bool twentyFour;
  } cases[] = {{"en_US", false}, {"en_GB", true}, {"zh_CN", true},      {"de_DE", true},
               {"ja_JP", true},  {"zh_TW", false}, {"en_US_POSIX", false}};
  // The answer follows from the "j" pattern: en_US has an unquoted "a", de_DE has none. Results
  // are kept, so the "j" calls below return stored patterns.
  for (const Case& c : cases) EXPECT_EQ(uses24HourClock(Locale(c.locale)), c.twentyFour) << c.locale;
  EXPECT_EQ(dateFormatFromTemplate("j", Locale("en_US")), "h" NNBSP "a");
  EXPECT_EQ(dateFormatFromTemplate("j", Locale("de_DE")), "HH 'Uhr'");
  EXPECT_EQ(dateFormatFromTemplate("j", Locale("zh_CN")), "H时");
  EXPECT_EQ(dateFormatFromTemplate("yMd", Locale("en_US")), "M/d/y");
}

}  // namespace
}  // namespace platform
