#pragma once
// The medal list's header: three columns of 107 points on the header strip, each with a title, a
// value and a unit: the days of use in a row ("--" for none), the total use time in hours (0.1 at
// least; up to 0.95 with one decimal, above it rounded up to whole hours) and the days of this week
// with a charge ("d/7", "--" for none).
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class Label;
}

class MedalHeaderVIew final : public platform::View {
 public:
  static constexpr double kHeight = 140;

  explicit MedalHeaderVIew(const platform::Rect& frame);

  // Days of the current week (Monday first) with at least one charge record, 0 to 7.
  static int getProgress();
  static std::string useContinuousDayText(int days);
  // The unit after the days in a row: "1 day", but "12 days" where the language tells them apart.
  static std::string dayUnitKey(int days);
  static std::string useTimeText(double seconds);
  static std::string chargeDaysText(int days);

  const platform::Label& valueLabel(int column) const { return *values_[column]; }
  const platform::Label& unitLabel(int column) const { return *units_[column]; }

 private:
  void addColumn(int column, const std::string& titleKey, const std::string& value, const std::string& unitKey);

  std::shared_ptr<platform::Label> values_[3];
  std::shared_ptr<platform::Label> units_[3];
};
