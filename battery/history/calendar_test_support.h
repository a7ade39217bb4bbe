#pragma once
// Test help for the calendar: a small calendar database and special-day list of our own in a
// resource folder, for the cases the generated calendar holds no example of (duty days, several
// special days on one day).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battery/history/cvn_calendar.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/testing/test_environment.h"

namespace calendar_testing {

struct FixtureDay {
  long long jdn, gregoriandate, lunardate;
  int jieqi;
  std::string specialday;
};

// Writes the two files into a new folder, makes it the resource root, and answers the folder.
// Special day i is named "节i", except the duty day (id 133), named "班".
inline std::string installCalendarFixture(const std::vector<FixtureDay>& days) {
  // Inside the test's home, which goes away with the test.
  const std::string folder = platform::testing::homePath() + "/calendar-fixture";
  std::filesystem::create_directories(folder);
  platform::Array names;
  for (int id = 0; id < 140; ++id) {
    names.emplace_back(id == CvnCalendar::kDutyDayId ? std::string("班") : "节" + std::to_string(id));
  }
  platform::writePropertyList(platform::Value(names), folder + "/speicalday.plist");
  std::unique_ptr<platform::SqliteDatabase> db = CvnCalendar::createDB(folder + "/database.dat");
  for (const FixtureDay& day : days) {
    db->executeUpdate("INSERT INTO calendar VALUES (?, ?, ?, ?, ?)",
                      {platform::Value(day.jdn), platform::Value(day.gregoriandate), platform::Value(day.lunardate),
                       platform::Value(day.jieqi), platform::Value(day.specialday)});
  }
  platform::Resources::setRoot(folder);
  return folder;
}

}  // namespace calendar_testing
