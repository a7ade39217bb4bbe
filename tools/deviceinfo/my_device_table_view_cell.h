#pragma once
// A row of the device information table: a title on the left and a value on the right (tags 1 and
// 4), in the skin's cell colour, over a clear background with a separator line at its foot. The
// share rows (kinds 2 and 3) also hold a bar (tag 2) over a track in the middle, and kind 3 a
// percentage (tag 3) beside its size.

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

class MyDeviceTableViewCell : public platform::TableViewCell {
 public:
  // Kind 1 shows the value in Arial, kind 4 in the system font; kind 2 is a processor share (a
  // 200-point track), kind 3 a memory share (150 points); other kinds have no labels.
  static constexpr int kFirstSectionKind = 1;
  static constexpr int kProcessorShareKind = 2;
  static constexpr int kMemoryShareKind = 3;
  static constexpr int kValueKind = 4;
  static constexpr int kTitleTag = 1;
  static constexpr int kBarTag = 2;
  static constexpr int kPercentTag = 3;
  static constexpr int kValueTag = 4;

  MyDeviceTableViewCell(int kind, std::string reuseIdentifier);

  void setTitleAndValue(const std::string& title, const std::string& value);
  // The bar of a share row: `share` of the track's width less its ends, in the image.
  void setBar(double share, const std::string& imageName);
  void setPercent(const std::string& text);

 private:
  void addShareBar(double trackWidth);

  int kind_;
};
