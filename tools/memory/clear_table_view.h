#pragma once
// The list of the earlier memory-cleaning page: a table that scrolls itself from its top to its
// bottom in 5 ms steps, as the memory boost page's list does. No screen creates it now.
//
// Main thread only.

#include "platform/ui/table_view.h"

class ClearTableView : public platform::TableView {
 public:
  using TableView::TableView;

  // From offset 0 to the content's bottom over the interval, starting after the delay; a new
  // scroll cancels the steps of the one before.
  void scrollTableViewWithInterVal(double interval, double delay);
  // Drops the pending steps.
  void cancelAnimationing();
  void setIntegerNumberObject(double offset);

 private:
  // Raised by every scroll and cancel; the steps of an older scroll see it changed and do nothing.
  int scrollGeneration_ = 0;
};
