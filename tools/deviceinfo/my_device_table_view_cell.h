#pragma once
// A row of the device information table: a title on the left and a value on the right (tags 1 and
// 4), in the skin's cell colour, over a clear background with a separator line at its foot.

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

class MyDeviceTableViewCell : public platform::TableViewCell {
 public:
  // Kind 1 shows the value in Arial, kind 4 in the system font; other kinds have no labels.
  static constexpr int kFirstSectionKind = 1;
  static constexpr int kValueKind = 4;
  static constexpr int kTitleTag = 1;
  static constexpr int kValueTag = 4;

  MyDeviceTableViewCell(int kind, std::string reuseIdentifier);

  void setTitleAndValue(const std::string& title, const std::string& value);
};
