// The calendar generator program that the build runs: writes "database.dat" and
// "speicalday.plist" (the Chinese calendar of every day from the first lunar day of 1901 to the
// last of 2050, and the special-day names) into a folder, from the festival list given.
//
//   bc_calgen <festival list days.plist> <output folder>

#include <cstdio>

#include "battery/history/cvn_calendar.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <days.plist> <output folder>\n", argv[0]);
    return 2;
  }
  if (!CvnCalendar::createCalendarDB(argv[1], argv[2])) {
    std::fprintf(stderr, "%s: the calendar files could not be written\n", argv[0]);
    return 1;
  }
  return 0;
}
