#pragma once
// The memory boost page's free-memory figure: a grey title and a counting "<n>MB" beside it.

#include <memory>

#include "platform/ui/view.h"

namespace platform {
class Label;
}  // namespace platform

class TextScrollingLabel;

class MemoryView : public platform::View {
 public:
  explicit MemoryView(platform::Point origin);

  // Counts to the number (or sets it); a change in the number of digits resizes the figure to hold
  // both the text it shows at that moment and the number; the title stays where it is.
  void setNumber(int number, bool animated);
  void cancelAnimationing();
  TextScrollingLabel& labelMemory() const { return *labelMemory_; }

 private:
  void updateFrame(int number);

  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<TextScrollingLabel> labelMemory_;
  int digits_ = 1;
};
